/*
 * Stands in for what surrounds the SDT library, so that tests can run it without a network and
 * then look at what it asked for. The socket and discovery fakes keep small tables that answer
 * later queries from earlier calls, such as an address from a socket's creation or a handle from a
 * registration. The listener and the channel mostly write down their calls. Tests steer the fakes
 * through public fields, such as the refusal switches, and read the public records afterwards. The
 * tables and the listener's record are guarded by a mutex, while the test channel has no lock.
 */
#pragma once
// Fakes around the SDT library: a socket library that knows its sockets'
// interfaces and counts returned buffers, a discovery that hands out local
// handles, a multicast allocator, a listener that records its calls, and a
// channel that records what the library asks of it.

#include "../FakeSocketLibC.h"
#include "Acn/IMulticastAlloc.h"
#include "Acn/Sdt/CSDTChannel.h"
#include "Acn/Sdt/ISDTDiscovery.h"
#include "Acn/Sdt/ISDTSessionListener.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class SdtSocketLibC : public FakeSocketLibC {
public:
    explicit SdtSocketLibC(std::vector<uint32_t> addresses = {0x0A000001, 0x0A000101})
        : FakeSocketLibC(addresses), m_addresses(addresses)
    {
    }
    bool CreateSocket(CSocketReceiver* receiver, int32_t interfaceIndex, int32_t& socketId, uint16_t& port,
                      uint32_t size, bool sendOnly) override
    {
        // The base goes first because it fills in the id and port that are recorded below. A
        // failed creation leaves no entry.
        if (!FakeSocketLibC::CreateSocket(receiver, interfaceIndex, socketId, port, size, sendOnly))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sockets[socketId] = {interfaceIndex, port};
        return true;
    }
    bool GetSocketAddress(int32_t socketId, CIPAddr& address) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_sockets.find(socketId);
        // Entries are not removed when a socket closes, so the table alone would still know it.
        // The second test asks the base whether the id is still open.
        if (found == m_sockets.end() || OpenSockets().count(socketId) == 0)
            return false;
        // The interface index given at creation is used as a position in m_addresses, so it has to
        // be from 0 to one less than the number of addresses.
        address = CIPAddr(found->second.first, found->second.second,
                          m_addresses[static_cast<size_t>(found->second.first)]);
        return true;
    }
    // Frees the buffer with delete[], so a test has to allocate what it hands over with new[]. The
    // count can be held against received to see that each buffer came back once.
    void ReleaseBuffer(uint8_t* buffer, uint32_t) override
    {
        ++released;
        delete[] buffer;
    }

    std::atomic<int> released{0};
    // Buffers a test handed to the library as received (it counts them).
    std::atomic<int> received{0};

private:
    std::vector<uint32_t> m_addresses;
    std::mutex m_mutex;
    std::map<int32_t, std::pair<int32_t, uint16_t>> m_sockets;  // id -> (interface, port)
};

// Keeps local and remote components in one table from CID to handle, with one address per handle.
// A CID keeps its handle for the life of the fake, however often it is entered.
class FakeSdtDiscoveryC : public ISDTDiscovery {
public:
    struct Registration {
        CID cid;
        CIPAddr address;
        uint16_t protocol;
        int32_t handle;
    };
    struct Inactive {
        int32_t handle;
        int32_t interfaceIndex;
        uint16_t protocol;
        bool notify;
    };

    // Records one registration per successful call, also for a known CID, which gets its old
    // handle back while its address is replaced by the new one.
    bool RegisterLocal(const CID& cid, const CIPAddr& address, uint16_t protocol, const void*,
                       int32_t& handle) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked before anything is stored, so a refused registration leaves no handle, record or
        // address.
        if (refuse)
            return false;
        auto found = m_handles.find(cid);
        // Local handles have the top bit set and are negative as int32_t: 0x80000000, then
        // 0x80000001. Remote ones count up from 0, so the two kinds cannot meet.
        if (found == m_handles.end())
            found = m_handles.emplace(cid, static_cast<int32_t>(0x80000000u | m_localCount++)).first;
        handle = found->second;
        registrations.push_back({cid, address, protocol, handle});
        m_addresses[handle] = address;
        return true;
    }
    // Only notes the request. The handle and address stay known, so later lookups still succeed.
    bool SetInactive(int32_t handle, int32_t interfaceIndex, uint16_t protocol, bool notify) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        inactive.push_back({handle, interfaceIndex, protocol, notify});
        return true;
    }
    bool GetCID(int32_t handle, CID& cid) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The table is keyed by CID, so the way back from a handle is a search through it.
        for (const auto& entry : m_handles) {
            if (entry.second == handle) {
                cid = entry.first;
                return true;
            }
        }
        return false;
    }
    bool FindHandle(const CID& cid, int32_t& handle) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_handles.find(cid);
        if (found == m_handles.end())
            return false;
        handle = found->second;
        return true;
    }
    bool Heard(const CID& cid, const CIPAddr&, int32_t& handle) override
    {
        // Counts before the lookup, so unknown senders count too. The mutex is not held here
        // because FindHandle takes it, and a std::mutex must not be locked twice by one thread.
        ++heard;
        return FindHandle(cid, handle);
    }
    bool AddManual(const CID& cid, const CIPAddr& address, int32_t& handle) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A refusal comes before the CID is noted, so the list holds accepted senders only.
        if (refuseManual)
            return false;
        manual.push_back(cid);
        // The variant without a lock, since this method already holds the mutex that AddRemote
        // would take.
        handle = AddRemoteLocked(cid, address);
        return true;
    }
    // Succeeds only for the interface of the one address stored for the handle; the protocols
    // asked for play no part. A component stored for interface 0 is not found on interface 1.
    bool FindAddress(int32_t handle, int32_t interfaceIndex, const uint16_t*, uint32_t, CIPAddr& address) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_addresses.find(handle);
        if (found == m_addresses.end() || found->second.GetInterface() != interfaceIndex)
            return false;
        address = found->second;
        return true;
    }

    // A remote component known at address (its interface set); gives its handle.
    int32_t AddRemote(const CID& cid, const CIPAddr& address)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Goes past refuseManual and is not listed in manual, so a test can prepare a known
        // component without disturbing what it checks.
        return AddRemoteLocked(cid, address);
    }
    // The CIDs entered by AddManual, in order.
    std::vector<CID> Manual()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return manual;
    }
    // Forgets the address of a component (FindAddress fails for it).
    void DropAddress(int32_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The CID and handle stay in their table, so the component can still be found by either.
        m_addresses.erase(handle);
    }

    bool refuse = false;
    bool refuseManual = false;
    std::vector<Registration> registrations;
    std::vector<Inactive> inactive;
    std::vector<CID> manual;
    std::atomic<int> heard{0};

private:
    // The caller holds m_mutex. A known CID keeps its handle, even a local one, and only its
    // address changes.
    int32_t AddRemoteLocked(const CID& cid, const CIPAddr& address)
    {
        auto found = m_handles.find(cid);
        if (found == m_handles.end())
            found = m_handles.emplace(cid, m_remoteCount++).first;
        m_addresses[found->second] = address;
        return found->second;
    }

    std::mutex m_mutex;
    std::map<CID, int32_t> m_handles;
    std::map<int32_t, CIPAddr> m_addresses;
    int32_t m_localCount = 0;
    int32_t m_remoteCount = 0;
};

class FakeMulticastC : public IMulticastAlloc {
public:
    bool Allocate(CIPAddr& address, const CID&, int32_t interfaceIndex) override
    {
        address = CIPAddr(interfaceIndex, 5568, 0xEFC00001);
        return true;
    }
    bool Start(CACNLog*, CSocketLib*, uint32_t, uint32_t) override { return true; }
    bool Stop() override { return true; }
};

// Records every callback as one line of text.
class RecordingSessionListenerC : public ISDTSessionListener {
public:
    // Runs on whatever thread the library calls from, which is why all callbacks pass through Add
    // and its lock.
    void OnInterfaceDown(uint32_t, int32_t interfaceIndex) override { Add("down " + std::to_string(interfaceIndex)); }
    void OnSessionsOwnerInfo(uint32_t, const CID&, uint16_t, uint32_t, const CIPAddr&, const CIPAddr&) override
    {
        Add("owner info");
    }
    void OnSessionsMemberInfo(uint32_t, const CID&, const CID&, uint16_t, uint16_t, uint16_t, uint32_t,
                              const CIPAddr&, const CIPAddr&) override
    {
        Add("member info");
    }
    void OnLeaderSocketFailure(uint32_t, const CSessionID&) override { Add("leader socket failure"); }
    void OnMemberConnected(uint32_t, int32_t member, const CSessionID&) override
    {
        Add("connected " + std::to_string(member));
    }
    void OnMemberDisconnected(uint32_t, int32_t member, const CSessionID& session, uint32_t reason,
                              uint32_t flag) override
    {
        // Member 3 leaving session 10 with reason 2 and flag 0 reads "disconnected 3 session 10
        // reason 2 flag 0". The other callbacks keep less, so a test can match fixed text.
        Add("disconnected " + std::to_string(member) + " session " + std::to_string(session.Number()) + " reason " +
            std::to_string(reason) + " flag " + std::to_string(flag));
    }
    void OnMemberLeft(uint32_t, int32_t, const CSessionID&, uint32_t) override { Add("left"); }
    void OnMemberLost(uint32_t, int32_t, const CSessionID&) override { Add("lost"); }
    void OnLostSequence(uint32_t, int32_t, const CSessionID&) override { Add("lost sequence"); }
    void OnSessionExpired(uint32_t, int32_t, const CSessionID&) override { Add("expired"); }
    void OnJoinRequest(uint32_t, int32_t, CSDTJoinRequest*) override { Add("join request"); }
    void OnConnectRequest(uint32_t, int32_t, const CSessionID&) override { Add("connect request"); }
    void OnDisconnectRequest(uint32_t, int32_t, const CSessionID&) override { Add("disconnect request"); }

    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock and clears nothing, so each call gives the whole
        // history since the listener was made.
        return m_calls;
    }

private:
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(call);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// A channel that records the library's requests. Member handles map to
// member ids; -1 addresses every member (0xFFFF); an unknown handle or a
// member id of 0 refuses the send, as the channels do.
class TestChannelC : public CSDTChannel {
public:
    // One accepted send. The flags queued and now are never both set: SendData passes on the
    // caller's queue flag with now false, SendNow the reverse.
    struct Message {
        uint32_t protocol;
        uint16_t memberId;
        uint16_t association;
        std::vector<uint8_t> data;
        bool reliable;
        bool queued;
        bool now;
    };

    TestChannelC(const CChannelID& id, const CIPAddr& downstream = CIPAddr())
        : CSDTChannel(nullptr, nullptr, nullptr, nullptr, id, downstream)
    {
    }

    void Tick(uint32_t now) override { ticks.push_back(now); }
    bool SendData(uint32_t protocol, int32_t destination, uint16_t association, const uint8_t* data,
                  uint32_t length, bool reliable, bool queue) override
    {
        return Record(protocol, destination, association, data, length, reliable, queue, false);
    }
    bool SendNow(uint32_t protocol, int32_t destination, uint16_t association, const uint8_t* data,
                 uint32_t length, bool reliable) override
    {
        // Counted before the send is checked, so a refused SendNow raises flushes but adds no
        // message.
        ++flushes;
        return Record(protocol, destination, association, data, length, reliable, false, true);
    }
    bool FlushQueue() override
    {
        ++flushes;
        return true;
    }
    CSDTChannel* ReciprocalChannel(int32_t member) override
    {
        const auto found = reciprocals.find(member);
        return found == reciprocals.end() ? nullptr : found->second;
    }
    bool HasMember(int32_t member) const override { return memberIds.count(member) != 0; }
    bool HasLocalMembers() const override { return localMembers; }
    // Gives the same params for any member, known or not; a test sets them beforehand.
    bool GetParams(int32_t, SDTChannelParams& out) const override
    {
        out = params;
        return true;
    }
    int32_t Backlog(int32_t) const override { return backlog; }
    bool UsesSocket(int32_t socketId) const override { return sockets.count(socketId) != 0; }
    // Notes the id and leaves sockets as it is, so UsesSocket still answers true for a failed
    // socket.
    void SocketFailed(int32_t socketId) override { failedSockets.push_back(socketId); }

    // Filled by the test. An entry with id 0 is a member for HasMember, yet a send to it is
    // refused.
    std::map<int32_t, uint16_t> memberIds;
    std::map<int32_t, CSDTChannel*> reciprocals;
    std::set<int32_t> sockets;
    bool localMembers = false;
    SDTChannelParams params;
    int32_t backlog = 0;

    std::vector<Message> messages;
    std::vector<uint32_t> ticks;
    std::vector<int32_t> failedSockets;
    int flushes = 0;

private:
    bool Record(uint32_t protocol, int32_t destination, uint16_t association, const uint8_t* data, uint32_t length,
                bool reliable, bool queue, bool now)
    {
        // Stays 0xFFFF for destination -1, which is accepted even with no members entered. With
        // memberIds holding 5 -> 3, destination 5 is recorded as 3 and destination 6 is refused.
        uint16_t memberId = 0xFFFF;
        if (destination != -1) {
            const auto found = memberIds.find(destination);
            if (found == memberIds.end() || found->second == 0)
                return false;
            memberId = found->second;
        }
        // The bytes are copied, so the record stays valid after the caller reuses its buffer.
        messages.push_back({protocol, memberId, association, std::vector<uint8_t>(data, data + length), reliable,
                            queue, now});
        return true;
    }
};
