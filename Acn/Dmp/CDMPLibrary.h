#pragma once
// The DMP library of the ACN stack: a lock layer over the engine
// (CDMPEngine), which holds the components, sessions, packers and
// diagnostics. The owner creates it stopped, starts it after the SDT
// library, shuts it down before SDT stops, then deletes it.
//
// Receive model: SDT calls OnPackets (as DMP's protocol handler) with the
// SDT lock held and one reference to the packet taken for DMP; the library
// only posts it to its queue. The queue's one thread dispatches it under the
// library's lock to the components' callbacks (CDMPEngine::Dispatch); a
// packet the queue refuses is handed back at once.
//
// Locking: one CSemaphore, the queue's record lock, created by Start and
// deleted by Shutdown. Every operation but the ones IDMPLibrary marks "no
// lock" takes it exclusively without a time-out (before Start and after
// Shutdown they run without it). Lock order: DMP before SDT; SDT never
// waits for the DMP lock (OnPackets only posts).
//
// Shutdown stops the queue thread cooperatively (a packet being handled
// finishes; the thread is joined), empties the tables under the lock, then
// hands back every packet still queued.

#include "Acn/CWorkQueue.h"
#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/IDMPLibrary.h"
#include "Acn/Sdt/ISDTProtocolHandler.h"
#include "Platform/Clock.h"

class CDMPLibrary : public IDMPLibrary, public ISDTProtocolHandler {
public:
    // clock: the queue's; calendar: the diagnostics' elapsed time.
    explicit CDMPLibrary(Platform::IClockC& clock = Platform::SystemClockC::Instance(),
                         CDMPDiagnostics::CalendarClock calendar = nullptr);
    ~CDMPLibrary() override;
    CDMPLibrary(const CDMPLibrary&) = delete;
    CDMPLibrary& operator=(const CDMPLibrary&) = delete;

    // IDMPLibrary
    int32_t IsMember(const CSessionID& session, int32_t member) override;
    bool IsLocalComponent(const CID& cid) override;
    bool IsDMPComponent(int32_t handle) override;
    int32_t CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                            const int32_t* interfaces, int32_t interfaceCount, IDMPCallback* callback) override;
    int32_t DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount) override;
    int32_t Flush(const CSessionID& session, int32_t component) override;
    int32_t SendBlock(const CSessionID& session, int32_t component, int32_t destination, const uint8_t* data,
                      uint32_t length, const DMPSendOptions& options) override;
    void AddLeaderSession(const CSessionID& session) override;
    void AddMemberSession(const CSessionID& session, int32_t member) override;
    void AddMember(const CSessionID& session, int32_t member) override;
    void RemoveLeaderSession(const CSessionID& session) override;
    void RemoveMemberSession(const CSessionID& session, int32_t member) override;
    void RemoveMember(const CSessionID& session, int32_t member) override;
    int32_t GetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush,
                        bool reliable) override;
    int32_t SetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                        const void* values, DMPDescriptors descriptors, bool flush, bool reliable) override;
    int32_t Subscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush) override;
    int32_t Unsubscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush) override;
    int32_t AllocateMap(int32_t component, int32_t member, bool flush) override;
    int32_t DeallocateMap(int32_t component, int32_t member, bool flush) override;
    int32_t MapProperty(int32_t member, const CDMPAddress& address, uint32_t length, const void* values,
                        DMPDescriptors descriptors, bool flush, uint8_t mapType) override;
    int32_t UnMapProperty(int32_t member, const CDMPAddress& address, bool flush) override;
    int32_t GetPropertyReply(const CSessionID& session, int32_t member, const CDMPAddress& address,
                             uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                             bool reliable) override;
    int32_t GetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                            const uint8_t* reasons, bool flush, bool reliable) override;
    int32_t SetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                            const uint8_t* reasons, bool flush, bool reliable) override;
    int32_t AcceptSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                               bool flush) override;
    int32_t RejectSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                               uint32_t length, const uint8_t* reasons, bool flush) override;
    int32_t Event(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                  const void* values, DMPDescriptors descriptors, bool flush, bool reliable) override;
    int32_t AllocateMapReply(const CSessionID& session, int32_t member, uint32_t count, const uint8_t* reasons,
                             bool flush) override;
    int32_t MapPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                            const uint8_t* reasons, bool flush) override;
    void ReleasePacket(CSDTPacket* packet) override;
    int32_t TranslateVirtAddr(const CSessionID& session, int32_t controller, int32_t member,
                              const CDMPAddress& address, uint32_t dataLength, DMPTranslation& out) override;
    int32_t AllocateVirtualMap(const CSessionID& session, int32_t controller, int32_t member) override;
    int32_t DeallocateVirtualMap(const CSessionID& session, int32_t controller) override;
    int32_t MapVirtualAddresses(const CSessionID& session, int32_t controller, int32_t member,
                                const CDMPAddress& actual, uint32_t dataLength, const uint8_t* values) override;
    int32_t UnmapVirtualAddresses(const CSessionID& session, int32_t controller, const CDMPAddress& actual) override;
    int32_t SetDiagnosticLevel(uint32_t level) override;
    int32_t StartDiagnostics(uint32_t flags) override;
    int32_t StopDiagnostics() override;
    void SetPacketTrace(bool on) override;
    void CountCommandsReceived(uint32_t single, uint32_t multiple) override;
    bool Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, int32_t threadPriority,
               int32_t lockTimeoutMs) override;
    void Shutdown() override;

    // ISDTProtocolHandler: posts (the packet holds DMP's reference); no lock.
    void OnPackets(uint32_t context, CSDTPacket* packet) override;

    // Runs work with the library's lock held, on the engine (the packers
    // and tables). False when the lock could not be taken.
    template <typename Work>
    bool WithEngine(Work work)
    {
        LockScope lock(*this, nullptr);
        if (!lock.Granted())
            return false;
        work(m_engine);
        return true;
    }
    // Packets waiting on the queue.
    size_t QueuedPackets() { return m_queue.QueuedCount(); }

private:
    class ReceiveQueue : public CWorkQueue {
    public:
        ReceiveQueue(CDMPLibrary& owner, Platform::IClockC& clock) : CWorkQueue(clock), m_owner(owner) {}
        ~ReceiveQueue() override { Shutdown(); }

    protected:
        void Process(void* record) override;
        void Discard(void* record) override;

    private:
        CDMPLibrary& m_owner;
    };
    // Takes the library's lock (when it has one) for one operation; a lock
    // refused logs failureText (when given).
    class LockScope {
    public:
        LockScope(CDMPLibrary& library, const char* failureText);
        ~LockScope();
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;
        bool Granted() const { return m_granted; }

    private:
        // Kept alive by this reference should the library shut down meanwhile.
        std::shared_ptr<CSemaphore> m_lock;
        bool m_granted = true;
    };

    // The lock layer: work under the lock; a refused lock gives 1 (Result)
    // or logs failureText (Void).
    template <typename Work>
    int32_t Result(Work work)
    {
        LockScope lock(*this, nullptr);
        return lock.Granted() ? work() : 1;
    }
    template <typename Work>
    void Void(const char* failureText, Work work)
    {
        LockScope lock(*this, failureText);
        if (lock.Granted())
            work();
    }

    CDMPEngine m_engine;
    ReceiveQueue m_queue;
    // Kept past the engine's shut-down to hand back queued packets.
    ISDT* m_sdt = nullptr;
    CACNLog* m_log = nullptr;
    void* m_logContext = nullptr;
};
