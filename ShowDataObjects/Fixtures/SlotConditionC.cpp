/*
 * Tests a value against inclusive ranges and stores or loads them with their parameter type. A
 * range is a plain pair without a Serialize method, so the ranges pass through the archive wrapped
 * in RangeRecord.
 */
#include "ShowDataObjects/Fixtures/SlotConditionC.h"

#include "ShowDataObjects/Core/ArchiveRecordList.h"

namespace {

// One range as an archive object.
class RangeRecord {
public:
    bool Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 0, "SlotConditionC range");
        if (!scope.Began())
            return false;
        archive.SerializeInt(m_range.first).SerializeInt(m_range.second);
        return true;
    }
    SlotConditionC::Range m_range{0, 255};
};

} // namespace

bool SlotConditionC::Contains(std::int32_t value) const
{
    // Ranges may overlap and stand in any order. One whose low is above its high matches nothing,
    // and an empty list gives false.
    for (const Range& range : m_ranges) {
        if (range.first <= value && value <= range.second)
            return true;
    }
    return false;
}

bool SlotConditionC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SlotConditionC");
    if (!scope.Began())
        return false;
    archive.SerializeUInt(m_parameterType);
    std::vector<RangeRecord> records;
    if (archive.IsStoring()) {
        for (const Range& range : m_ranges) {
            RangeRecord record;
            record.m_range = range;
            records.push_back(record);
        }
    }
    SerializeRecordList(archive, records, "SlotConditionC ranges", ARCHIVE_NUMBER_BYTES);
    // Only a load replaces the ranges; storing leaves them as they are.
    if (!archive.IsStoring()) {
        m_ranges.clear();
        for (const RangeRecord& record : records)
            m_ranges.push_back(record.m_range);
    }
    return true;
}
