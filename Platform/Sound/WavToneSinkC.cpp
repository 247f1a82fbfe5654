/*
 * Appends sine samples to a WAV file behind a header that is written twice. The constructor writes
 * it with a data size of 0, which reserves its bytes, and Close writes it again with the size that
 * Play has counted in m_samples.
 */
#include "Platform/Sound/WavToneSinkC.h"

#include "Platform/Sound/ToneSamples.h"

namespace Platform {

namespace {

constexpr std::uint32_t FORMAT_CHUNK_SIZE = 16;
constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t CHANNELS = 1;
constexpr std::uint16_t BITS = 16;
constexpr std::uint16_t BYTES_PER_SAMPLE = BITS / 8;
// "RIFF" size, "WAVE", "fmt " chunk, "data" size.
constexpr std::uint32_t HEADER_BYTES = 44;
// The RIFF size leaves out its own tag and size field.
constexpr std::uint32_t RIFF_PREFIX = 8;

// Writes the lowest byte first, as WAV requires, whatever the host's byte order.
void PutLe(std::ofstream& file, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        file.put(static_cast<char>((value >> (8 * i)) & 0xFFU));
}

} // namespace

WavToneSinkC::WavToneSinkC(const std::string& path, IClockC& clock, int sampleRate)
    : m_file(path, std::ios::binary | std::ios::trunc), m_clock(clock), m_rate(sampleRate)
{
    if (m_file.is_open())
        WriteHeader();
}

WavToneSinkC::~WavToneSinkC() { Close(); }

void WavToneSinkC::WriteHeader()
{
    // 2205 samples make 4410 data bytes and a RIFF size of 44 - 8 + 4410 = 4446.
    const std::uint32_t dataBytes = m_samples * BYTES_PER_SAMPLE;
    m_file.seekp(0);
    m_file.write("RIFF", 4);
    PutLe(m_file, HEADER_BYTES - RIFF_PREFIX + dataBytes, 4);
    m_file.write("WAVEfmt ", 8);
    PutLe(m_file, FORMAT_CHUNK_SIZE, 4);
    PutLe(m_file, FORMAT_PCM, 2);
    PutLe(m_file, CHANNELS, 2);
    PutLe(m_file, static_cast<std::uint32_t>(m_rate), 4);
    PutLe(m_file, static_cast<std::uint32_t>(m_rate) * BYTES_PER_SAMPLE * CHANNELS, 4);
    PutLe(m_file, BYTES_PER_SAMPLE * CHANNELS, 2);
    PutLe(m_file, BITS, 2);
    m_file.write("data", 4);
    PutLe(m_file, dataBytes, 4);
    // Back to the end, so that the next samples follow the header or the earlier tones.
    m_file.seekp(0, std::ios::end);
}

void WavToneSinkC::Close()
{
    // Lets the destructor run after an explicit Close.
    if (!m_file.is_open())
        return;
    WriteHeader();
    m_file.close();
}

void WavToneSinkC::Play(int frequencyHz, int durationMs)
{
    m_calls.push_back({frequencyHz, durationMs});
    if (!IsPlayable(frequencyHz, durationMs))
        return;
    if (m_file.is_open()) {
        const std::vector<std::int16_t> samples = SineWave(frequencyHz, durationMs, m_rate, AMPLITUDE);
        for (const std::int16_t sample : samples)
            PutLe(m_file, static_cast<std::uint16_t>(sample), BYTES_PER_SAMPLE);
        m_samples += static_cast<std::uint32_t>(samples.size());
    }
    // Sleeps even without an open file, so the caller's timing stays the same.
    m_clock.Sleep(static_cast<std::uint32_t>(durationMs));
}

} // namespace Platform
