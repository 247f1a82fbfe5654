/*
 * Serialises calls into one m_sender that runs without a lock of its own here. A forwarded
 * operation runs between Enter and Leave, which use m_exists and m_held under m_guard as the gate,
 * while m_guard itself is free during the sender's work. Leave also publishes the sender's quiet
 * state in an atomic, which lets SendStreams skip the gate. Stop closes the gate, waits for the
 * call inside to leave and then stops the sender.
 */
#include "Acn/CStreamingACNServer.h"

#include <algorithm>
#include <chrono>

namespace {

// While Stop waits for the gate, the injected clock is read again at least
// this often (real time), so a clock moved by hand is noticed promptly.
constexpr uint32_t STOP_RECHECK_MS = 5;

} // namespace

CStreamingACNServer::CStreamingACNServer(Platform::IClockC& clock) : m_clock(clock), m_sender(clock) {}

CStreamingACNServer::~CStreamingACNServer()
{
    // In a destructor the virtual call resolves to this class's own Stop, so an override in a
    // derived class does not run here.
    Stop();
}

bool CStreamingACNServer::Enter()
{
    std::unique_lock<std::mutex> lock(m_guard);
    // Also wakes when the gate vanishes, so a caller queued behind a long call is refused during
    // Stop instead of entering a stopped sender.
    m_changed.wait(lock, [this] { return !m_exists || !m_held; });
    if (!m_exists)
        return false;
    m_held = true;
    return true;
}

void CStreamingACNServer::Leave()
{
    // Read while the gate is still held, because another call could change the sender as soon as
    // m_held is false.
    m_quiet.store(m_sender.GetQuietState(), std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(m_guard);
        m_held = false;
    }
    // Callers in Enter and a waiting Stop share this condition variable with different predicates;
    // waking a single waiter could pick one that cannot go on.
    m_changed.notify_all();
}

void CStreamingACNServer::SendStreams(const int32_t* handles, int32_t count)
{
    // Nothing to mark and nothing the pass would send: no need of the gate.
    if ((handles == nullptr || count <= 0) &&
        CStreamingACNSender::IsQuiet(m_quiet.load(std::memory_order_acquire), m_clock.Milliseconds()))
        return;
    if (!Enter())
        return;
    m_sender.SendStreams(handles, count);
    Leave();
}

bool CStreamingACNServer::CreateStream(const StreamOptionsC& options, uint8_t*& slotData, int32_t& handle)
{
    if (!Enter())
        return false;
    const bool created = m_sender.CreateStream(options, slotData, handle);
    Leave();
    return created;
}

int32_t CStreamingACNServer::MarkChanged(const int32_t* handles, int32_t count)
{
    if (!Enter())
        return 0;
    const int32_t marked = m_sender.MarkChanged(handles, count);
    Leave();
    return marked;
}

void CStreamingACNServer::DestroyStream(int32_t handle)
{
    if (!Enter())
        return;
    m_sender.DestroyStream(handle);
    Leave();
}

void CStreamingACNServer::SendStreamsNow(const int32_t* handles, int32_t count)
{
    if (!Enter())
        return;
    m_sender.SendStreamsNow(handles, count);
    Leave();
}

void CStreamingACNServer::RewindSequence(int32_t handle, uint8_t n)
{
    if (!Enter())
        return;
    m_sender.RewindSequence(handle, n);
    Leave();
}

uint64_t CStreamingACNServer::GetPacketsSent()
{
    if (!Enter())
        return 0;
    // Copied into a local before Leave, as the sender may be read only while the gate is held.
    const uint64_t sent = m_sender.GetPacketsSent();
    Leave();
    return sent;
}

CStreamingACNSender::SendCountersC CStreamingACNServer::GetSendCounters()
{
    if (!Enter())
        return {};
    const CStreamingACNSender::SendCountersC counters = m_sender.GetSendCounters();
    Leave();
    return counters;
}

void CStreamingACNServer::SetLog(CACNLog* log, void* context)
{
    m_sender.SetLog(log, context);
}

bool CStreamingACNServer::Start(CSocketLib* sockets)
{
    {
        std::lock_guard<std::mutex> lock(m_guard);
        if (m_exists)
            return true;
    }
    if (!m_sender.Start(sockets))
        return false;
    std::lock_guard<std::mutex> lock(m_guard);
    m_exists = true;
    m_held = false;
    // The value from an earlier run would be stale; this one stands until the first Leave
    // publishes a fresh state.
    m_quiet.store(CStreamingACNSender::QUIET_BUSY, std::memory_order_release);
    return true;
}

void CStreamingACNServer::Stop()
{
    std::unique_lock<std::mutex> lock(m_guard);
    if (!m_exists)
        return;
    const uint32_t start = m_clock.Milliseconds();
    // The unsigned difference survives a wrap of the millisecond clock: from 4294967290 to 10
    // gives 16 ms.
    while (m_held && m_clock.Milliseconds() - start < STOP_WAIT_MS)
        m_changed.wait_for(lock, std::chrono::milliseconds(STOP_RECHECK_MS));
    // Refuse every further call; a call still inside keeps its packets until
    // it has left.
    m_exists = false;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return !m_held; });
    // Marks the gate as taken while the sender stops, so a second Stop already past the m_exists
    // check keeps waiting. The mutex is released meanwhile, so new callers are refused without
    // delay.
    m_held = true;
    lock.unlock();

    m_sender.Stop();

    lock.lock();
    m_held = false;
    m_changed.notify_all();
}
