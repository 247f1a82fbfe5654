/*
 * Carries a command step to and from an archive with one routine for both directions, wrapping
 * each pair in a record so that the shared list helper can handle it.
 */
#include "ShowDataObjects/Fixtures/CommandStepC.h"

#include "ShowDataObjects/Core/ArchiveRecordList.h"

namespace {

class PairRecord {
public:
    bool Serialize(TambFile& archive)
    {
        ArchiveObjectScope scope(archive, 0, "CommandStepC pair");
        if (!scope.Began())
            return false;
        // The casts wrap modulo 2^32 both ways, so a value of -2 travels as 4294967294 and comes
        // back as -2.
        std::uint32_t type = static_cast<std::uint32_t>(m_pair.first);
        std::uint32_t value = static_cast<std::uint32_t>(m_pair.second);
        archive.SerializeUInt(type).SerializeUInt(value);
        m_pair.first = static_cast<std::int32_t>(type);
        m_pair.second = static_cast<std::int32_t>(value);
        return true;
    }
    CommandStepC::Pair m_pair{0, 0};
};

} // namespace

bool CommandStepC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "CommandStepC");
    if (!scope.Began())
        return false;
    archive.SerializeUInt(m_number);
    std::vector<PairRecord> records;
    if (archive.IsStoring()) {
        for (const Pair& pair : m_pairs) {
            PairRecord record;
            record.m_pair = pair;
            records.push_back(record);
        }
    }
    SerializeRecordList(archive, records, "CommandStepC pairs", ARCHIVE_NUMBER_BYTES);
    if (!archive.IsStoring()) {
        // Loading replaces the old pairs instead of adding to them.
        m_pairs.clear();
        for (const PairRecord& record : records)
            m_pairs.push_back(record.m_pair);
    }
    return true;
}
