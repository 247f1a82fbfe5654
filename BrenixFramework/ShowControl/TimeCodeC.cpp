/*
 * Packs hours, minutes, seconds and frames into one integer and takes them apart again by division
 * and remainder.
 */
#include "BrenixFramework/ShowControl/TimeCodeC.h"

void TimeCodeC::Set(std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames)
{
    // 1:02:03:04 becomes 108000 + 3600 + 90 + 4 = 111694. A field beyond its range carries
    // upwards: 75 seconds reads back as one minute and 15 seconds.
    m_value = hours * FRAMES_PER_HOUR + minutes * FRAMES_PER_MINUTE + seconds * FRAME_SLOTS + frames;
}

void TimeCodeC::Get(std::int32_t* hours, std::int32_t* minutes, std::int32_t* seconds, std::int32_t* frames) const
{
    if (frames != nullptr)
        *frames = m_value % FRAME_SLOTS;
    // For 111694 there are 3723 whole seconds, which leaves 3 after 62 full minutes.
    if (seconds != nullptr)
        *seconds = (m_value / FRAME_SLOTS) % 60;
    if (minutes != nullptr)
        *minutes = (m_value / FRAMES_PER_MINUTE) % 60;
    if (hours != nullptr)
        *hours = m_value / FRAMES_PER_HOUR;
}

void TimeCodeC::Normalise(std::int32_t value)
{
    m_value = (value / FRAME_SLOTS % 60) * FRAME_SLOTS + (value / FRAMES_PER_MINUTE % 60) * FRAMES_PER_MINUTE +
              (value / FRAMES_PER_HOUR) * FRAMES_PER_HOUR + value % FRAME_SLOTS;
}

std::int32_t TimeCodeC::Frames() const
{
    const Fields f = Unpacked();
    return f.hours * FRAMES_PER_HOUR + f.minutes * FRAMES_PER_MINUTE + f.seconds * FRAME_SLOTS + f.frames;
}

std::int32_t TimeCodeC::AsDecimal() const
{
    const Fields f = Unpacked();
    // Two decimal digits for each field below the hours: 1:02:03:04 gives 1020304.
    return f.hours * 1000000 + f.minutes * 10000 + f.seconds * 100 + f.frames;
}

TimeCodeC::Fields TimeCodeC::Unpacked() const
{
    Fields f;
    Get(&f.hours, &f.minutes, &f.seconds, &f.frames);
    return f;
}
