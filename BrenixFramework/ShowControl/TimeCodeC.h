#pragma once
// A time code packed into one signed 32-bit number with 30 frame slots per
// second whatever the frame rate: hours x 108000 + minutes x 1800 +
// seconds x 30 + frames. At 24 or 25 frames per second the slots 24-29 or
// 25-29 of each second stay empty. Every show-control list, event time and
// the USITT import use this packing. A plain value: no lock.

#include <cstdint>

class TimeCodeC {
public:
    static constexpr std::int32_t FRAME_SLOTS = 30;
    static constexpr std::int32_t FRAMES_PER_MINUTE = 60 * FRAME_SLOTS;
    static constexpr std::int32_t FRAMES_PER_HOUR = 60 * FRAMES_PER_MINUTE;

    TimeCodeC() = default;
    explicit TimeCodeC(std::int32_t value) : m_value(value) {}

    // Stores the packed value of the fields (no range checks).
    void Set(std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames);
    // The fields of the stored value; each output may be null. Hours are not
    // reduced to a day.
    void Get(std::int32_t* hours, std::int32_t* minutes, std::int32_t* seconds, std::int32_t* frames) const;
    // Stores v with its seconds and minutes each reduced to their range
    // (hours are kept as they are).
    void Normalise(std::int32_t value);
    // The unpacked fields packed again: the stored value for a normalised
    // one.
    std::int32_t Frames() const;
    // HHMMSSFF as one decimal number, as the command line's time word takes
    // it.
    std::int32_t AsDecimal() const;

    std::int32_t Value() const { return m_value; }

private:
    struct Fields {
        std::int32_t hours = 0;
        std::int32_t minutes = 0;
        std::int32_t seconds = 0;
        std::int32_t frames = 0;
    };
    Fields Unpacked() const;

    std::int32_t m_value = 0;
};
