/*
 * Stores and loads two integer sets as two counts followed by the numbers themselves. Loading
 * empties both sets, checks the counts against the data and then fills the sets in turn.
 */
#include "ShowDataObjects/Objects/SnapshotNumberSetsC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Objects/SnapshotArchive.h"

namespace {

constexpr unsigned char NUMBER_SETS_VERSION = 0;
constexpr std::uint32_t MIN_INT_BYTES = 8;

// Reads up to count ints into the set; false when the data ended first.
bool LoadInts(TambFile& archive, std::uint32_t count, std::set<std::int32_t>& into)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t value = 0;
        const std::uint32_t before = archive.GetPosition();
        archive.SerializeInt(value);
        if (archive.GetPosition() == before)
            return false;
        // A number stored twice ends up in the set once, so the set can be smaller than its count.
        into.insert(value);
    }
    return true;
}

} // namespace

void SnapshotNumberSetsC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, NUMBER_SETS_VERSION, "SnapshotNumberSetsC");
    if (!scope.Began())
        return;
    std::uint32_t firstCount = static_cast<std::uint32_t>(first.size());
    std::uint32_t secondCount = static_cast<std::uint32_t>(second.size());
    archive.SerializeUInt(firstCount).SerializeUInt(secondCount);
    if (archive.IsStoring()) {
        for (std::int32_t value : first)
            archive.StoreInt(value);
        for (std::int32_t value : second)
            archive.StoreInt(value);
        return;
    }
    Clear();
    // Added in 64 bits, because two counts of 3,000,000,000 would wrap to 1,705,032,704 in 32 bits
    // and be checked as that.
    const std::int64_t total = std::int64_t{firstCount} + secondCount;
    if (!ArchiveCountFits(archive, total, MIN_INT_BYTES, "SnapshotNumberSetsC: counts beyond the data"))
        return;
    // The second set's numbers follow the first's without a divider, so they are read only after
    // the first set came in whole.
    if (LoadInts(archive, firstCount, first))
        LoadInts(archive, secondCount, second);
}
