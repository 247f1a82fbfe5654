#pragma once
// The tone generator on the default ALSA playback device: a square tone,
// written and drained, so Play returns when the tone has sounded.
//
// One thread at a time (the sound thread).

#include "Platform/Sound/IToneSinkC.h"

#include <memory>

namespace Platform {

class AlsaToneSinkC final : public IToneSinkC {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int AMPLITUDE = 6000;
    // Latency asked of the device (µs).
    static constexpr unsigned LATENCY_US = 50000;

    // The default device, or null when no playback device opens.
    static std::unique_ptr<AlsaToneSinkC> Open();
    ~AlsaToneSinkC() override;
    AlsaToneSinkC(const AlsaToneSinkC&) = delete;
    AlsaToneSinkC& operator=(const AlsaToneSinkC&) = delete;

    void Play(int frequencyHz, int durationMs) override;

private:
    struct DeviceC;
    explicit AlsaToneSinkC(std::unique_ptr<DeviceC> device);

    std::unique_ptr<DeviceC> m_device;
};

} // namespace Platform
