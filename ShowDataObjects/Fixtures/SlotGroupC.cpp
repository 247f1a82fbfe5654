/*
 * Builds a group of slots and stores or loads it, conditions before slots. Loaded slots go through
 * AppendSlot, so their only-slot flag follows from the group's size.
 */
#include "ShowDataObjects/Fixtures/SlotGroupC.h"

#include <utility>

#include "ShowDataObjects/Core/ArchiveRecordList.h"

void SlotGroupC::AppendSlot(const FixtureSlotC& slot)
{
    // The copy is complete before the vector grows, so a slot of this same group may be passed.
    AppendSlot(FixtureSlotC(slot));
}

void SlotGroupC::AppendSlot(FixtureSlotC&& slot)
{
    m_slots.push_back(std::move(slot));
    // Every slot is updated because a second slot also changes the first one's flag from 1 to 0.
    const int only = m_slots.size() == 1 ? 1 : 0;
    for (FixtureSlotC& each : m_slots)
        each.m_onlySlot = only;
}

bool SlotGroupC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SlotGroupC");
    if (!scope.Began())
        return false;
    SerializeRecordList(archive, m_conditions, "SlotGroupC conditions", ARCHIVE_NUMBER_BYTES);
    std::vector<FixtureSlotC> loaded;
    if (archive.IsStoring()) {
        SerializeRecordList(archive, m_slots, "SlotGroupC slots", ARCHIVE_STRING_BYTES);
    } else {
        SerializeRecordList(archive, loaded, "SlotGroupC slots", ARCHIVE_STRING_BYTES);
        m_slots.clear();
        for (const FixtureSlotC& slot : loaded)
            AppendSlot(slot);
    }
    return true;
}
