#pragma once
// The streaming ACN receiver as the library owner holds it: adds the binary
// semaphore that is the receiver's lock (created by Start, closed by Stop;
// waits without limit) and starts the receive threads.

#include "Acn/CStreamingACNReceiver.h"
#include "Platform/Clock.h"

#include <condition_variable>
#include <mutex>

class CStreamingACNClient final : public CStreamingACNReceiver {
public:
    explicit CStreamingACNClient(Platform::IClockC& clock = Platform::SystemClockC::Instance());
    // Stops the receiver.
    ~CStreamingACNClient() override;

protected:
    // Each takes m_guard.
    bool OpenLock() override;
    void CloseLock() override;
    bool Lock() override;
    void Unlock() override;
    bool StartThread(std::thread& thread, std::function<void()> body, int32_t threadPriority) override;

private:
    std::mutex m_guard;
    std::condition_variable m_released;
    bool m_exists = false;
    bool m_held = false;
};
