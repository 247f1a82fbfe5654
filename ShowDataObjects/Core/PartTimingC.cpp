/*
 * Keeps a cue part's timing in a fixed array of five slots, numbered 1 to 5 for callers and 0 to 4
 * inside. The constructor makes this record the owner of each slot before the first reset. Besides
 * times and delays the slots carry summary values, which ClearSummary wipes without touching the
 * timing itself.
 */
#include "ShowDataObjects/Core/PartTimingC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveRecordList.h"

PartTimingC::PartTimingC() : m_longest(0), m_spareInt(-1), m_spareDouble(-1.0)
{
    for (TimingSlotC& slot : m_slots)
        slot.SetOwner(this, false);
    ResetAll();
}

TimingSlotC* PartTimingC::GetSlot(int n)
{
    return n >= 1 && n <= SLOT_COUNT ? &m_slots[n - 1] : nullptr;
}

const TimingSlotC* PartTimingC::GetSlot(int n) const
{
    return n >= 1 && n <= SLOT_COUNT ? &m_slots[n - 1] : nullptr;
}

void PartTimingC::SetSlot(int time, int delay, int slot, bool isDefault)
{
    // A number outside 1 to 5 makes GetSlot return null, which selects all slots: both 0 and 6
    // overwrite all five.
    if (TimingSlotC* one = GetSlot(slot)) {
        one->Set(time, delay, isDefault);
        return;
    }
    for (TimingSlotC& each : m_slots)
        each.Set(time, delay, isDefault);
}

void PartTimingC::ResetAll()
{
    for (TimingSlotC& slot : m_slots)
        slot.Reset();
    m_longest = 0;
    NotifyOwner();
}

// Unlike ResetAll, this sends no report of the record itself.
void PartTimingC::CopyFrom(const PartTimingC& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < SLOT_COUNT; ++i)
        m_slots[i].CopyFrom(other.m_slots[i]);
    m_longest = other.m_longest;
}

bool PartTimingC::HasOwnDownTime() const
{
    const TimingSlotC& up = m_slots[SLOT_INTENSITY_UP - 1];
    const TimingSlotC& down = m_slots[SLOT_INTENSITY_DOWN - 1];
    // With up at 500/0, a down slot of 500/0 with both default flags follows it. Clearing either
    // flag, or moving up to 700 while down stays at 500, gives down its own time.
    const bool followsUp = down.IsTimeDefault() && down.IsDelayDefault() && down.GetTime() == up.GetTime() &&
                           down.GetDelay() == up.GetDelay();
    return !followsUp;
}

void PartTimingC::ClearSummary()
{
    m_longest = 0;
    for (TimingSlotC& slot : m_slots) {
        slot.SetHasDiscrete(false);
        slot.SetUsed(false);
        slot.SetLongest(0);
    }
}

void PartTimingC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "PartTimingC");
    if (!scope.Began())
        return;
    std::int32_t count = SLOT_COUNT;
    archive.SerializeInt(count);
    if (!ArchiveCountFits(archive, count, ArchiveElementBytes(archive, ARCHIVE_NUMBER_BYTES),
                          "PartTimingC: slot count beyond the data"))
        return;
    // Loading replaces count with the stored number: 3 fills the first three slots and leaves the
    // others as they were, while 7 reads two into throwaway slots. When storing it stays 5, so the
    // surplus branch is not reached.
    for (std::int32_t i = 0; i < count; ++i) {
        if (i < SLOT_COUNT) {
            m_slots[i].Serialize(archive);
        } else {
            // Slots this timing has no place for are read past, so that
            // what follows them is read from the right place also in memory
            // archives, which have no object markers to skip by.
            TimingSlotC surplus;
            surplus.Serialize(archive);
        }
    }
}
