// The fade tick of the context wrapper (fade thread).

#include "Common/LockThreadTableC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/ContextCommand.h"
#include "Console/Core/ContextWrapperC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/ITimeLogC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "Platform/Clock.h"
#include "Platform/PrivateProfile.h"
#include "ShowDataObjects/ChannelData/IPatchManagerC.h"

#include <string>

// Runs the periodic fade tick on its own thread. Each pass sleeps for the rest of the tick, then
// either advances the runtime under m_ContextLock and sends the tick over the link, or processes
// commands when another console controls the rig. m_hFadeThread carries the stop handshake between
// the stopping caller and the loop.
std::uint32_t ContextWrapperC::FadeWait(std::uint32_t last, std::uint32_t tickSize, std::uint32_t now)
{
    // Signed: a late tick gives a negative wait, which becomes the minimum.
    const auto wait = static_cast<std::int32_t>(last + tickSize - now);
    // With last 1000 and tickSize 40, now 1015 leaves 25 before the minimum is applied, while now
    // 1050 leaves -10 and returns MIN_FADE_WAIT.
    return wait < static_cast<std::int32_t>(MIN_FADE_WAIT) ? MIN_FADE_WAIT : static_cast<std::uint32_t>(wait);
}

void ContextWrapperC::FadeTickThreadProc()
{
    RegisterLockThread(LOCK_THREAD_FADE, true);
    int tickSize = Platform::GetPrivateProfileInt("DMX", "TickSize", MIN_TICK_SIZE, "vek.ini");
    if (tickSize < MIN_TICK_SIZE) {
        tickSize = MIN_TICK_SIZE;
    }
    Platform::WritePrivateProfileString("DMX", "TickSize", std::to_string(tickSize).c_str(), "vek.ini");
    const auto size = static_cast<std::uint32_t>(tickSize);
    // One tick in the past, so the first wait shrinks to the minimum instead of a whole tick.
    std::uint32_t last = m_clock.Milliseconds() - size;
    if (ITimeLogC* heartbeats = m_pTimeLogs[TIMELOG_HEARTBEATS].get(); heartbeats != nullptr) {
        heartbeats->SetBaseline(tickSize);
    }
    for (;;) {
        m_clock.Sleep(FadeWait(last, size, m_clock.Milliseconds()));
        // Taken before the tick's work, so that work counts towards the next wait and late ticks
        // are not caught up.
        last = m_clock.Milliseconds();
        if (TickFadeEngine() != 0) {
            return;
        }
    }
}

int ContextWrapperC::TickFadeEngine()
{
    const std::uint32_t now = m_clock.Milliseconds();
    // The first tick thus has an elapsed time of 0.
    if (!m_haveTicked) {
        m_haveTicked = true;
        m_PreviousTickTime = now;
    }
    m_LastTickTime.store(now);
    if (m_pContext == nullptr || m_pRuntimeData == nullptr || !IsInControlOfRig()) {
        processCommands(true);
    } else {
        const auto elapsed = static_cast<int>(Platform::ElapsedMs(m_PreviousTickTime, now));
        {
            ScopedTrackedLockC guard(&m_ContextLock, "TickFadeEngine");
            AdvanceRuntime(elapsed);
        }
        if (IsOnline()) {
            ContextCommand tick;
            tick.SetTick(elapsed, static_cast<int>(now));
            SendCommand(tick.Data(), tick.Length(), false);
        }
    }
    // Updated without control too, so gaining control does not produce one huge elapsed time.
    m_PreviousTickTime = now;

    int expected = FADE_STOP_REQUESTED;
    // A failed exchange leaves the actual state in expected, so FADE_STOPPED also ends the loop
    // and only FADE_RUNNING continues.
    if (m_hFadeThread.compare_exchange_strong(expected, FADE_STOPPED) || expected == FADE_STOPPED) {
        return -1;
    }
    return 0;
}

void ContextWrapperC::AdvanceRuntime(int elapsed)
{
    const std::uint32_t start = m_clock.Milliseconds();
    m_TickStart.store(start);
    m_pRuntimeData->Tick(elapsed);
    const std::uint32_t end = m_clock.Milliseconds();
    m_TickDuration.store(static_cast<int>(Platform::ElapsedMs(start, end)));
    AddTimeSample(TIMELOG_HEARTBEATS, end, elapsed + 1.0);
    if (m_pPatchManager != nullptr) {
        if (m_pPatchManager->updateInputs() > 0) {
            m_pFramework->Commit();
        }
        m_pFramework->sendChangedUniverses();
    }
}

void ContextWrapperC::StartFadeThread()
{
    // Must precede the thread start, or the first tick could read an old FADE_STOPPED and quit.
    m_hFadeThread.store(FADE_RUNNING);
    m_fadeThread = std::thread([this] { FadeTickThreadProc(); });
}

void ContextWrapperC::StopFadeThread()
{
    // Before the first pass no thread runs: nothing to wait for.
    if (!m_fadeThread.joinable()) {
        return;
    }
    int expected = FADE_RUNNING;
    m_hFadeThread.compare_exchange_strong(expected, FADE_STOP_REQUESTED);
    // Waits for the current sleep and tick, which may need m_ContextLock: the caller must not hold
    // it here.
    m_fadeThread.join();
}
