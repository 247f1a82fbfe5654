#include "ShowDataObjects/Core/ArchiveCounts.h"

#include "Archive/TambFile.h"

#include <limits>

bool ArchiveCountFits(TambFile& archive, std::int64_t count, std::uint64_t minBytesEach, const char* what)
{
    if (archive.IsStoring())
        return true;
    if (count >= 0) {
        const auto items = static_cast<std::uint64_t>(count);
        if (minBytesEach == 0 || items == 0)
            return true;
        // The bytes the items need at least; a product too large for 64 bits
        // is more than any archive holds.
        if (items <= std::numeric_limits<std::uint64_t>::max() / minBytesEach
            && archive.HasBytesLeft(items * minBytesEach))
            return true;
    }
    archive.StopAtBadData(what);
    return false;
}
