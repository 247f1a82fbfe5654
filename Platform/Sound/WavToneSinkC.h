#pragma once
// A tone generator that writes its tones into a WAV file (mono, 16-bit,
// sine tones back to back) and keeps the list of calls. It "blocks" by
// sleeping on the clock it was given, so a fake clock makes it instant.
// The file is complete after Close (or destruction).
//
// One thread at a time.

#include "Platform/Clock.h"
#include "Platform/Sound/IToneSinkC.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Platform {

class WavToneSinkC final : public IToneSinkC {
public:
    static constexpr int DEFAULT_RATE = 22050;
    static constexpr std::int16_t AMPLITUDE = 8000;

    struct ToneC {
        int frequencyHz;
        int durationMs;
        bool operator==(const ToneC&) const = default;
    };

    // Creates (or truncates) the file; IsOpen tells whether that worked.
    WavToneSinkC(const std::string& path, IClockC& clock, int sampleRate = DEFAULT_RATE);
    ~WavToneSinkC() override;
    WavToneSinkC(const WavToneSinkC&) = delete;
    WavToneSinkC& operator=(const WavToneSinkC&) = delete;

    bool IsOpen() const { return m_file.is_open(); }
    // Every call, playable or not, in order.
    const std::vector<ToneC>& Calls() const { return m_calls; }
    // Samples written so far.
    std::uint32_t SampleCount() const { return m_samples; }
    // Writes the header's sizes and closes the file.
    void Close();

    void Play(int frequencyHz, int durationMs) override;

private:
    void WriteHeader();

    std::ofstream m_file;
    IClockC& m_clock;
    int m_rate;
    std::uint32_t m_samples = 0;
    std::vector<ToneC> m_calls;
};

} // namespace Platform
