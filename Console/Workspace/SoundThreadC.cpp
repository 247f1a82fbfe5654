/*
 * Plays requested sounds on a worker thread. Start launches Run, which alternates between waiting
 * on the shared requests and RunPass, where pending flags are taken and turned into tones on the
 * sink. Stop sets the flag, wakes the thread and joins it.
 */
#include "Console/Workspace/SoundThreadC.h"

#include "Console/Input/DeskSettingsC.h"
#include "Console/Workspace/SoundRequestsC.h"
#include "Platform/Sound/AlsaToneSinkC.h"
#include "Platform/Sound/NullToneSinkC.h"

#include <QtGlobal>

// Requests and settings are kept by reference and must outlive the thread. The default device is
// opened only when no sink is passed.
SoundThreadC::SoundThreadC(SoundRequestsC& requests, const DeskSettingsC& settings,
                           std::unique_ptr<Platform::IToneSinkC> sink)
    : m_requests(requests), m_settings(settings), m_sink(sink != nullptr ? std::move(sink) : OpenDefaultSink())
{}

SoundThreadC::~SoundThreadC() { Stop(); }

std::unique_ptr<ISoundThreadC> SoundThreadC::MakeProgramThread(const DeskSettingsC& settings)
{
    return std::make_unique<SoundThreadC>(SoundRequestsC::Program(), settings);
}

std::unique_ptr<Platform::IToneSinkC> SoundThreadC::OpenDefaultSink()
{
    if (std::unique_ptr<Platform::IToneSinkC> alsa = Platform::AlsaToneSinkC::Open(); alsa != nullptr)
        return alsa;
    qWarning("SoundThreadC: no sound device opens; clicks and beeps are silent");
    return std::make_unique<Platform::NullToneSinkC>();
}

void SoundThreadC::Start()
{
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable())
        return;
    m_stop.store(false);
    m_thread = std::thread([this] { Run(); });
}

void SoundThreadC::Stop()
{
    if (!m_thread.joinable())
        return;
    // The flag must be set before Wake; otherwise the thread could check it too early, sleep on,
    // and leave join waiting.
    m_stop.store(true);
    m_requests.Wake();
    m_thread.join();
}

void SoundThreadC::Run()
{
    for (;;) {
        m_requests.WaitForRequest(m_stop);
        // A stop wins over pending requests, whose flags stay raised.
        if (m_stop.load())
            return;
        RunPass();
    }
}

void SoundThreadC::RunPass()
{
    using Request = SoundRequestsC::Request;
    if (m_requests.Take(Request::Click, "Click"))
        m_sink->Play(CLICK_HZ, CLICK_MS);
    // Take stands first so that the flag is cleared even while beeps are off; left set, it would
    // make WaitForRequest return at once and the loop spin.
    if (m_requests.Take(Request::Beep, "Beep") && m_settings.BeepsOff() == 0)
        m_sink->Play(m_settings.BeepFrequency(), m_settings.BeepDuration());
    if (m_requests.Take(Request::Advisory, "Avisory Beep") && m_settings.BeepsOff() == 0) {
        const int start = m_settings.AdvisoryFrequency();
        if (start > 0) {
            int step = 0;
            // With start 400 and span 50 the offsets 0, 20 and 40 play 400, 420 and 440 Hz, so the
            // sweep lasts 60 ms.
            for (int offset = 0; offset < m_settings.AdvisorySpan(); offset += SWEEP_STEP_MS, ++step)
                m_sink->Play(start + SWEEP_STEP_HZ * step, SWEEP_STEP_MS);
        }
    }
}
