#include "PersistentStorage/WorkingPairRecovery.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DurableFile.h"

#include <cerrno>
#include <ctime>

namespace WorkingPairRecovery {

namespace {

using StorageGeneration::Mark;
using StorageGeneration::State;

void Log(const std::string& text)
{
    AssertLog(text.c_str(), __FILE__, __LINE__);
}

// True when the journal holds no record after its generation marker, so
// that it names nothing in any data file.
bool HoldsNoRecords(const std::string& journalName)
{
    ShowLogFileC journal(journalName);
    if (!journal.Open(TambFile::OPEN_READ))
        return true;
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

Outcome Recover(const std::string& journal, const std::string& data, const std::string& saveJournal,
                const std::string& saveData)
{
    const Mark journalMark = StorageGeneration::ReadJournalMark(journal);
    const Mark dataMark = StorageGeneration::ReadDataMark(data);

    if (journalMark == dataMark) {
        Platform::RemoveFile(saveJournal);
        Platform::RemoveFile(saveData);
        return {GenerationOf(journalMark), false, 0};
    }

    if (dataMark.state == State::MARKED && StorageGeneration::ReadJournalMark(saveJournal) == dataMark) {
        // The new data file is in place, its journal not yet: finish.
        if (Platform::ReplaceFile(saveJournal, journal)) {
            SyncFolder(journal);
            Platform::RemoveFile(saveData);
            Log("Working files: an interrupted replacement of " + journal + " was finished");
            return {dataMark.generation, false, 0};
        }
    }

    if (HoldsNoRecords(journal)) {
        // Nothing to replay, whatever the data file holds.
        Platform::RemoveFile(saveJournal);
        Platform::RemoveFile(saveData);
        return {GenerationOf(journalMark), false, 0};
    }

    // Nothing below may remove or replace the torn files before their aside
    // names are on the disk.
    const std::time_t now = std::time(nullptr);
    if (!KeepAside(data, now) || !KeepAside(journal, now) || !Platform::SyncParentFolder(journal)) {
        const int error = errno;
        Log("Working files: " + journal + " and its data file did not match and could not be kept aside; "
            "left in place, not used");
        return {0, true, error};
    }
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
            Log("Working files: " + journal + " and its data file did not match; kept aside, the backup pair is used");
            return {GenerationOf(backupJournalMark), false, 0};
        }
        Platform::RemoveFile(saveJournal);
        Platform::RemoveFile(saveData);
    }
    Platform::RemoveFile(data);
    Platform::RemoveFile(journal);
    SyncFolder(journal);
    Log("Working files: " + journal + " and its data file did not match and no backup matched; kept aside, "
        "the show starts empty");
    return {};
}

} // namespace WorkingPairRecovery
