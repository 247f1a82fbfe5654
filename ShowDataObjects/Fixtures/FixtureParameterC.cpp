/*
 * Holds a parameter's functions and output offsets together: SetOffsets stores the offsets and
 * writes their number into every slot of the functions. CopyFrom relies on this, while Serialize
 * passes on master type, functions and offsets in that order.
 */
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"

#include <utility>

#include "ShowDataObjects/Core/ArchiveRecordList.h"

FixtureParameterC::~FixtureParameterC() = default;

bool FixtureParameterC::FindEntry(std::uint32_t type) const
{
    for (const FixtureFunctionC& function : m_functions.Functions()) {
        if (function.m_parameterType == type)
            return true;
    }
    return false;
}

bool FixtureParameterC::HasOffset(std::int32_t value) const
{
    for (const OffsetEntryC& entry : m_offsets) {
        if (entry.m_offset == value)
            return true;
    }
    return false;
}

// Slot counts stay as they were; only SetOffsets rewrites them.
void FixtureParameterC::AddOffset(std::int32_t value)
{
    m_offsets.emplace_back(value);
}

void FixtureParameterC::SetOffsets(const std::vector<OffsetEntryC>& offsets)
{
    if (&offsets != &m_offsets)
        m_offsets = offsets;
    // Passes the member itself, so the address test in the other overload skips a self-move that
    // could empty the list.
    SetOffsets(std::move(m_offsets));
}

void FixtureParameterC::SetOffsets(std::vector<OffsetEntryC>&& offsets)
{
    if (&offsets != &m_offsets)
        m_offsets = std::move(offsets);
    // Three offsets give each slot a count of 3; an empty list gives 1.
    const std::uint32_t count = m_offsets.empty() ? 1u : static_cast<std::uint32_t>(m_offsets.size());
    for (std::size_t f = 0; f < m_functions.Count(); ++f) {
        for (SlotGroupC& group : m_functions.At(f).m_slotGroups) {
            for (FixtureSlotC& slot : group.m_slots)
                slot.m_offsetCount = count;
        }
    }
}

void FixtureParameterC::CopyFrom(const FixtureParameterC& other)
{
    if (this == &other)
        return;
    // Functions come first because SetOffsets writes the count into the slots present when it
    // runs.
    m_functions.Assign(other.m_functions);
    SetOffsets(other.m_offsets);
    m_masterType = other.m_masterType;
}

bool FixtureParameterC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "FixtureParameterC");
    if (!scope.Began())
        return false;
    archive.SerializeUInt(m_masterType);
    m_functions.Serialize(archive);
    SerializeRecordList(archive, m_offsets, "FixtureParameterC offsets", ARCHIVE_NUMBER_BYTES);
    return true;
}
