#pragma once
// Fakes around the connection manager: an SDT library that makes sessions
// and keeps the session calls, a discovery whose address state the test
// sets, a DMP library that keeps its session calls, a handler that records
// every notification with its thread, and the manager under a plain mutex
// whose listener calls are handled at once.

#include "../Dmp/DmpFakes.h"
#include "Acn/Connection/CACNConnect.h"
#include "Acn/Discovery/DiscoveryRecords.h"
#include "Acn/Discovery/IDiscoveryListener.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Answers with the accept flags and logs the calls in public vectors. A test that reads a vector
// while another thread may still call in has to hold the public mutex itself; AddCount and
// GetMemberCount take it on their own.
class ConnectSdtC : public FakeDmpSdtC {
public:
    bool CreateSession(int32_t leader, int32_t interfaceIndex, uint16_t protocol, CSessionID& session,
                       const SdtSessionOptions& options) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A refused create returns before the counter moves, so it uses up no session number,
        // leaves the caller's session as it was and adds nothing to created.
        if (!acceptCreate)
            return false;
        // The increment comes first, so the first session gets number 1, the second 2, and so on.
        // These numbers are what ConnectDmpC prints in its lines.
        session = CSessionID(leader, interfaceIndex, protocol, ++lastNumber);
        created.push_back({session, options});
        return true;
    }
    void DestroySession(const CSessionID& session) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only the call is logged. The session's entry in members stays, so GetMemberCount still
        // gives the old count after a destroy.
        destroyed.push_back(session);
    }
    bool AddMember(int32_t member, const CSessionID& session) override
    {
        // The hook runs before the lock because std::mutex is not recursive: a hook that calls
        // AddCount would otherwise block on its own thread.
        if (onMemberCall)
            onMemberCall();
        std::lock_guard<std::mutex> lock(mutex);
        // Logged before the answer is given, so attempts refused through acceptAdd count as well.
        // AddCount therefore measures how often the manager tried, not how often it succeeded.
        added.push_back({member, session});
        members[session].insert(member);
        return acceptAdd;
    }
    void RemoveMember(int32_t member, const CSessionID& session) override
    {
        if (onMemberCall)
            onMemberCall();
        std::lock_guard<std::mutex> lock(mutex);
        removed.push_back({member, session});
        // Erasing a member that is not in the set does nothing, so a repeated or unmatched remove
        // is harmless here, yet each one still shows up in removed.
        members[session].erase(member);
    }
    int32_t GetMemberCount(const CSessionID& session) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Indexing creates an empty set for a session not seen before, so an unknown session gives
        // 0 rather than an error.
        return static_cast<int32_t>(members[session].size());
    }
    void RequestAcks(const int32_t* list, int32_t count, const CSessionID& session) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Only the form with a null list and a count of 0 is kept. A call that names members
        // leaves no trace in ackRequests.
        if (list == nullptr && count == 0)
            ackRequests.push_back(session);
    }
    bool AcceptJoin(int32_t, CSDTJoinRequest*, uint32_t queueLimit, uint32_t nakSpanLimit,
                    CSessionID& response) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The true records that AcceptJoin was the method called, not what it returned: with
        // acceptJoin false the entry still says accepted. The response is stored as the caller
        // passed it in.
        joinAnswers.push_back({true, queueLimit, nakSpanLimit, response, 0});
        return acceptJoin;
    }
    void RefuseJoin(int32_t, CSDTJoinRequest*, uint8_t code) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A refusal has no limits or session, so those fields hold zeros and a default CSessionID;
        // only code carries information.
        joinAnswers.push_back({false, 0, 0, CSessionID(), code});
    }
    bool AcceptConnect(int32_t, const CSessionID&) override { return acceptConnect; }
    bool SetSessionListener(ISDTSessionListener* listener, uint32_t) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The parameter hides the field, hence this->. The pointer is kept without ownership, so
        // the listener must outlive any use a test makes of it, and a later call replaces the
        // earlier one.
        this->listener = listener;
        return true;
    }

    struct Created {
        CSessionID session;
        SdtSessionOptions options;
    };
    struct MemberCall {
        int32_t member;
        CSessionID session;
    };
    // One answer to a join request, from either method. Check accepted first: the limits and
    // response have meaning when it is true, code when it is false.
    struct JoinAnswer {
        bool accepted;
        uint32_t queueLimit;
        uint32_t nakSpanLimit;
        CSessionID response;
        uint8_t code;
    };

    // Counts over all sessions together, so adds of member 100 to two different sessions give 2.
    // ConnectFixture::TicksUntilAdded watches this number for a change after each tick.
    size_t AddCount(int32_t member)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::count_if(added.begin(), added.end(),
                                                 [&](const MemberCall& call) { return call.member == member; }));
    }

    // Guards the logs, the counter and the listener pointer. It is not taken around onMemberCall
    // or acceptConnect, so set those two before other threads call in.
    std::mutex mutex;
    uint16_t lastNumber = 0;
    bool acceptCreate = true;
    bool acceptAdd = true;
    bool acceptJoin = true;
    bool acceptConnect = true;
    // Runs first in AddMember and RemoveMember.
    std::function<void()> onMemberCall;
    ISDTSessionListener* listener = nullptr;
    std::vector<Created> created;
    std::vector<CSessionID> destroyed;
    std::vector<MemberCall> added;
    std::vector<MemberCall> removed;
    // Current membership by session, changed by AddMember and RemoveMember, whereas added and
    // removed keep the full history. Adding the same member twice gives two entries in added but a
    // count of 1 here.
    std::map<CSessionID, std::set<int32_t>> members;
    std::vector<CSessionID> ackRequests;
    std::vector<JoinAnswer> joinAnswers;
};

// Address states: 1 discovered unless the test sets another; NO_ADDRESS:
// discovery has no address of the component (heard, never found).
class ConnectDiscoveryC : public FakeDmpDiscoveryC {
public:
    // Doubles as a stored state and as the signal for a false return, so it must differ from any
    // real state a test wants reported.
    static constexpr int32_t NO_ADDRESS = -1;
    bool GetAddressState(int32_t handle, uint16_t, int32_t, int32_t& state) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = states.find(handle);
        // State is written even when the result is false. A handle never set gives 1 and true;
        // after SetState(5, NO_ADDRESS), handle 5 gives -1 and false. Protocol and interface are
        // ignored, so one state holds for the handle everywhere.
        state = found == states.end() ? 1 : found->second;
        return state != NO_ADDRESS;
    }
    void SetState(int32_t handle, int32_t state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        states[handle] = state;
    }
    bool GetReappearedAt(int32_t handle, uint16_t, int32_t, uint32_t& at) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = reappeared.find(handle);
        // Without a time set by the test the answer is false and at keeps the caller's value, so
        // callers must look at the result before using it.
        if (found == reappeared.end())
            return false;
        at = found->second;
        return true;
    }
    void SetReappearedAt(int32_t handle, uint32_t at)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reappeared[handle] = at;
    }

private:
    // Lets a test change a state or time while another thread asks for it; both maps are touched
    // only under this lock.
    std::mutex m_mutex;
    std::map<int32_t, int32_t> states;
    std::map<int32_t, uint32_t> reappeared;
};

// Keeps the session calls as text: "AddLeaderSession n", "AddMember n m", ...
class ConnectDmpC : public IDMPLibrary {
public:
    std::vector<std::string> Calls()
    {
        // The lock is held while the vector is copied, so the caller gets a stable snapshot that
        // later calls do not change.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

    // The -1 tells Record that there is no member to print, so a leader call on session 3 becomes
    // "AddLeaderSession 3".
    void AddLeaderSession(const CSessionID& session) override { Record("AddLeaderSession", session, -1); }
    void AddMemberSession(const CSessionID& session, int32_t member) override
    {
        Record("AddMemberSession", session, member);
    }
    void AddMember(const CSessionID& session, int32_t member) override { Record("AddMember", session, member); }
    void RemoveLeaderSession(const CSessionID& session) override { Record("RemoveLeaderSession", session, -1); }
    void RemoveMemberSession(const CSessionID& session, int32_t member) override
    {
        Record("RemoveMemberSession", session, member);
    }
    void RemoveMember(const CSessionID& session, int32_t member) override { Record("RemoveMember", session, member); }

    // From here through Shutdown the calls give fixed answers and are not logged, so Calls cannot
    // show whether they were made. Reference parameters are left as the caller had them.
    int32_t IsMember(const CSessionID&, int32_t) override { return 3; }
    bool IsLocalComponent(const CID&) override { return false; }
    bool IsDMPComponent(int32_t) override { return false; }
    int32_t CreateComponent(const CID&, const DMPComponentInfo&, int32_t&, const int32_t*, int32_t,
                            IDMPCallback*) override
    {
        return 1;
    }
    int32_t DestroyComponent(int32_t, const int32_t*, int32_t) override { return 1; }
    int32_t Flush(const CSessionID&, int32_t) override { return 1; }
    int32_t SendBlock(const CSessionID&, int32_t, int32_t, const uint8_t*, uint32_t, const DMPSendOptions&) override
    {
        return 1;
    }
    int32_t GetProperty(const CSessionID&, int32_t, const CDMPAddress&, bool, bool) override { return 1; }
    int32_t SetProperty(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const void*, DMPDescriptors, bool,
                        bool) override
    {
        return 1;
    }
    int32_t Subscribe(const CSessionID&, int32_t, const CDMPAddress&, bool) override { return 1; }
    int32_t Unsubscribe(const CSessionID&, int32_t, const CDMPAddress&, bool) override { return 1; }
    int32_t AllocateMap(int32_t, int32_t, bool) override { return 1; }
    int32_t DeallocateMap(int32_t, int32_t, bool) override { return 1; }
    int32_t MapProperty(int32_t, const CDMPAddress&, uint32_t, const void*, DMPDescriptors, bool, uint8_t) override
    {
        return 1;
    }
    int32_t UnMapProperty(int32_t, const CDMPAddress&, bool) override { return 1; }
    int32_t GetPropertyReply(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const void*, DMPDescriptors,
                             bool, bool) override
    {
        return 1;
    }
    int32_t GetPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const uint8_t*, bool,
                            bool) override
    {
        return 1;
    }
    int32_t SetPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const uint8_t*, bool,
                            bool) override
    {
        return 1;
    }
    int32_t AcceptSubscription(const CSessionID&, int32_t, const CDMPAddress&, bool) override { return 1; }
    int32_t RejectSubscription(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const uint8_t*,
                               bool) override
    {
        return 1;
    }
    int32_t Event(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const void*, DMPDescriptors, bool,
                  bool) override
    {
        return 1;
    }
    int32_t AllocateMapReply(const CSessionID&, int32_t, uint32_t, const uint8_t*, bool) override { return 1; }
    int32_t MapPropertyFail(const CSessionID&, int32_t, const CDMPAddress&, uint32_t, const uint8_t*, bool) override
    {
        return 1;
    }
    void ReleasePacket(CSDTPacket*) override {}
    int32_t TranslateVirtAddr(const CSessionID&, int32_t, int32_t, const CDMPAddress&, uint32_t,
                              DMPTranslation&) override
    {
        return 1;
    }
    int32_t AllocateVirtualMap(const CSessionID&, int32_t, int32_t) override { return 1; }
    int32_t DeallocateVirtualMap(const CSessionID&, int32_t) override { return 1; }
    int32_t MapVirtualAddresses(const CSessionID&, int32_t, int32_t, const CDMPAddress&, uint32_t,
                                const uint8_t*) override
    {
        return 1;
    }
    int32_t UnmapVirtualAddresses(const CSessionID&, int32_t, const CDMPAddress&) override { return 1; }
    int32_t SetDiagnosticLevel(uint32_t) override { return 1; }
    int32_t StartDiagnostics(uint32_t) override { return 1; }
    int32_t StopDiagnostics() override { return 1; }
    void SetPacketTrace(bool) override {}
    void CountCommandsReceived(uint32_t, uint32_t) override {}
    bool Start(CACNLog*, void*, IDiscovery*, ISDT*, int32_t, int32_t) override { return true; }
    void Shutdown() override {}

private:
    void Record(const char* name, const CSessionID& session, int32_t member)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string text = std::string(name) + " " + std::to_string(session.Number());
        // The member is added only when it is not -1: session 3 with member 100 gives "AddMember 3
        // 100". A real member handle of -1 would be dropped from the text.
        if (member != -1)
            text += " " + std::to_string(member);
        m_calls.push_back(text);
    }

    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// Every notification as a line "Name member" (plus the option or reason
// where it matters), with the thread it came on.
class RecordingNotifyC : public CACNConnectNotify {
public:
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Entry i belongs to line i of Lines. The two getters lock separately, so a notification
    // arriving between them can make one list longer; wait for the expected lines first.
    std::vector<std::thread::id> Threads()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    void Clear()
    {
        // Both lists are emptied under one lock to keep their indexes matched. WaitFor counts from
        // zero again afterwards.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
        m_threads.clear();
    }
    // Waits until count lines are there (false after 10 s).
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The count is the total since the last Clear, not the number of new lines: with 2 lines
        // present, WaitFor(2) returns at once and WaitFor(3) waits for one more. The predicate
        // also absorbs spurious wakeups.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_lines.size() >= count; });
    }

    void InterfaceDown(int32_t interfaceIndex) override { Add("InterfaceDown " + std::to_string(interfaceIndex)); }
    void SessionsOwnerInfo(const CID&, uint16_t channel, uint32_t, const CIPAddr&, const CIPAddr&) override
    {
        Add("SessionsOwnerInfo " + std::to_string(channel));
    }
    void SessionsMemberInfo(const CID&, const CID&, uint16_t channel, uint16_t memberId, uint16_t, uint32_t,
                            const CIPAddr&, const CIPAddr&) override
    {
        Add("SessionsMemberInfo " + std::to_string(channel) + " " + std::to_string(memberId));
    }
    void ConnectSucceeded(int32_t member, const CSessionID&) override
    {
        Add("ConnectSucceeded " + std::to_string(member));
    }
    void ConnectAttemptFailed(int32_t member, const CSessionID&, int32_t, int32_t, ACNConnectFailure failure,
                              uint32_t reason, uint32_t) override
    {
        // Keeps the failure class and the reason, for example "ConnectAttemptFailed 100 class 1
        // reason 5"; the other numbers are dropped, so a test cannot check them through this log.
        Add("ConnectAttemptFailed " + std::to_string(member) + " class " +
            std::to_string(static_cast<int>(failure)) + " reason " + std::to_string(reason));
    }
    void ConnectFailed(int32_t member, const CSessionID&, int32_t kind, int32_t value) override
    {
        Add("ConnectFailed " + std::to_string(member) + " " + std::to_string(kind) + "/" + std::to_string(value));
    }
    void MemberLeft(int32_t member, const CSessionID&, int32_t, int32_t, bool hasReason, uint32_t reason) override
    {
        // The reason is printed only when hasReason is set, which keeps "no reason" apart from a
        // reason of 0: "MemberLeft 100" against "MemberLeft 100 reason 0".
        Add("MemberLeft " + std::to_string(member) + (hasReason ? " reason " + std::to_string(reason) : ""));
    }
    void Reconnected(int32_t member, const CSessionID&) override { Add("Reconnected " + std::to_string(member)); }
    void ReconnectFailed(int32_t member, const CSessionID&, int32_t kind, int32_t value) override
    {
        Add("ReconnectFailed " + std::to_string(member) + " " + std::to_string(kind) + "/" + std::to_string(value));
    }
    void LeaderSocketFailure(const CSessionID& session) override
    {
        // This notification has no member, so the number in the line is the session's.
        Add("LeaderSocketFailure " + std::to_string(session.Number()));
    }
    void JoinQueried(int32_t member, const CSessionID&) override { Add("JoinQueried " + std::to_string(member)); }
    void AskedToLeave(int32_t member, const CSessionID&) override { Add("AskedToLeave " + std::to_string(member)); }
    void SocketFailed(int32_t member, const CSessionID&) override { Add("SocketFailed " + std::to_string(member)); }
    void LostSequence(int32_t member, const CSessionID&) override { Add("LostSequence " + std::to_string(member)); }
    void SessionExpired(int32_t member, const CSessionID&) override
    {
        Add("SessionExpired " + std::to_string(member));
    }

    // Runs inside each notification before it is recorded.
    std::function<void()> onNotify;

private:
    void Add(std::string line)
    {
        // Called before the lock, so the hook may use Lines or Clear. ConnectFixture uses it to
        // check that the manager's lock is free, which works because the hook runs on the
        // notifying thread, inside the notification.
        if (onNotify)
            onNotify();
        std::lock_guard<std::mutex> lock(m_mutex);
        // Line and thread go in under the same lock, before the notify, so a waiter that wakes
        // finds both and the indexes stay in step.
        m_lines.push_back(std::move(line));
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    std::vector<std::thread::id> m_threads;
};

// A discovery listener that records each call as "Kind context protocol
// handle fctn" (fctn of a DMP record, "-" without one; then wasDiscovered).
class EventLogListenerC : public IDiscoveryListener {
public:
    void OnManuallyAdded(uint32_t context, uint16_t protocol, int32_t handle, const CID&, const CIPAddr&,
                         const void* record) override
    {
        Add("ManuallyAdded", context, protocol, handle, record, "");
    }
    void OnDiscovered(uint32_t context, uint16_t protocol, int32_t handle, const CID&, const CIPAddr&,
                      const void* record) override
    {
        Add("Discovered", context, protocol, handle, record, "");
    }
    void OnInactive(uint32_t context, uint16_t protocol, int32_t handle, const CID&, const CIPAddr&,
                    const void* record, bool was) override
    {
        // The tail carries the was flag, so an expiry with context 7, protocol 2, handle 5, no
        // record and was true reads "Expired 7 2 5 - 1". Added and discovered events have no such
        // flag and end at the record part.
        Add("Inactive", context, protocol, handle, record, was ? " 1" : " 0");
    }
    void OnExpired(uint32_t context, uint16_t protocol, int32_t handle, const CID&, const CIPAddr&,
                   const void* record, bool was) override
    {
        Add("Expired", context, protocol, handle, record, was ? " 1" : " 0");
    }
    void OnRemoved(uint32_t context, uint16_t protocol, int32_t handle, const CID&, const CIPAddr&,
                   const void* record, bool was) override
    {
        Add("Removed", context, protocol, handle, record, was ? " 1" : " 0");
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_lines.size() >= count; });
    }

    // Thread of the latest call only, unlike RecordingNotifyC, which keeps one per line. Being
    // atomic, it can be read without the mutex.
    std::atomic<std::thread::id> thread;

private:
    void Add(const char* kind, uint32_t context, uint16_t protocol, int32_t handle, const void* record,
             const char* tail)
    {
        std::string text = std::string(kind) + " " + std::to_string(context) + " " + std::to_string(protocol) +
                           " " + std::to_string(handle) + " ";
        // The record arrives as void*, and the protocol alone tells its type. The cast is valid
        // only for a DMP record, so both the null check and the protocol check must come before
        // it.
        if (record != nullptr && protocol == DISCOVERY_PROTOCOL_DMP)
            text += static_cast<const DmpDiscoveryRecord*>(record)->fctn;
        else
            text += "-";
        // Stored before the line is added, so once WaitFor has returned true the thread of that
        // line, or of a later one, is already visible.
        thread = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text + tail);
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// One call of each listener operation that only passes its event on, in
// the order the tests expect their notifications.
inline void RaiseEveryPassedOnEvent(ISDTSessionListener& listener, int32_t local, const CSessionID& session)
{
    listener.OnInterfaceDown(0, 4);
    listener.OnSessionsOwnerInfo(0, CID(), 9, 1, CIPAddr(), CIPAddr());
    listener.OnSessionsMemberInfo(0, CID(), CID(), 9, 2, 0, 1, CIPAddr(), CIPAddr());
    listener.OnLeaderSocketFailure(0, session);
    listener.OnConnectRequest(0, local, session);
    listener.OnDisconnectRequest(0, local, session);
    // From here on the member is the fixed 100, while the two request calls above carry the
    // caller's local. Expected results for these three events must be written with 100.
    listener.OnLostSequence(0, 100, session);
    listener.OnSessionExpired(0, 100, session);
    listener.OnReserved9(0, 100, session);
}

// The manager handling each listener call at once, under a plain mutex
// that tests can check is free whenever a handler or SDT runs.
class DirectACNConnectC : public CACNConnect {
public:
    // The default seed is a constant, so managers built without one get the same seed in every
    // run; pass another to vary it.
    explicit DirectACNConnectC(Platform::IClockC& clock, uint32_t seed = 7) : CACNConnect(clock, seed) {}
    ~DirectACNConnectC() override = default;
    // Tells whether some thread holds the lock, not whether the calling one does. A check that
    // expects false can therefore also trip on another thread that is inside the manager at that
    // moment.
    bool LockHeld() const { return m_held.load(); }

protected:
    void Lock() override
    {
        // The mutex is not recursive, so the manager must not call Lock again on a thread that
        // already holds it. The flag is set only after the mutex is gained, while no other thread
        // can write it.
        m_mutex.lock();
        m_held = true;
    }
    void Unlock() override
    {
        // Cleared before the mutex is released. The other way round, a second thread could lock
        // and set the flag in between, and this write would then wrongly mark its lock as free.
        m_held = false;
        m_mutex.unlock();
    }

private:
    std::mutex m_mutex;
    // Atomic because LockHeld reads it without taking m_mutex; taking it there would block in just
    // the case the check is meant to detect.
    std::atomic<bool> m_held{false};
};
