/*
 * Puts one exclusive lock in front of the DMP engine. Most public calls wrap a single engine call
 * in a lambda, which Result or Void runs while a LockScope holds the queue's record lock; the
 * lambda has finished before the call returns, so capturing the arguments by reference is enough.
 * Received packets take another path: OnPackets posts them, and the queue's thread hands each one
 * to Process or, when it is dropped, to Discard. Start has to create the queue's lock before the
 * engine is attached, and Shutdown undoes this in the opposite order.
 */
#include "Acn/Dmp/CDMPLibrary.h"

#include "Acn/ACNLog.h"

// The queue has a lock only between its Start and its Shutdown. Without one, m_granted keeps its
// initial true, so the operation goes ahead unlocked instead of failing.
CDMPLibrary::LockScope::LockScope(CDMPLibrary& library, const char* failureText)
    : m_lock(library.m_queue.GetRecordLock())
{
    if (m_lock == nullptr)
        return;
    // -1 waits without a time-out, so a caller can be held up for as long as a dispatch spends in
    // the components' callbacks.
    m_granted = m_lock->WriteLock(-1);
    if (!m_granted && failureText != nullptr)
        ACNLogMessage(library.m_log, library.m_logContext, ACN_LOG_LEVEL_FAILURE, ACN_LOG_CATEGORY_LIBRARY,
                      ACN_LOG_KIND_FAILURE, "%s", failureText);
}

CDMPLibrary::LockScope::~LockScope()
{
    // Both tests are needed: a scope without a lock counts as granted but has nothing to release,
    // and a refused lock was never taken.
    if (m_lock != nullptr && m_granted)
        m_lock->Release();
}

// The queue only stores the reference to this library here. m_engine is declared before m_queue
// and so is destroyed after it, which matters because the queue's destructor can still discard
// packets into the engine.
CDMPLibrary::CDMPLibrary(Platform::IClockC& clock, CDMPDiagnostics::CalendarClock calendar)
    : m_engine(std::move(calendar)), m_queue(*this, clock)
{
}

CDMPLibrary::~CDMPLibrary()
{
    // Joins the queue thread and unregisters the handler while the engine and the queue both still
    // exist.
    Shutdown();
}

// ---- Start and shut-down ---------------------------------------------------

bool CDMPLibrary::Start(CACNLog* log, void* logContext, IDiscovery* discovery, ISDT* sdt, int32_t threadPriority,
                        int32_t lockTimeoutMs)
{
    // Has to come first: it creates the lock that the next LockScope looks up. In the other order
    // the scope would find no lock and the set-up would run unprotected.
    if (!m_queue.Start(true, threadPriority, lockTimeoutMs))
        return false;
    // No failure text is passed, because the log sink is not set until further down.
    LockScope lock(*this, nullptr);
    if (!lock.Granted())
        return false;
    m_log = log;
    m_logContext = logContext;
    m_sdt = sdt;
    // Registers this object with SDT, so OnPackets may be called from here on. A packet posted at
    // once still waits for its dispatch, since the queue's thread needs the lock held here.
    m_engine.Attach(log, logContext, discovery, sdt, this);
    return true;
}

// The queue thread is joined before the lock is taken. Joining it with the lock held would
// deadlock, because a dispatch in progress needs that lock to finish.
void CDMPLibrary::Shutdown()
{
    // The queue thread ends cooperatively: a packet in hand finishes, the
    // rest stay queued, and later posts are refused (handed back at once).
    m_queue.Stop();
    {
        LockScope lock(*this, "Shutdown(): Could not get write lock");
        if (!lock.Granted())
            return;
        // Unregisters the handler, so SDT brings no new packets while the remaining ones are
        // handed back below.
        m_engine.Shutdown();
        m_log = nullptr;
        m_logContext = nullptr;
    }
    // Runs after the scope above has released the lock, since this call deletes it. Packets still
    // queued go through Discard, which works because the engine keeps its SDT pointer after its
    // own shut-down.
    m_queue.Shutdown();
}

// ---- Receiving -------------------------------------------------------------

void CDMPLibrary::OnPackets(uint32_t, CSDTPacket* packet)
{
    // The packet comes with the reference SDT took for this handler.
    if (packet == nullptr)
        return;
    // The reference has one owner at a time: the queue once Post succeeds, otherwise this call,
    // which must give it up or SDT would never get the packet back. Waiting for the library's lock
    // here would reverse the lock order, as SDT's lock is already held.
    if (!m_queue.Post(packet))
        m_engine.ReleasePacket(packet);
}

// The cast relies on OnPackets being the one place that posts records. Dispatch gives up the
// packet's reference itself, so releasing it here as well would drop it twice.
void CDMPLibrary::ReceiveQueue::Process(void* record)
{
    m_owner.m_engine.Dispatch(static_cast<CSDTPacket*>(record));
}

// Stands in for Process when a packet is dropped undelivered, so that its reference is still given
// up exactly once.
void CDMPLibrary::ReceiveQueue::Discard(void* record)
{
    m_owner.m_engine.ReleasePacket(static_cast<CSDTPacket*>(record));
}

// Where a callback returns the reference Dispatch gave it. As no lock is taken, it can be called
// from inside a callback or later from another thread.
void CDMPLibrary::ReleasePacket(CSDTPacket* packet)
{
    m_engine.ReleasePacket(packet);
}

// ---- Messages --------------------------------------------------------------

int32_t CDMPLibrary::GetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush,
                                 bool reliable)
{
    // A result of 1 is ambiguous in these calls: the engine uses it for a refusal, and Result
    // returns it when the lock is not granted and the engine was never called.
    return Result([&] { return m_engine.GetProperty(session, member, address, flush, reliable); });
}

int32_t CDMPLibrary::SetProperty(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                 uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                                 bool reliable)
{
    return Result([&] {
        return m_engine.SetProperty(session, member, address, length, values, descriptors, flush, reliable);
    });
}

int32_t CDMPLibrary::Subscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush)
{
    return Result([&] { return m_engine.Subscribe(session, member, address, flush); });
}

int32_t CDMPLibrary::Unsubscribe(const CSessionID& session, int32_t member, const CDMPAddress& address, bool flush)
{
    return Result([&] { return m_engine.Unsubscribe(session, member, address, flush); });
}

int32_t CDMPLibrary::AllocateMap(int32_t component, int32_t member, bool flush)
{
    // There is no session argument. The engine looks the session up and sends within one hold of
    // the lock, so the session cannot be removed in between.
    return Result([&] { return m_engine.AllocateMap(component, member, flush); });
}

int32_t CDMPLibrary::DeallocateMap(int32_t component, int32_t member, bool flush)
{
    return Result([&] { return m_engine.DeallocateMap(component, member, flush); });
}

int32_t CDMPLibrary::MapProperty(int32_t member, const CDMPAddress& address, uint32_t length, const void* values,
                                 DMPDescriptors descriptors, bool flush, uint8_t mapType)
{
    return Result(
        [&] { return m_engine.MapProperty(member, address, length, values, descriptors, flush, mapType); });
}

int32_t CDMPLibrary::UnMapProperty(int32_t member, const CDMPAddress& address, bool flush)
{
    return Result([&] { return m_engine.UnMapProperty(member, address, flush); });
}

int32_t CDMPLibrary::GetPropertyReply(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                      uint32_t length, const void* values, DMPDescriptors descriptors, bool flush,
                                      bool reliable)
{
    return Result([&] {
        return m_engine.GetPropertyReply(session, member, address, length, values, descriptors, flush, reliable);
    });
}

int32_t CDMPLibrary::GetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                     uint32_t length, const uint8_t* reasons, bool flush, bool reliable)
{
    // reasons must hold length octets; for example, length 3 means three codes are read, one for
    // each property in the range.
    return Result(
        [&] { return m_engine.GetPropertyFail(session, member, address, length, reasons, flush, reliable); });
}

int32_t CDMPLibrary::SetPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                     uint32_t length, const uint8_t* reasons, bool flush, bool reliable)
{
    return Result(
        [&] { return m_engine.SetPropertyFail(session, member, address, length, reasons, flush, reliable); });
}

int32_t CDMPLibrary::AcceptSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                        bool flush)
{
    // May add a packer to the session, so it changes the session's tables as well as sending.
    return Result([&] { return m_engine.AcceptSubscription(session, member, address, flush); });
}

int32_t CDMPLibrary::RejectSubscription(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                        uint32_t length, const uint8_t* reasons, bool flush)
{
    return Result([&] { return m_engine.RejectSubscription(session, member, address, length, reasons, flush); });
}

int32_t CDMPLibrary::Event(const CSessionID& session, int32_t member, const CDMPAddress& address, uint32_t length,
                           const void* values, DMPDescriptors descriptors, bool flush, bool reliable)
{
    return Result(
        [&] { return m_engine.Event(session, member, address, length, values, descriptors, flush, reliable); });
}

int32_t CDMPLibrary::AllocateMapReply(const CSessionID& session, int32_t member, uint32_t count,
                                      const uint8_t* reasons, bool flush)
{
    // Takes a count in place of an address and length: a count of 2 needs two reason octets and
    // answers for a range of two starting at address 0.
    return Result([&] { return m_engine.AllocateMapReply(session, member, count, reasons, flush); });
}

int32_t CDMPLibrary::MapPropertyFail(const CSessionID& session, int32_t member, const CDMPAddress& address,
                                     uint32_t length, const uint8_t* reasons, bool flush)
{
    return Result([&] { return m_engine.MapPropertyFail(session, member, address, length, reasons, flush); });
}

// ---- Virtual address maps --------------------------------------------------

int32_t CDMPLibrary::TranslateVirtAddr(const CSessionID& session, int32_t controller, int32_t member,
                                       const CDMPAddress& address, uint32_t dataLength, DMPTranslation& out)
{
    // The virtual maps share the library's lock, so a translation cannot meet a mapping that
    // another call is halfway through changing. If the lock is refused the result is 1 and out is
    // left as it was.
    return Result([&] {
        return m_engine.VirtualMaps().TranslateVirtAddr(session, controller, member, address, dataLength, out);
    });
}

int32_t CDMPLibrary::AllocateVirtualMap(const CSessionID& session, int32_t controller, int32_t member)
{
    return Result([&] { return m_engine.VirtualMaps().AllocateVirtualMap(session, controller, member); });
}

int32_t CDMPLibrary::DeallocateVirtualMap(const CSessionID& session, int32_t controller)
{
    return Result([&] { return m_engine.VirtualMaps().DeallocateVirtualMap(session, controller); });
}

int32_t CDMPLibrary::MapVirtualAddresses(const CSessionID& session, int32_t controller, int32_t member,
                                         const CDMPAddress& actual, uint32_t dataLength, const uint8_t* values)
{
    return Result([&] {
        return m_engine.VirtualMaps().MapVirtualAddresses(session, controller, member, actual, dataLength, values);
    });
}

int32_t CDMPLibrary::UnmapVirtualAddresses(const CSessionID& session, int32_t controller, const CDMPAddress& actual)
{
    return Result([&] { return m_engine.VirtualMaps().UnmapVirtualAddresses(session, controller, actual); });
}

// ---- The lock layer --------------------------------------------------------

int32_t CDMPLibrary::IsMember(const CSessionID& session, int32_t member)
{
    // Gives 0 for a member, 3 for an unknown session or member and 1 for a refused lock, so test
    // for 0. The answer can be out of date once the lock is released.
    return Result([&] { return m_engine.IsMember(session, member); });
}

bool CDMPLibrary::IsLocalComponent(const CID& cid)
{
    // Bypasses the library's lock and relies on the component list's own, so it does not wait for
    // a running dispatch.
    return m_engine.IsLocalComponent(cid);
}

bool CDMPLibrary::IsDMPComponent(int32_t handle)
{
    return m_engine.IsDMPComponent(handle);
}

int32_t CDMPLibrary::CreateComponent(const CID& cid, const DMPComponentInfo& info, int32_t& handle,
                                     const int32_t* interfaces, int32_t interfaceCount, IDMPCallback* callback)
{
    // handle stays unchanged when the lock is refused. The engine keeps callback as a plain
    // pointer for later dispatches, so the object must outlive its use there.
    return Result([&] { return m_engine.CreateComponent(cid, info, handle, interfaces, interfaceCount, callback); });
}

int32_t CDMPLibrary::DestroyComponent(int32_t handle, const int32_t* interfaces, int32_t interfaceCount)
{
    // Shares its lock with dispatching, so a call from another thread waits until the current
    // packet's callbacks have returned.
    return Result([&] { return m_engine.DestroyComponent(handle, interfaces, interfaceCount); });
}

int32_t CDMPLibrary::Flush(const CSessionID& session, int32_t component)
{
    return Result([&] { return m_engine.Flush(session, component); });
}

int32_t CDMPLibrary::SendBlock(const CSessionID& session, int32_t component, int32_t destination,
                               const uint8_t* data, uint32_t length, const DMPSendOptions& options)
{
    // options.flush concerns the queue of SDT's channel, not messages waiting in the component's
    // packer; those are sent by Flush.
    return Result([&] { return m_engine.SendBlock(session, component, destination, data, length, options); });
}

void CDMPLibrary::AddLeaderSession(const CSessionID& session)
{
    // These session calls return nothing, so a refused lock shows up only as this log line and the
    // change is not made. The engine records a leader session as a member session with member -1.
    Void("AddLeaderSession(): Could not get write lock", [&] { m_engine.AddLeaderSession(session); });
}

void CDMPLibrary::AddMemberSession(const CSessionID& session, int32_t member)
{
    Void("AddMemberSession(): Could not get write lock", [&] { m_engine.AddMemberSession(session, member); });
}

void CDMPLibrary::AddMember(const CSessionID& session, int32_t member)
{
    Void("AddMember(): Could not get write lock", [&] { m_engine.AddMember(session, member); });
}

void CDMPLibrary::RemoveLeaderSession(const CSessionID& session)
{
    Void("RemoveLeaderSession(): Could not get write lock", [&] { m_engine.RemoveLeaderSession(session); });
}

void CDMPLibrary::RemoveMemberSession(const CSessionID& session, int32_t member)
{
    Void("RemoveMemberSession(): Could not get write lock", [&] { m_engine.RemoveMemberSession(session, member); });
}

void CDMPLibrary::RemoveMember(const CSessionID& session, int32_t member)
{
    Void("RemoveMember(): Could not get write lock", [&] { m_engine.RemoveMember(session, member); });
}

int32_t CDMPLibrary::SetDiagnosticLevel(uint32_t level)
{
    // The diagnostics call yields no result, so the lambda supplies the 0; a 1 can then only mean
    // that the lock was refused.
    return Result([&] {
        m_engine.Diagnostics().SetDiagnosticLevel(level);
        return 0;
    });
}

int32_t CDMPLibrary::StartDiagnostics(uint32_t flags)
{
    return Result([&] {
        m_engine.Diagnostics().StartDiagnostics(flags);
        return 0;
    });
}

int32_t CDMPLibrary::StopDiagnostics()
{
    return Result([&] {
        m_engine.Diagnostics().StopDiagnostics();
        return 0;
    });
}

void CDMPLibrary::SetPacketTrace(bool on)
{
    // Unlike the three calls above, this does not wait for the lock, so it takes effect even while
    // a dispatch is running.
    m_engine.Diagnostics().SetPacketTrace(on);
}

void CDMPLibrary::CountCommandsReceived(uint32_t single, uint32_t multiple)
{
    // Takes no lock, so a callback on the queue's thread, which already runs under it, can count
    // without asking for it again.
    m_engine.Diagnostics().CountCommandsReceived(single, multiple);
}
