/*
 * Holds a time and a delay with their default flags and reports changes to the owner. SetTime and
 * SetDelay keep the manual rule between them: a manual time clears the delay, and SetDelay refuses
 * a new one until another time is set. Serialize assigns the fields directly, past these checks.
 */
#include "ShowDataObjects/Core/TimingSlotC.h"

#include <cstdint>
#include <limits>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

TimingSlotC::TimingSlotC()
    : m_time(NOT_SET),
      m_delay(NOT_SET),
      m_timeIsDefault(false),
      m_delayIsDefault(false),
      m_hasDiscrete(false),
      m_used(false),
      m_longest(0)
{
}

// The time goes first because SetDelay tests the stored time: on a manual slot, Set(2000, 500,
// false) keeps the 500 only because 2000 has already replaced -3.
void TimingSlotC::Set(int time, int delay, bool isDefault)
{
    SetTime(time, isDefault);
    SetDelay(delay, isDefault);
}

void TimingSlotC::SetTime(int time, bool isDefault)
{
    // Not set means "leave alone" here, flag included; Reset is the way back to an unset time.
    if (time == NOT_SET)
        return;
    if (m_timeIsDefault != isDefault) {
        m_timeIsDefault = isDefault;
        NotifyOwner();
    }
    if (m_time != time) {
        m_time = time;
        NotifyOwner();
    }
    // An unset delay of -1 also becomes 0; the delay's default flag stays as it was.
    if (time == MANUAL && m_delay != 0) {
        m_delay = 0;
        NotifyOwner();
    }
}

void TimingSlotC::SetDelay(int delay, bool isDefault)
{
    if (delay == NOT_SET || m_time == MANUAL)
        return;
    if (m_delayIsDefault != isDefault) {
        m_delayIsDefault = isDefault;
        NotifyOwner();
    }
    if (m_delay != delay) {
        m_delay = delay;
        NotifyOwner();
    }
}

void TimingSlotC::CopyFrom(const TimingSlotC& other)
{
    if (&other == this)
        return;
    if (m_time == other.m_time && m_delay == other.m_delay && m_timeIsDefault == other.m_timeIsDefault &&
        m_delayIsDefault == other.m_delayIsDefault && m_hasDiscrete == other.m_hasDiscrete &&
        m_used == other.m_used && m_longest == other.m_longest)
        return;
    Set(other.m_time, other.m_delay, false);
    // Set leaves an unset time or delay of the other alone; a copy takes
    // them as well.
    m_time = other.m_time;
    m_delay = other.m_delay;
    m_longest = other.m_longest;
    m_used = other.m_used;
    m_hasDiscrete = other.m_hasDiscrete;
    m_delayIsDefault = other.m_delayIsDefault;
    m_timeIsDefault = other.m_timeIsDefault;
    NotifyOwner();
}

int TimingSlotC::TotalTime() const
{
    if (m_time < 1)
        return 0;
    // Summed in 64 bits so that a large time plus delay is capped at the int maximum instead of
    // overflowing. An unset delay is skipped, as its -1 would take a millisecond off.
    std::int64_t total = m_time;
    if (m_delay != NOT_SET)
        total += m_delay;
    if (total > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(total);
}

bool TimingSlotC::IsInitial() const
{
    return m_time == NOT_SET && m_delay == NOT_SET && !m_timeIsDefault && !m_delayIsDefault && !m_hasDiscrete &&
           !m_used && m_longest == 0;
}

void TimingSlotC::Reset()
{
    if (IsInitial())
        return;
    m_time = NOT_SET;
    m_delay = NOT_SET;
    m_timeIsDefault = false;
    m_delayIsDefault = false;
    m_hasDiscrete = false;
    m_used = false;
    m_longest = 0;
    NotifyOwner();
}

void TimingSlotC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "TimingSlotC");
    if (!scope.Began())
        return;
    // The delay's flag is stored before the time's, unlike the member order; swapping them would
    // exchange the flags of existing data.
    archive.SerializeInt(m_time).SerializeInt(m_delay).SerializeBool(m_delayIsDefault).SerializeBool(m_timeIsDefault);
}
