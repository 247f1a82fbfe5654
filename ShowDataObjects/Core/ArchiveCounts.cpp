#include "ShowDataObjects/Core/ArchiveCounts.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"

bool ArchiveCountFits(TambFile& archive, std::int32_t count, std::uint32_t minBytesEach, const char* what)
{
    if (archive.IsStoring())
        return true;
    if (!VEK_ASSERT_TEXT(count >= 0, what))
        return false;
    const std::uint64_t remaining = archive.GetBytesLeft();
    const std::uint64_t needed = static_cast<std::uint64_t>(count) * minBytesEach;
    return VEK_ASSERT_TEXT(needed <= remaining, what);
}
