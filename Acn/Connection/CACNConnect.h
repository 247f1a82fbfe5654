#pragma once
// The connection manager: keeps the console's ACN connections alive. A
// connection is an SDT session led by a local component on one interface
// for one client protocol, with remote components as members. The manager
// creates and shares sessions, adds members, follows the SDT session events
// for them, adds members again after a failure or a loss (after a delay that
// grows with the attempts), asks members for acknowledgements at a fixed
// period, answers a remote leader's JOIN with a reciprocal session, and
// reports each outcome to the handler of the local component (else the
// default handler).
//
// The manager has no thread. It is the SDT library's session listener; as
// SDT calls the listener with its own lock held, the owner derives from it
// (CThreadedACNConnect), queues each listener call to a thread of its own
// and supplies Lock and Unlock. The owner's tick thread calls Tick.
//
// Locking: the owner's lock guards every table, option and handler. It is
// never held while SDT (apart from the session queries of Connect's
// sharing search), discovery, DMP or a handler is called; it is not
// recursive. Every public operation takes it itself. Lock order: manager
// before SDT; SDT never calls into the manager while it holds its lock,
// except through the listener, which the owner must queue.
//
// Time comes from the injected clock; retry delays from a generator seeded
// at construction (seed 0: a seed from the system; tests give their own).

#include "Acn/CACNLog.h"
#include "Acn/Connection/ACNConnectDelay.h"
#include "Acn/Connection/ACNConnectOptions.h"
#include "Acn/Connection/CACNConnectNotify.h"
#include "Acn/Discovery/IDiscovery.h"
#include "Acn/Dmp/IDMPLibrary.h"
#include "Acn/Sdt/ISDT.h"
#include "Acn/Sdt/ISDTSessionListener.h"
#include "Platform/Clock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CACNConnect : public ISDTSessionListener {
public:
    // SDT's client protocol indexes the manager tells DMP about.
    static constexpr uint32_t PROTOCOL_DMP = 1;
    // The SDT reason of a JOIN that was given up.
    static constexpr uint32_t REASON_JOIN_GIVEN_UP = 42;
    // The refuse code of a JOIN no reciprocal session could answer.
    static constexpr uint8_t REFUSE_NO_RECIPROCAL = 1;
    // Most reciprocal sessions answering components discovery has no DMP
    // address of (heard on the network, never found: strangers). A JOIN
    // from a stranger beyond them is refused (REFUSE_NO_RECIPROCAL), the
    // first refusal logged, so that a burst of strangers cannot make the
    // console open a session for each; discovery's components join freely.
    static constexpr size_t MAX_STRANGER_SESSIONS = 32;

    explicit CACNConnect(Platform::IClockC& clock = Platform::SystemClockC::Instance(), uint32_t seed = 0);
    ~CACNConnect() override;
    CACNConnect(const CACNConnect&) = delete;
    CACNConnect& operator=(const CACNConnect&) = delete;

    // The session listener: each handles its event at once (see the
    // source of the events). An owner that queues them calls these.
    void OnInterfaceDown(uint32_t context, int32_t interfaceIndex) override;
    void OnSessionsOwnerInfo(uint32_t context, const CID& sender, uint16_t channel, uint32_t protocol,
                             const CIPAddr& source, const CIPAddr& downstream) override;
    void OnSessionsMemberInfo(uint32_t context, const CID& sender, const CID& leader, uint16_t channel,
                              uint16_t memberId, uint16_t reciprocalChannel, uint32_t protocol, const CIPAddr& source,
                              const CIPAddr& downstream) override;
    void OnLeaderSocketFailure(uint32_t context, const CSessionID& session) override;
    void OnMemberConnected(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnMemberDisconnected(uint32_t context, int32_t member, const CSessionID& session, uint32_t reason,
                              uint32_t flag) override;
    void OnReserved6(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnMemberLeft(uint32_t context, int32_t member, const CSessionID& session, uint32_t reason) override;
    void OnMemberLost(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnReserved9(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnLostSequence(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnSessionExpired(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnJoinRequest(uint32_t context, int32_t member, CSDTJoinRequest* request) override;
    void OnConnectRequest(uint32_t context, int32_t member, const CSessionID& session) override;
    void OnDisconnectRequest(uint32_t context, int32_t member, const CSessionID& session) override;

    // Every 100 ms: asks the members of each connection whose ack period is
    // up for acknowledgements and adds the members whose retry is due.
    virtual void Tick();
    // When Tick next has something to do: 0 while a retry waits (a member
    // found again is retried at the next tick), else the milliseconds
    // until the earliest ack request is due, none without either. Takes
    // the lock.
    virtual std::optional<uint32_t> TickDueInMs();
    // Called (lock held) whenever a retry or an ack period is set up.
    // Takes the lock.
    virtual void SetTickWake(std::function<void()> wake);

    virtual void SetDefaultHandler(CACNConnectNotify* handler);
    virtual void SetComponentHandler(int32_t component, CACNConnectNotify* handler);
    // Handed unchanged to SDT's CreateSession and AcceptJoin.
    virtual void SetReciprocalLimits(int32_t nakSpanLimit, int32_t queueLimit);
    virtual void GetReciprocalLimits(int32_t& nakSpanLimit, int32_t& queueLimit);
    virtual void SetConnectRetry(const ACNRetryOption& option);
    virtual ACNRetryOption GetConnectRetry();
    virtual void SetSessionSharing(const ACNSharingOption& option);
    virtual ACNSharingOption GetSessionSharing();
    // The options below are copied into each new connection.
    virtual void SetReconnect(const ACNRetryOption& option);
    virtual ACNRetryOption GetReconnect();
    virtual void SetDelayTable(const ACNDelayTable& table);
    virtual ACNDelayTable GetDelayTable();
    virtual void SetAckRequest(const ACNAckOption& option);
    virtual ACNAckOption GetAckRequest();

    // A new session of the component with no member yet.
    virtual bool CreateConnection(int32_t component, uint16_t protocol, int32_t interfaceIndex,
                                  CSessionID& session);
    // Adds a member (pending until it connects). False for member -1 or a
    // session without a connection; true without sending anything on a
    // reciprocal connection; else SDT's answer.
    virtual bool AddMember(const CSessionID& session, int32_t member);
    // Puts member (or -1: none) into a shared session where the sharing
    // option allows, else into a new one. reciprocalTo, when given, names
    // the remote leader's session (protocol 0) that this one answers: the
    // session is never shared and gets no multicast group.
    virtual bool Connect(int32_t component, int32_t member, uint16_t protocol, int32_t interfaceIndex,
                         CSessionID& session, const CSessionID* reciprocalTo = nullptr);

    // Per connection; false (getters) or nothing (setters) without one.
    virtual bool GetConnectionReconnect(const CSessionID& session, ACNRetryOption& option);
    virtual void SetConnectionReconnect(const CSessionID& session, const ACNRetryOption& option);
    virtual bool GetConnectionDelayTable(const CSessionID& session, ACNDelayTable& table);
    virtual void SetConnectionDelayTable(const CSessionID& session, const ACNDelayTable& table);
    virtual bool GetConnectionAckRequest(const CSessionID& session, ACNAckOption& option);
    // A period restarts the timer; a kind without one stops the requests.
    virtual void SetConnectionAckRequest(const CSessionID& session, const ACNAckOption& option);

    virtual void RemoveMember(const CSessionID& session, int32_t member);
    virtual void CloseConnection(const CSessionID& session);

    // The local member's answers to a remote leader's session.
    virtual bool AcceptConnect(int32_t localMember, const CSessionID& session);
    virtual bool RefuseConnect(int32_t localMember, const CSessionID& session, uint8_t code);
    virtual bool LeaveSession(int32_t localMember, const CSessionID& session, uint8_t reason);

    // Keeps the libraries (not owned) and registers with SDT as its session
    // listener. Always true.
    bool Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, IDMPLibrary* dmp);
    // Unregisters, forgets every handler, connection and retry (the SDT
    // sessions stay SDT's) and the libraries.
    virtual void Stop();

    // For tests and diagnostics; take the lock.
    size_t ConnectionCount();
    size_t PendingRetryCount();
    // The member's state: -1 connected / first attempt, else attempts made.
    std::optional<int32_t> ConnectedState(const CSessionID& session, int32_t member);
    std::optional<int32_t> PendingCount(const CSessionID& session, int32_t member);

protected:
    // The owner's lock around the manager's state; not recursive.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

private:
    struct Connection {
        CSessionID session;
        ACNSharingOption sharing;
        ACNRetryOption reconnect;
        ACNDelayTable delays;
        ACNAckOption ack;
        bool reciprocal = false;
        // A reciprocal session answering a stranger's JOIN.
        bool stranger = false;
        CSessionID remoteLeader;
        uint32_t ackPeriodMs = 0;
        uint32_t ackDue = 0;
        std::map<int32_t, int32_t> connected;  // -1 connected, else reconnect attempts made
        std::map<int32_t, int32_t> pending;    // -1 first attempt under way, else retries made
    };
    // A reciprocal session, keyed by the remote leader's session (protocol 0).
    struct Reciprocal {
        CSessionID local;
        std::array<bool, 3> accepted = {false, false, false};
    };
    struct Retry {
        bool reconnect = false;
        uint32_t due = 0;
        int32_t member = -1;
        CSessionID session;
        // When the retry was decided (the clock's milliseconds).
        uint32_t decided = 0;
    };
    // What a retry decision found.
    struct Decision {
        bool known = false;        // the connection and member were there
        bool firstAttempt = false; // the count was -1
        ACNRetryOption option;
    };

    class LockScope;

    // Need the lock held.
    Connection* FindLocked(const CSessionID& session);
    CACNConnectNotify* HandlerLocked(int32_t component);
    void CancelRetriesLocked(const CSessionID& session, int32_t member);
    void StartAckTimerLocked(Connection& connection);
    bool SharedSessionLocked(int32_t component, int32_t member, uint16_t protocol, int32_t interfaceIndex,
                             CSessionID& session);

    // Take the lock.
    CACNConnectNotify* HandlerFor(int32_t component);
    // Raises slot of the handler of member's component (none: nothing).
    void PassOn(void (CACNConnectNotify::*slot)(int32_t, const CSessionID&), int32_t member,
                const CSessionID& session);
    bool MakeSession(int32_t component, uint16_t protocol, int32_t interfaceIndex, bool reciprocal,
                     CSessionID& session);
    // Forgets a member of a reciprocal connection and closes the connection
    // when no connected member is left.
    void ReciprocalMemberGone(const CSessionID& session, int32_t member);
    void MemberFailed(int32_t member, const CSessionID& session, bool hasReason, uint32_t reason, uint32_t flag);
    void MemberGone(int32_t member, const CSessionID& session, bool hasReason, uint32_t reason);
    Decision DecideRetry(bool reconnect, int32_t member, const CSessionID& session);
    // The waiting retries of members discovery found again after a missed
    // search since the retry was decided (a link that came back): they are
    // taken off the list to run now, with the due ones. Takes the lock.
    void TakeReappeared(std::vector<Retry>& due);
    void ClearAccepted(const CSessionID& session, uint32_t protocol);
    bool IsReciprocal(const CSessionID& session);
    // Whether discovery has a DMP address of the component on the
    // interface (a console or device it found or was given); takes no lock.
    bool KnownToDiscovery(int32_t component, int32_t interfaceIndex);
    // Counts the reciprocal sessions answering strangers; lock held.
    size_t StrangerSessionsLocked() const;

    Platform::IClockC& m_clock;
    ACNConnect::DelayRandom m_random;

    int32_t m_queueLimit = 10;
    int32_t m_nakSpanLimit = 5;
    ACNRetryOption m_connectRetry;
    ACNSharingOption m_sharing;
    ACNRetryOption m_reconnect;
    ACNDelayTable m_delays = DefaultDelayTable();
    ACNAckOption m_ack;
    std::map<CSessionID, std::unique_ptr<Connection>> m_connections;
    std::map<CSessionID, Reciprocal> m_reciprocals;

    // Set by Start and cleared by Stop; read without the lock.
    std::atomic<CACNLog*> m_log{nullptr};
    std::atomic<void*> m_logContext{nullptr};
    std::atomic<IDiscovery*> m_discovery{nullptr};
    std::atomic<ISDT*> m_sdt{nullptr};
    std::atomic<IDMPLibrary*> m_dmp{nullptr};

    CACNConnectNotify* m_defaultHandler = nullptr;
    std::map<int32_t, CACNConnectNotify*> m_handlers;
    std::vector<Retry> m_retries;
    // The tick thread's wake (SetTickWake); called with the lock held.
    std::function<void()> m_tickWake;
    // A stranger's JOIN was refused for the bound (logged once).
    std::atomic<bool> m_strangerRefusalLogged{false};
};
