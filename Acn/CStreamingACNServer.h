#pragma once
// The streaming ACN sender as the library owner holds it: every operation
// passes one gate (a binary semaphore created by Start) so that the owner's
// and the framework's calls never overlap. Before Start and after Stop the
// operations do nothing and return 0 or false.
//
// Stop waits up to 1000 ms (on the injected clock) for the gate. When a call
// holds it longer, Stop goes on without it as far as is safe: from then on
// every new call is refused at once, and the packets are freed only after
// the running call has left.
//
// A send pass without handles that would send nothing (no stream changed,
// repeating, terminating or due; see CStreamingACNSender::GetQuietState)
// returns without the gate: the sender's quiet state is copied out on
// leaving every call.

#include "Acn/CStreamingACNSender.h"
#include "Platform/Clock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CStreamingACNServer {
public:
    static constexpr uint32_t STOP_WAIT_MS = 1000;

    explicit CStreamingACNServer(Platform::IClockC& clock = Platform::SystemClockC::Instance());
    // Stops when still started.
    virtual ~CStreamingACNServer();
    CStreamingACNServer(const CStreamingACNServer&) = delete;
    CStreamingACNServer& operator=(const CStreamingACNServer&) = delete;

    // See CStreamingACNSender for each operation. Each takes the gate but
    // a quiet send pass (above).
    virtual void SendStreams(const int32_t* handles, int32_t count);
    virtual bool CreateStream(const StreamOptionsC& options, uint8_t*& slotData, int32_t& handle);
    virtual int32_t MarkChanged(const int32_t* handles, int32_t count);
    virtual void DestroyStream(int32_t handle);
    virtual void SendStreamsNow(const int32_t* handles, int32_t count);
    virtual void RewindSequence(int32_t handle, uint8_t n);
    // Creates the sockets, then the gate. True at once when already started.
    virtual bool Start(CSocketLib* sockets);
    virtual void Stop();

    uint64_t GetPacketsSent();
    CStreamingACNSender::SendCountersC GetSendCounters();
    // The sink for failure reports (null: none). Call before Start; no gate.
    void SetLog(CACNLog* log, void* context);

private:
    // Takes the gate; false when there is none (not started, or stopping).
    // Takes m_guard.
    bool Enter();
    // Copies the sender's quiet state out and gives the gate back. Takes
    // m_guard.
    void Leave();

    Platform::IClockC& m_clock;
    CStreamingACNSender m_sender;

    std::mutex m_guard;
    std::condition_variable m_changed;
    bool m_exists = false;  // the gate exists: calls are accepted
    bool m_held = false;    // a call is inside
    // The sender's quiet state as the last call left it.
    std::atomic<uint64_t> m_quiet{CStreamingACNSender::QUIET_BUSY};
};
