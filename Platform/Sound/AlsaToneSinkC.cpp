#include "Platform/Sound/AlsaToneSinkC.h"

#include "Platform/Sound/ToneSamples.h"

#include <alsa/asoundlib.h>

namespace Platform {

namespace {

// alsa-lib prints its own errors to stderr; the caller reports a device
// that does not open in its own words.
void QuietErrors(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/, ...) {}

} // namespace

struct AlsaToneSinkC::DeviceC {
    snd_pcm_t* pcm = nullptr;
    ~DeviceC()
    {
        if (pcm != nullptr)
            snd_pcm_close(pcm);
    }
};

std::unique_ptr<AlsaToneSinkC> AlsaToneSinkC::Open()
{
    snd_lib_error_set_handler(QuietErrors);
    auto device = std::make_unique<DeviceC>();
    if (snd_pcm_open(&device->pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        device->pcm = nullptr;
        return nullptr;
    }
    if (snd_pcm_set_params(device->pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SAMPLE_RATE, 1,
                           LATENCY_US) < 0)
        return nullptr;
    return std::unique_ptr<AlsaToneSinkC>(new AlsaToneSinkC(std::move(device)));
}

AlsaToneSinkC::AlsaToneSinkC(std::unique_ptr<DeviceC> device) : m_device(std::move(device)) {}

AlsaToneSinkC::~AlsaToneSinkC() = default;

void AlsaToneSinkC::Play(int frequencyHz, int durationMs)
{
    if (!IsPlayable(frequencyHz, durationMs))
        return;
    const std::vector<std::int16_t> samples =
        SquareWave(frequencyHz, durationMs, SAMPLE_RATE, static_cast<std::int16_t>(AMPLITUDE));
    snd_pcm_t* pcm = m_device->pcm;
    constexpr int MAX_RECOVERIES = 3;
    int recoveries = 0;
    std::size_t done = 0;
    while (done < samples.size()) {
        const snd_pcm_sframes_t written =
            snd_pcm_writei(pcm, samples.data() + done, static_cast<snd_pcm_uframes_t>(samples.size() - done));
        if (written < 0) {
            // An underrun or a suspended device: recover a few times, else
            // give up on this tone.
            if (++recoveries > MAX_RECOVERIES || snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0)
                return;
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    // Blocks until the tone has sounded; the device is ready for the next.
    snd_pcm_drain(pcm);
    snd_pcm_prepare(pcm);
}

} // namespace Platform
