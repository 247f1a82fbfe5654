#pragma once
// One open receiver: its output queue and the work of its reader thread.
//
// The reader thread (Run) opens the device, sends the receiver's start-up
// reports (kind 1: a pause, screen region 0, the radio frequency and group
// as a feature report; kind 0: the splash image, then a pause), then until
// stopped reads one input report a turn, hands what it means to the post
// function and writes the queued reports. Stopped, it writes the "Offline"
// screen while the receiver is still there and ends.
//
// Locking: the output queue is guarded by the output lock that both slots'
// links share; every wait for it is limited (timings.queueLockLimit) and the
// reader never holds it while writing or posting. RequestStop may come from
// any thread and cuts every pause short.

#include "Hardware/Hask/HaskInput.h"
#include "Hardware/Hask/HaskReport.h"
#include "Hardware/Hask/HidLinkOptionsC.h"
#include "Hardware/Hask/OutputQueueLockC.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Hask {

struct HidReceiverLinkSetupC {
    std::string path;
    int kind = 0;
    std::vector<std::uint8_t> splash;  // one pixel a byte, rows one after another
    int splashWidth = 0;
    int splashRows = 0;
    std::shared_ptr<OutputQueueLockC> outputLock;
    HidLinkTimingsC timings;
    std::string iniFile;
    // Called on the reader thread for every message of an input report.
    std::function<void(const InputMessageC&)> post;
};

class HidReceiverLink {
public:
    explicit HidReceiverLink(HidReceiverLinkSetupC setup);

    // Any thread. Appends one report; false when it was dropped (queue full
    // or its lock not had in time).
    bool Queue(const Report& report);
    // Any thread: the reader ends within one turn.
    void RequestStop();
    bool StopRequested() const { return m_stop.load(); }

    // The reader thread's body.
    void Run(Platform::HidBackend& backend);

private:
    // Waits the time unless stopped first; false when stopped.
    bool Pause(std::chrono::milliseconds time);
    void Write(Platform::HidDevice& device, const Report& report);
    void StartUp(Platform::HidDevice& device);
    void DrainQueue(Platform::HidDevice& device);
    void WriteOfflineScreen(Platform::HidDevice& device);

    HidReceiverLinkSetupC m_setup;
    std::deque<Report> m_queue;  // guarded by *m_setup.outputLock
    std::atomic<bool> m_stop{false};
    std::mutex m_pauseLock;
    std::condition_variable m_pauseWake;
};

} // namespace Hask
