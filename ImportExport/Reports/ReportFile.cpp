/*
 * Syncs the data before the rename, since a crash could otherwise leave the final name on a file
 * without its contents.
 */
#include "ImportExport/Reports/ReportFile.h"

#include "Platform/DurableFile.h"

namespace ReportFile {

bool Commit(const std::string& temporary, const std::string& path)
{
    if (!Platform::SyncFile(temporary) || !Platform::ReplaceFile(temporary, path)) {
        Platform::RemoveFile(temporary);
        return false;
    }
    Platform::SyncParentFolder(path);
    return true;
}

} // namespace ReportFile
