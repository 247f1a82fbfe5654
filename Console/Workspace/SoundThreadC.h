#pragma once
// The thread that plays the console's signals so that the GUI thread never
// waits for a tone: a click (100 Hz, 10 ms) for an on-screen key, the error
// beep for a new command-line message, and the rising advisory sweep (20 ms
// steps, 20 Hz apart, for the sweep's span) when the operator is asked to
// confirm. Beeps and sweeps are silent while the beeps are off; clicks
// always sound. Each pass takes the flags in the order click, beep, sweep,
// clearing each under the lock "Sound" before its tone plays outside it.
//
// The thread (a std::thread, at the creating thread's priority) sleeps until
// a request or a stop; Stop (and the destructor) ends the loop and joins the
// thread before the object goes. Start and Stop on one thread (the GUI's).

#include "Console/Workspace/ISoundThreadC.h"
#include "Platform/Sound/IToneSinkC.h"

#include <atomic>
#include <memory>
#include <thread>

class DeskSettingsC;
class SoundRequestsC;

class SoundThreadC final : public ISoundThreadC {
public:
    static constexpr int CLICK_HZ = 100;
    static constexpr int CLICK_MS = 10;
    static constexpr int SWEEP_STEP_MS = 20;
    static constexpr int SWEEP_STEP_HZ = 20;

    // Plays the requests with the beep values of settings. sink null: the
    // default device (ALSA, or silence with one log line when none opens).
    SoundThreadC(SoundRequestsC& requests, const DeskSettingsC& settings,
                 std::unique_ptr<Platform::IToneSinkC> sink = nullptr);
    // Stops and joins the thread.
    ~SoundThreadC() override;
    SoundThreadC(const SoundThreadC&) = delete;
    SoundThreadC& operator=(const SoundThreadC&) = delete;

    // The program's sound thread on the program's requests, the console
    // core's desk settings and the machine's tone generator (for
    // WorkspaceServicesC::makeSoundThread).
    static std::unique_ptr<ISoundThreadC> MakeProgramThread(const DeskSettingsC& settings);

    // The machine's tone generator: ALSA's default device, else a silent
    // one (logged once).
    static std::unique_ptr<Platform::IToneSinkC> OpenDefaultSink();

    // ---- ISoundThreadC -------------------------------------------------------------------
    // Nothing when it runs already.
    void Start() override;
    void Stop() override;
    bool IsRunning() const { return m_thread.joinable(); }

    // One pass: the pending requests, each played once (the thread's body;
    // tests call it directly).
    void RunPass();

private:
    // The thread's body: waits for a request, plays the pass, until stopped.
    void Run();

    SoundRequestsC& m_requests;
    const DeskSettingsC& m_settings;
    std::unique_ptr<Platform::IToneSinkC> m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
