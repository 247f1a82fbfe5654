#pragma once
// The check of a stored count before a loader walks it: one rule for every
// loader of the show objects.

#include <cstdint>

class TambFile;

// While loading: true when count items of at least minBytesEach bytes each
// can still lie in the archive (file or memory: the bytes left to read are
// the limit). A count that cannot (a negative one, or one that needs more
// bytes than are left) is bad data: the archive logs it with what and turns
// HasError() true, the loader stops and keeps what it has read, and no later
// loader takes the list's bytes as its own (TambFile::StopAtBadData: a memory
// archive passes over the rest of its data, a file the rest of the object
// being loaded). Always true while storing.
bool ArchiveCountFits(TambFile& archive, std::int64_t count, std::uint64_t minBytesEach, const char* what);
