#pragma once
// What the console's working files need of the file system to survive a
// crash or a power cut: flushing a file and its folder entry to the disk
// (FlushFileBuffers and a write-through move on the original platform), an
// atomic replace of one file by another, a second name for a file, and
// removal. The calls go through the file-system layer in use
// (Platform/FileSystem.h). Every path is a Windows path or a relative one, mapped through
// MapDrivePath. No state; any thread.

#include <string>
#include <string_view>

namespace Platform {

// Writes the file's data and size to the disk. False when it cannot be
// opened or synced.
bool SyncFile(const std::string& windowsPath);

// Writes the folder that holds the file (its entries: renames, new and
// removed names) to the disk.
bool SyncParentFolder(const std::string& windowsPath);

// Renames from to to in one step, replacing an existing to: a reader sees
// either the old or the new file under to, never none.
bool ReplaceFile(const std::string& from, const std::string& to);

// Gives the file from the second name to (which must not exist); both names
// then name the same data.
bool LinkFile(const std::string& from, const std::string& to);

// Copies the file to the new name to (which must not exist) and writes the
// copy to the disk; a failed copy is removed.
bool CopyFileDurably(const std::string& from, const std::string& to);

// LinkFile, or, on media without hard links, CopyFileDurably.
bool LinkOrCopyFile(const std::string& from, const std::string& to);

// Writes the text as a new file under the name and syncs it. Whatever had
// the name before is removed first, so that a pipe or a link left there can
// neither block the write nor send it elsewhere. False on failure, with
// errno from the call that failed and nothing left under the name.
bool WriteNewFile(const std::string& windowsPath, std::string_view text);

// Puts the text in the file's place in one step: WriteNewFile to the name
// with ".tmp" added, ReplaceFile, SyncParentFolder. A reader sees the old or
// the new text, never a part. False on failure (errno from the call that
// failed), the file unchanged.
bool ReplaceFileText(const std::string& windowsPath, std::string_view text);

// True when the name exists (as a regular file).
bool FileExists(const std::string& windowsPath);

// Removes the name; true when it is gone afterwards (also when it never
// existed).
bool RemoveFile(const std::string& windowsPath);

} // namespace Platform
