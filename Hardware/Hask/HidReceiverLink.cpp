/*
 * Runs one receiver on its reader thread, from start-up reports to a closing screen. Other threads
 * reach it through Queue, which adds reports under the shared output lock, and RequestStop, which
 * sets the stop flag and ends waits. Run calls StartUp once, then each turn reads input before
 * DrainQueue writes output, and finishes with WriteOfflineScreen. The open device is a local of
 * Run, so only that thread uses it.
 */
#include "Hardware/Hask/HidReceiverLink.h"

#include "Platform/PrivateProfile.h"

#include <chrono>
#include <random>

namespace Hask {

namespace {

constexpr int OFFLINE_X_RANGE = 75;
constexpr int OFFLINE_Y_RANGE = 40;
constexpr int OFFLINE_Y_FIRST = 20;
constexpr const char* OFFLINE_TEXT = "Offline";

// Region 0 at (0, 0), 0x80 by 0x40, that is 128 by 64, in the layout of EncodeCommand's REGION
// packet.
Report WholeScreenRegion() { return MakeReport({0x09, 0x90, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00}); }
Report WholeScreenClear() { return MakeReport({0xA4, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x0F, 0x00}); }

} // namespace

HidReceiverLink::HidReceiverLink(HidReceiverLinkSetupC setup) : m_setup(std::move(setup)) {}

bool HidReceiverLink::Queue(const Report& report)
{
    std::unique_lock<OutputQueueLockC> guard(*m_setup.outputLock, m_setup.timings.queueLockLimit);
    if (!guard.owns_lock() || m_queue.size() >= MAX_QUEUED_REPORTS)
        return false;
    m_queue.push_back(report);
    return true;
}

void HidReceiverLink::RequestStop()
{
    {
        // The flag changes under the pause lock so that Pause cannot test it, miss the notify and
        // then sleep its full time.
        std::lock_guard<std::mutex> guard(m_pauseLock);
        m_stop.store(true);
    }
    m_pauseWake.notify_all();
}

bool HidReceiverLink::Pause(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> guard(m_pauseLock);
    return !m_pauseWake.wait_for(guard, time, [this] { return m_stop.load(); });
}

void HidReceiverLink::Write(Platform::HidDevice& device, const Report& report)
{
    // A failed or late write loses the report; the receiver gets the next.
    (void)device.WriteOutputReport(report.data(), report.size(), m_setup.timings.writeLimit);
}

void HidReceiverLink::StartUp(Platform::HidDevice& device)
{
    if (m_setup.kind == 1) {
        if (!Pause(m_setup.timings.textReceiverStartPause))
            return;
        Write(device, WholeScreenRegion());
        Write(device, WholeScreenClear());
        // Only the low byte of each setting is sent: 300 would go out as 44.
        const int frequency = Platform::GetPrivateProfileInt("VEK", "HaskFreq", 0, m_setup.iniFile);
        const int group = Platform::GetPrivateProfileInt("VEK", "HaskGroup", 0, m_setup.iniFile);
        const Report feature = MakeReport({static_cast<std::uint8_t>(frequency & 0xFF),
                                           static_cast<std::uint8_t>(group & 0xFF), 0x00, 0x00, 0x00, 0x80, 0x40,
                                           0x00, 0x0F, 0x00});
        (void)device.SendFeatureReport(feature.data(), feature.size());
    } else {
        std::vector<Report> splash;
        // A splash that EncodeBitmapRows refuses is left out, but the pause and the reports below
        // still follow.
        if (EncodeBitmapRows(0, 0, m_setup.splashWidth, m_setup.splashRows, m_setup.splash.data(),
                             m_setup.splash.size(), splash))
            for (const Report& report : splash)
                Write(device, report);
        if (!Pause(m_setup.timings.imageReceiverStartPause))
            return;
    }
    Write(device, MakeReport({0xA2}));
    Write(device, MakeReport({0xA4}));
    Write(device, MakeReport({0xA0, 0x83}));
    if (m_setup.kind == 1)
        Write(device, MakeReport({0xBF, 0x80}));
}

void HidReceiverLink::DrainQueue(Platform::HidDevice& device)
{
    std::unique_lock<OutputQueueLockC> guard(*m_setup.outputLock, m_setup.timings.queueLockLimit);
    if (!guard.owns_lock())
        return;
    while (!m_queue.empty()) {
        const Report report = m_queue.front();
        m_queue.pop_front();
        guard.unlock();
        Write(device, report);
        // Each report is copied out and written unlocked, so Queue callers do not wait for the
        // device. If the lock cannot be had again in time, the rest stay queued for the next turn,
        // and guard, owning nothing, does not unlock on return.
        if (!guard.try_lock_for(m_setup.timings.queueLockLimit))
            return;
    }
}

void HidReceiverLink::WriteOfflineScreen(Platform::HidDevice& device)
{
    std::mt19937 random(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // x falls in 0 to 74 and y in 20 to 59; the clock seed varies the place from one stop to the
    // next.
    const int x = static_cast<int>(random() % OFFLINE_X_RANGE);
    const int y = static_cast<int>(random() % OFFLINE_Y_RANGE) + OFFLINE_Y_FIRST;
    Write(device, WholeScreenRegion());
    Write(device, WholeScreenClear());
    Write(device, MakeReport({0xA5, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x00, 0x00, 0x80,
                              0x40, 0x00, 0x0F, 0x00}));
    Report text = MakeReport({0x09, 0x91});
    for (std::size_t i = 0; OFFLINE_TEXT[i]; ++i)
        text[3 + i] = static_cast<std::uint8_t>(OFFLINE_TEXT[i]);
    Write(device, text);
}

void HidReceiverLink::Run(Platform::HidBackend& backend)
{
    std::unique_ptr<Platform::HidDevice> device = backend.Open(m_setup.path);
    if (device)
        StartUp(*device);
    Report input{};
    while (!m_stop.load()) {
        if (!Pause(m_setup.timings.loopPause))
            break;
        if (!device)
            continue;
        const int got = device->ReadInputReport(input.data(), input.size(), m_setup.timings.readLimit);
        if (got >= 2) {
            const std::optional<InputMessageC> message =
                ParseInputReport(input.data(), static_cast<std::size_t>(got), m_setup.kind);
            // A stop during the link-up pause discards the message, as Pause then returns false.
            // The pause also holds back this receiver's queued reports, because DrainQueue comes
            // after it.
            if (message && (!message->pauseFirst || Pause(m_setup.timings.linkUpPause)) && m_setup.post)
                m_setup.post(*message);
        }
        DrainQueue(*device);
    }
    // By now Pause would return at once; the closing screen does not use it, so its writes are
    // still attempted after a stop.
    if (device)
        WriteOfflineScreen(*device);
}

} // namespace Hask
