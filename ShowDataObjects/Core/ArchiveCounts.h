#pragma once
// Checks of stored counts before a loader walks them.

#include <cstdint>

class TambFile;

// While loading: true when count items of at least minBytesEach bytes each
// can still lie in the archive (file or memory: the bytes left to read are
// the limit). A negative count never fits. A count that does not fit is
// logged with what. Always true while storing.
bool ArchiveCountFits(TambFile& archive, std::int32_t count, std::uint32_t minBytesEach, const char* what);
