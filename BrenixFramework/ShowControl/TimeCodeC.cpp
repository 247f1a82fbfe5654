#include "BrenixFramework/ShowControl/TimeCodeC.h"

void TimeCodeC::Set(std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames)
{
    m_value = hours * FRAMES_PER_HOUR + minutes * FRAMES_PER_MINUTE + seconds * FRAME_SLOTS + frames;
}

void TimeCodeC::Get(std::int32_t* hours, std::int32_t* minutes, std::int32_t* seconds, std::int32_t* frames) const
{
    if (frames != nullptr)
        *frames = m_value % FRAME_SLOTS;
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
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t frames = 0;
    Get(&hours, &minutes, &seconds, &frames);
    return hours * FRAMES_PER_HOUR + minutes * FRAMES_PER_MINUTE + seconds * FRAME_SLOTS + frames;
}

std::int32_t TimeCodeC::AsDecimal() const
{
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t frames = 0;
    Get(&hours, &minutes, &seconds, &frames);
    return hours * 1000000 + minutes * 10000 + seconds * 100 + frames;
}
