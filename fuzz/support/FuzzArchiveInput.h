#pragma once
// The archive fuzz targets' way into the archive stream: the input bytes are
// either the fields of an archive opened in memory with a version the input
// chose, or a whole file (version word first) read through the target's
// input file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Archive/TambFile.h"
#include "fuzz/support/FuzzEnvironment.h"

namespace FuzzSupport {

// Opens archive on the bytes. False when the memory form refuses them (the
// input is not worth a run); a file that will not open fails the target.
inline bool OpenInputArchive(TambFile& archive, const std::uint8_t* data, std::size_t size, bool memory,
                             std::int32_t memoryVersion, FuzzMemoryFileC& file, const char* target)
{
    if (memory)
        return archive.OpenMemoryForRead(data, static_cast<std::uint32_t>(size), false, &memoryVersion);
    if (!file.Replace(data, size))
        std::abort();
    FuzzCheck(archive.Open(file.Path().c_str(), TambFile::OPEN_READ, false, nullptr), target, "open input");
    return true;
}

} // namespace FuzzSupport
