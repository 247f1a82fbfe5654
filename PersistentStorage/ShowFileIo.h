#pragma once
// Whole-file reads and writes of the show file and its temporary pair.
// Paths are already mapped to this machine (Platform::MapDrivePath).
// No shared state; any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ShowFileIo {

struct ByteRange {
    const std::uint8_t* data;
    std::size_t size;
};

enum class ReadStatus {
    OK,
    OPEN_FAILED, // missing, not a regular file, or not readable
    READ_FAILED, // fewer bytes than the file's size could be read
    TOO_LARGE,   // larger than the caller's limit, or no memory for it
};

// Reads the whole regular file into a new buffer (null for an empty file).
ReadStatus ReadWholeFile(const std::string& mappedPath, std::uint64_t limit, std::unique_ptr<std::uint8_t[]>& data,
                         std::size_t& size);

// Creates or empties the file and writes the parts one after another. False
// when it cannot be opened or a write is short (the file may then hold part
// of the data; the caller removes it).
bool WriteWholeFile(const std::string& mappedPath, std::span<const ByteRange> parts);

// Replaces the file with the parts so that at every moment the path holds
// either the old file whole or the new one whole: the parts go to a new
// file in the same folder, which is flushed to the disk and then renamed
// over the path. On any failure the new file is removed, the old one is left
// as it was, and the result is false. A new file takes the old one's
// permission bits (0644 when there was none).
bool ReplaceFileAtomically(const std::string& mappedPath, std::span<const ByteRange> parts);

// Removes the file; true when it is gone afterwards.
bool RemoveFile(const std::string& mappedPath);

} // namespace ShowFileIo
