#include "ShowDataObjects/Core/ArchiveCounts.h"

#include "Archive/TambFile.h"

bool ArchiveCountFits(TambFile& archive, std::int64_t count, std::uint64_t minBytesEach, const char* what)
{
    if (archive.IsStoring())
        return true;
    if (count >= 0) {
        const auto items = static_cast<std::uint64_t>(count);
        if (minBytesEach == 0 || items <= archive.GetBytesLeft() / minBytesEach)
            return true;
    }
    archive.StopAtBadData(what);
    return false;
}
