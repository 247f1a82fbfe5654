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

// A new uninitialised buffer of `size` bytes for a whole working file or its
// packed form; null when there is no memory. A buffer of many megabytes is a
// fresh mapping of the heap each time (too large to be kept for reuse), and
// faulting it in page by page costs more than filling it: the kernel is
// asked to back it with huge pages where it can.
std::unique_ptr<std::uint8_t[]> NewLargeBuffer(std::size_t size);

// Reads the whole regular file into a new buffer (NewLargeBuffer; null for
// an empty file).
ReadStatus ReadWholeFile(const std::string& mappedPath, std::uint64_t limit, std::unique_ptr<std::uint8_t[]>& data,
                         std::size_t& size);

// Creates or empties the file and writes the parts one after another. False
// when it cannot be opened or a write is short (the file may then hold part
// of the data; the caller removes it).
bool WriteWholeFile(const std::string& mappedPath, std::span<const ByteRange> parts);

// The step at which ReplaceFileAtomically stopped.
enum class WriteStatus {
    OK,
    CREATE_FAILED,      // no new file could be made beside the old one
    WRITE_FAILED,       // the parts could not all be written
    SYNC_FAILED,        // the new file could not be written to the disk
    RENAME_FAILED,      // the new file could not replace the old one
    FOLDER_SYNC_FAILED, // the new name could not be written to the disk
};
// A plain text for the operator, e.g. "the new file could not be written to
// the disk".
const char* WriteStatusText(WriteStatus status);

// Replaces the file with the parts so that at every moment the path holds
// either the old file whole or the new one whole: the parts go to a new
// hidden file ".NAME.XXXXXX" in the same folder, which is flushed to the
// disk, renamed over the path, and the folder flushed. On a failure before
// the rename the new file is removed and the old one is left as it was;
// FOLDER_SYNC_FAILED means the new file is in place but a power cut may
// still bring back the old one. A new file takes the old one's permission
// bits (0644 when there was none). Hidden files of that pattern that a save
// cut short left in the folder (a minute old or more) are removed first.
WriteStatus ReplaceFileAtomically(const std::string& mappedPath, std::span<const ByteRange> parts);

// True for the names ReplaceFileAtomically gives its show files'
// temporaries (".NAME.zod.XXXXXX").
bool IsTemporaryShowFileName(const std::string& name);
// Removes the stale temporaries (see ReplaceFileAtomically) of the folder.
void RemoveStaleTemporaryFiles(const std::string& folder);
// Removes every such temporary in the folder and the folders below it,
// whatever its age (links are not followed): at start-up, when no save of
// this console runs.
void RemoveTemporaryFilesBelow(const std::string& folder);

// Removes the file; true when it is gone afterwards.
bool RemoveFile(const std::string& mappedPath);

} // namespace ShowFileIo
