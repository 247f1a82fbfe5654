#pragma once
// Lists one folder of the show folder for a remote directory request.
//
// The path names come from another console: each must be a plain folder
// name (not empty, not "." or "..", without "/", "\" or ":"), and the folder
// they lead to, with links resolved, must lie inside the show folder;
// anything else is refused with a reason for the log. A folder that does not
// exist gives no listing either (no reply is sent).
//
// The listing holds the "*.zod" files (extension in any case) and every
// folder, without "." and "..", folders first, each group sorted by name
// without regard to case. Thread-safe (reads the file system only).

#include "Console/Core/RemoteDirRecord.h"

#include <memory>
#include <string>
#include <vector>

// showFolder: the show folder on this machine. Returns the reply record
// (path copied from the request), or null with refusal set when a name was
// refused and left empty when a folder is missing.
std::unique_ptr<RemoteDirRecord> ListShowFolder(const std::string& showFolder, const RemoteDirEntry* path,
                                                std::string& refusal);

// Whether a name received from another console is a plain name that stays
// in its folder (no separators, drive, "." or "..").
bool IsPlainRemoteName(const char* name);

// The Windows path of a show file named by another console relative to the
// show folder (archive: the folder with its trailing separator). The name's
// parts, split at "/" or "\", must each be plain and the last end in ".zod";
// the mapped result must stay inside the show folder. False with refusal
// set otherwise. The operator's file commands use the same rule for their
// names, with the extension of what they write (".asc", ".pdf").
bool ArchiveFileOf(const std::string& archive, const char* name, std::string& windowsPath, std::string& refusal,
                   const char* extension = ".zod");

// The path of a file the operator chose on a drive (a removable, network or
// optical drive the browser lists): path is absolute ("/media/stick/A.zod"),
// none of its parts is "." or "..", its last part is a plain name ending in
// the extension, and the file, with links resolved, lies below one of the
// drives' mount points (driveRoots; the machine's own root "/" never counts
// as a drive). resolved gets the path with links resolved. False with
// refusal set otherwise.
bool DriveFileOf(const std::vector<std::string>& driveRoots, const std::string& path, std::string& resolved,
                 std::string& refusal, const char* extension);
