#include "PersistentStorage/WorkingPairRecovery.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DurableFile.h"

#include "Platform/DrivePath.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WorkingPairRecovery {

namespace {

using StorageGeneration::Mark;
using StorageGeneration::State;

void Log(const std::string& text)
{
    AssertLog(text.c_str(), __FILE__, __LINE__);
}

// True when the journal holds no record after its generation marker, so
// that it names nothing in any data file. A journal that cannot be read as
// one (missing, or cut below its version word) names nothing either, but
// beside a data file with objects it lost what named them.
bool HoldsNoRecords(const std::string& journalName, const std::string& dataName)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(Platform::MapDrivePath(journalName), error);
    ShowLogFileC journal(journalName);
    if (error || size < TambFile::VERSION_WORD_SIZE || !journal.Open(TambFile::OPEN_READ))
        return !StorageGeneration::DataHoldsObjects(dataName);
    journal.SeekToFirstEntry();
    ShowLogEntry record;
    while (journal.ReadEntry(record)) {
        if (record.origin != ShowLogEntry::ORIGIN_GENERATION)
            return false;
    }
    return true;
}

// Puts the backup's file in place of name in one rename, through the
// temporary name (a save name).
bool PutBack(const std::string& backup, const std::string& temporary, const std::string& name)
{
    Platform::RemoveFile(temporary);
    return Platform::LinkOrCopyFile(backup, temporary) && Platform::ReplaceFile(temporary, name);
}

// The folder's entries to the disk; a failure is logged (the files are in
// place, but a power cut may still undo the repair).
void SyncFolder(const std::string& name)
{
    if (!Platform::SyncParentFolder(name))
        Log("Working files: the folder of " + name + " could not be written to the disk");
}

std::uint32_t GenerationOf(const Mark& mark)
{
    return mark.state == State::MARKED ? mark.generation : 0;
}

} // namespace

bool KeepAside(const std::string& name, std::time_t now, std::string* keptAs)
{
    if (keptAs != nullptr)
        keptAs->clear();
    if (!Platform::FileExists(name))
        return true;
    const std::string aside = WorkingFileNames::AsideName(name, now);
    std::string free = aside;
    for (int i = 1; Platform::FileExists(free) && i < 100; ++i)
        free = aside + "." + std::to_string(i);
    if (Platform::LinkOrCopyFile(name, free)) {
        if (keptAs != nullptr)
            *keptAs = free;
        return true;
    }
    const int error = errno;
    Log("Working files: " + name + " could not be kept aside");
    errno = error;
    return false;
}

std::string CheckUsable(const std::string& journal, const std::string& data)
{
    const std::string mappedJournal = Platform::MapDrivePath(journal);
    const std::string::size_type slash = mappedJournal.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : mappedJournal.substr(0, slash));
    const auto failure = [](const std::string& where, int error, const char* what) {
        return where + ": " + std::strerror(error) + " (" + what + ")";
    };
    std::string probe = folder + "/.vek-probe-XXXXXX";
    const int probeFd = ::mkstemp(probe.data());
    if (probeFd < 0)
        return failure(folder, errno, "the folder of the working files cannot take new files");
    ::close(probeFd);
    ::unlink(probe.c_str());
    for (const std::string& name : {journal, data}) {
        const std::string mapped = Platform::MapDrivePath(name);
        struct stat info {};
        if (::lstat(mapped.c_str(), &info) != 0) {
            if (errno == ENOENT)
                continue;
            return failure(mapped, errno, "cannot be looked at");
        }
        if (!S_ISREG(info.st_mode))
            return mapped + ": not a regular file";
        const int fd = ::open(mapped.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return failure(mapped, errno, "cannot be read and written");
        ::close(fd);
    }
    return {};
}

Outcome Recover(const std::string& journal, const std::string& data, const std::string& saveJournal,
                const std::string& saveData)
{
    const Mark journalMark = StorageGeneration::ReadJournalMark(journal);
    const Mark dataMark = StorageGeneration::ReadDataMark(data);

    if (journalMark == dataMark) {
        Platform::RemoveFile(saveJournal);
        Platform::RemoveFile(saveData);
        return {GenerationOf(journalMark), false, 0, {}};
    }

    if (dataMark.state == State::MARKED && StorageGeneration::ReadJournalMark(saveJournal) == dataMark) {
        // The new data file is in place, its journal not yet: finish.
        if (Platform::ReplaceFile(saveJournal, journal)) {
            SyncFolder(journal);
            Platform::RemoveFile(saveData);
            const std::string notice = "an interrupted replacement of the working files " + journal + " was finished";
            Log("Working files: " + notice);
            return {dataMark.generation, false, 0, notice};
        }
    }

    if (HoldsNoRecords(journal, data)) {
        // Nothing to replay, whatever the data file holds.
        Platform::RemoveFile(saveJournal);
        Platform::RemoveFile(saveData);
        return {GenerationOf(journalMark), false, 0, {}};
    }

    // Nothing below may remove or replace the torn files before their aside
    // names are on the disk.
    const std::time_t now = std::time(nullptr);
    std::string journalAside;
    std::string dataAside;
    if (!KeepAside(data, now, &dataAside) || !KeepAside(journal, now, &journalAside)
        || !Platform::SyncParentFolder(journal)) {
        const int error = errno;
        const std::string notice = "the working files " + journal + " and " + data
            + " are damaged and could not be kept aside; they are left in place, not used";
        Log("Working files: " + notice);
        return {0, true, error, notice};
    }
    const std::string damaged = "the working files " + journal + " and " + data + " were damaged; kept aside as "
        + (journalAside.empty() ? std::string("(no journal)") : journalAside) + " and "
        + (dataAside.empty() ? std::string("(no data file)") : dataAside);
    Platform::RemoveFile(saveJournal);
    Platform::RemoveFile(saveData);

    const std::string backupJournal = WorkingFileNames::BackupName(journal);
    const std::string backupData = WorkingFileNames::BackupName(data);
    const Mark backupJournalMark = StorageGeneration::ReadJournalMark(backupJournal);
    if (backupJournalMark.state != State::MISSING && backupJournalMark == StorageGeneration::ReadDataMark(backupData)
        && Platform::LinkOrCopyFile(backupJournal, saveJournal)) {
        // With the backup's journal under the save name, a data file of its
        // generation in place is a replacement the next start finishes.
        if (PutBack(backupData, saveData, data) && Platform::ReplaceFile(saveJournal, journal)) {
            SyncFolder(journal);
            const std::string notice = damaged + "; the show was recovered from the backup pair (changes since it "
                                                 "was made are lost)";
            Log("Working files: " + notice);
            return {GenerationOf(backupJournalMark), false, 0, notice};
        }
        Platform::RemoveFile(saveJournal);
        Platform::RemoveFile(saveData);
    }
    Platform::RemoveFile(data);
    Platform::RemoveFile(journal);
    SyncFolder(journal);
    const std::string notice = damaged + "; no backup pair matched, the show starts empty";
    Log("Working files: " + notice);
    return {0, false, 0, notice};
}

} // namespace WorkingPairRecovery
