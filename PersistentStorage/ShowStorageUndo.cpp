// Undo from the journal: every state ever journalled is still in the working
// data file and every record carries its undo step, so undoing back to a
// step removes each object changed at or after it and reloads it from its
// newest state journalled before it.

#include "PersistentStorage/ShowStorageC.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IPatchStorageC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DurableFile.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/FaderPagesC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

namespace {

// Undo writes this file and its data partner, and ApplyUndoFiles reads them under the same names.
// Both methods remove the pair before they finish, apart from Undo calls that make no files.
std::string UndoJournalName()
{
    return WorkingFileNames::InProgramFolder(WorkingFileNames::UNDO_JOURNAL);
}

std::string UndoDataName()
{
    return WorkingFileNames::InProgramFolder(WorkingFileNames::UNDO_DATA_FILE);
}

// Accepts a null list, so callers can pass the result of a getter or a failed lookup straight in.
void DeleteNumber(ShowObjectListC* list, double number)
{
    if (list != nullptr)
        list->DeleteRange(number, -1.0);
}

// The whole contents of a closed file, or null when it is missing or empty.
std::unique_ptr<unsigned char[]> ReadWholeFile(const std::string& name, std::uint32_t& size)
{
    // Set before the open, so a caller sees 0 bytes and not an old value when the file cannot be
    // opened.
    size = 0;
    TambFile file;
    if (!file.Open(name.c_str(), TambFile::OPEN_READ, false, nullptr))
        return nullptr;
    return file.ReadRegion(0, size);
}

} // namespace

// Takes one object back to its empty or default state, using only the type, number and second key
// of the record. Undo and ApplyUndoFiles call it for every touched object before they reload older
// states, so an object with no older state simply stays cleared. The caller holds the storage
// lock; the parked and manual kinds take the context lock inside it, and that order must be kept.
void ShowStorageC::UndoClear(const ShowLogEntry& record)
{
    if (m_root == nullptr)
        return;
    const double number = record.number;
    switch (record.type) {
    case OBJECT_TYPE_CUE: {
        CueListsC* lists = m_root->GetCueLists();
        // The second key of a cue is its cue list number. When the list is not there, the cue is
        // not either, and nothing is left to clear.
        CueListC* list = lists != nullptr ? lists->FindOrCreate(record.secondKey, false) : nullptr;
        if (list == nullptr)
            return;
        if (number != CueListC::NONE) {
            list->DeleteRange(number, -1.0);
            return;
        }
        // The base target (its own number -1.0) is never deleted: it goes
        // back to a new target's state, and the list's indexes are rebuilt
        // without its entries.
        const TargetC fresh;
        list->GetBaseTarget().Assign(&fresh);
        list->RebuildTrackIndex(nullptr, CueListC::NONE);
        list->RebuildTrackIndex(nullptr, CueListC::BASE_CUE);
        return;
    }
    case OBJECT_TYPE_GROUP:
        DeleteNumber(m_root->GetGroupList(), number);
        return;
    case OBJECT_TYPE_MACRO:
        DeleteNumber(m_root->GetMacroList(), number);
        return;
    case OBJECT_TYPE_PRESET:
        DeleteNumber(m_root->GetPresetList(), number);
        return;
    case OBJECT_TYPE_SUBMASTER:
        DeleteNumber(m_root->GetSubMasterList(), number);
        return;
    case OBJECT_TYPE_EFFECT:
        DeleteNumber(m_root->GetEffectList(), number);
        return;
    case OBJECT_TYPE_SNAPSHOT:
        DeleteNumber(m_root->GetSnapshotList(), number);
        return;
    case OBJECT_TYPE_CURVE:
        DeleteNumber(m_root->GetCurveList(), number);
        return;
    case OBJECT_TYPE_PALETTE: {
        PaletteListC* palettes = m_root->GetPaletteList();
        // The second key picks the palette kind; a kind that is not found gives null, which
        // DeleteNumber skips.
        DeleteNumber(palettes != nullptr ? palettes->FindOrCreate(record.secondKey, false) : nullptr, number);
        return;
    }
    // The patch exists once, so the number in the record plays no part and the whole object is
    // cleared. The same holds for the show properties, slider pages and system settings below.
    case OBJECT_TYPE_PATCH:
        if (IPatchStorageC* patch = m_root->GetPatchStorage())
            patch->Clear();
        return;
    case OBJECT_TYPE_SHOW_PROPERTY:
        if (IShowInformationC* information = m_root->GetShowInformation())
            information->Clear();
        return;
    case OBJECT_TYPE_SLIDER:
        if (FaderPagesC* pages = m_root->GetFaderPages())
            pages->LoadDefaults(0);
        return;
    case OBJECT_TYPE_SYSTEM_SETTING:
        if (SystemSettingsC* settings = m_root->GetSystemSettings())
            settings->Reset();
        return;
    case OBJECT_TYPE_SHOW_CONTROL:
        DeleteNumber(m_root->GetShowControlList(), number);
        return;
    case OBJECT_TYPE_FIXTURE:
        if (FixtureDescListC* library = m_root->GetFixtureLibrary())
            library->RemoveAllUserDescs();
        return;
    // These four kinds live in the runtime data, which is reached only under the context lock, so
    // they leave this switch and are handled together by the second one.
    case OBJECT_TYPE_PARK:
    case OBJECT_TYPE_SCALED_PARK:
    case OBJECT_TYPE_MANUAL:
    case OBJECT_TYPE_PARK_ADDRESS:
        break;
    default:
        return; // cue lists, palette lists, playbacks, users, faders, stage: nothing
    }

    // A missing accessor and a missing lock both end up as null here, so one check covers both and
    // m_ctxa can be used freely after it.
    TrackedMutexC* contextLock = m_ctxa != nullptr ? m_ctxa->GetLock() : nullptr;
    if (!VEK_ASSERT_TEXT(contextLock != nullptr, "ctxLock"))
        return;
    const char* label = record.type == OBJECT_TYPE_PARK           ? "ShowStorageC UndoClear (Parked)"
                        : record.type == OBJECT_TYPE_SCALED_PARK  ? "ShowStorageC UndoClear (Scaled Parked)"
                        : record.type == OBJECT_TYPE_MANUAL       ? "ShowStorageC UndoClear (Manual)"
                                                                  : "ShowStorageC UndoClear (Park Address)";
    ScopedTrackedLockC guard(contextLock, label);
    IRuntimeDataC* runtime = m_ctxa->GetRuntimeData(&guard);
    if (runtime == nullptr)
        return;
    switch (record.type) {
    case OBJECT_TYPE_PARK:
        if (ChannelLevelListC* levels = runtime->GetParkList())
            levels->Clear();
        break;
    case OBJECT_TYPE_SCALED_PARK:
        if (ChannelLevelListC* levels = runtime->GetScaledParkList())
            levels->Clear();
        break;
    case OBJECT_TYPE_MANUAL:
        if (ChannelLevelListC* manual = runtime->GetManualList()) {
            // The copy has to be made before Clear, because RegisterList is given the levels as
            // they were, not the emptied list.
            ChannelLevelListC previous(manual->GetKind(), manual->GetIndexMode());
            previous.AssignFrom(*manual);
            manual->Clear();
            runtime->RegisterList(&previous, 23, 1);
        }
        break;
    // Only park addresses get here, since the first switch lets just four kinds through and the
    // other three have their own case.
    default:
        if (ILevelStoreC* store = runtime->GetLevelStore())
            if (ShowObjectListC* addresses = store->GetParkedAddresses())
                addresses->Clear();
        break;
    }
}

// Works in two passes over the journal. The first collects each object changed at or after the
// step, the second finds the newest earlier state of those objects; between them the objects are
// cleared. With steps 3, 4, 5 and 6 in the journal, undoing to 5 clears what 5 and 6 changed and
// reloads it from 3 and 4. Returns the contents of the undo files when makeFiles is set and both
// could be written and read back, otherwise null, which therefore does not mean that nothing was
// undone.
std::unique_ptr<UndoFilesBlockC> ShowStorageC::Undo(std::int32_t step, bool makeFiles, std::int32_t force)
{
    // Step 0 names no command: nothing is undone (every record would count as
    // changed at or after it).
    if (step == 0 || !m_journal->IsOpen() || !m_dataFile->IsOpen())
        return nullptr;
    // Runs before the file size is taken and the journal is scanned, so anything it adds to either
    // is taken into account.
    ProcessNotifications(true, false, false);

    std::unique_ptr<UndoFilesBlockC> block;
    ScopedTrackedLockC lock(&m_lock, "Undo");
    const std::uint64_t dataSize = m_dataFile->GetFileSize();
    // Steps are compared as unsigned, so a counter that has run past INT32_MAX into negative
    // values still sorts after the earlier steps.
    const auto at = static_cast<std::uint32_t>(step);

    // Every object changed at or after the step.
    m_touched.clear();
    ShowLogEntry record;
    m_journal->SeekToFirstEntry();
    while (m_journal->ReadEntry(record)) {
        // The set holds one key per object, so an object changed three times since the step is
        // cleared only once. Unusable records are left out because their fields cannot be relied
        // on to name an object.
        if (static_cast<std::uint32_t>(record.undoStep) >= at
            && ShowStorageIndexC::CheckRecord(record, dataSize) == nullptr)
            m_touched.insert(ChangeKey(record.number, record.secondKey, record.type));
    }

    if (!m_touched.empty()) {
        std::unique_ptr<ShowLogFileC> undoJournal;
        std::unique_ptr<DataFileC> undoData;
        // A file that cannot be created only drops its own pointer. The undo of the show itself
        // goes on, but no block is returned.
        if (makeFiles) {
            undoJournal = std::make_unique<ShowLogFileC>(UndoJournalName());
            if (!undoJournal->Open(TambFile::OPEN_CREATE))
                undoJournal.reset();
            undoData = std::make_unique<DataFileC>(UndoDataName());
            undoData->SetContext(m_root, m_ctxa);
            if (!undoData->Open(TambFile::OPEN_CREATE, false))
                undoData.reset();
        }

        // All objects are cleared before any is reloaded. A deletion for each is also written to
        // the undo journal first, so an object with no earlier state is still named there and is
        // removed when the files are applied.
        for (std::uint64_t key : m_touched) {
            ShowLogEntry removed = RecordFromKey(key, PendingValue {});
            UndoClear(removed);
            if (undoJournal) {
                removed.offset = -1;
                removed.size = 0;
                undoJournal->WriteEntry(removed);
            }
        }

        // The newest state of each before the step.
        bool applied = false;
        m_journal->SeekToFirstEntry();
        // Stops at the first record of the step or later, which relies on steps never decreasing
        // along the journal. The first pass has no such stop and reads to the end.
        while (m_journal->ReadEntry(record) && static_cast<std::uint32_t>(record.undoStep) < at) {
            if (ShowStorageIndexC::CheckRecord(record, dataSize) != nullptr)
                continue;
            // Apply overwrites, so of two states from steps 2 and 4 the one from step 4 remains.
            // Objects that were not touched are passed over and keep their present state.
            if (m_touched.count(ChangeKey(record.number, record.secondKey, record.type)) != 0
                && m_index.Apply(record))
                applied = true;
        }
        if (applied) {
            // Storing is off only while the walk reloads objects; leaving between the two calls
            // would keep it off for good.
            m_dataFile->SetStoring(false);
            // The undo files are handed over as a pair or not at all, so states are never written
            // to one without the other.
            WalkIndex(1, *m_dataFile, undoJournal && undoData ? undoJournal.get() : nullptr,
                      undoJournal && undoData ? undoData.get() : nullptr, false);
            m_dataFile->SetStoring(true);
            m_force = force != 0;
        }
        // Emptied even when nothing was applied, because the next user of the index expects to
        // find no entries in it.
        m_index.Clear();

        if (undoJournal && undoData) {
            // Both files are closed before they are read back, since ReadWholeFile opens them
            // afresh by name.
            undoJournal->Close();
            undoData->Close();
            std::uint32_t journalSize = 0;
            std::uint32_t dataBytes = 0;
            std::unique_ptr<unsigned char[]> journalContents = ReadWholeFile(UndoJournalName(), journalSize);
            std::unique_ptr<unsigned char[]> dataContents = ReadWholeFile(UndoDataName(), dataBytes);
            if (journalContents && dataContents && journalSize > 0 && dataBytes > 0) {
                block = std::make_unique<UndoFilesBlockC>(journalContents.get(), journalSize, dataContents.get(),
                                                          dataBytes);
                if (!block->HasBlock())
                    block.reset();
            }
        }
        // Reached with an open file when only one of the two could be created; for a full pair
        // this is a second Close.
        if (undoJournal)
            undoJournal->Close();
        if (undoData)
            undoData->Close();
        // The files only carry the bytes into the block, so they go whether or not a block was
        // made.
        if (makeFiles) {
            Platform::RemoveFile(UndoJournalName());
            Platform::RemoveFile(UndoDataName());
        }
    }

    // The scans and reloads have moved both file positions. Without this the next write could land
    // on existing records instead of after them.
    m_journal->SeekToEnd();
    m_dataFile->SeekToEnd();
    m_touched.clear();
    return block;
}

// Replays the pair of files made by Undo: clears every object named in the undo journal, then
// loads the states the files hold. The storage lock is held from the scan to the end of the load,
// so the half-cleared show is not exposed to other holders of that lock.
void ShowStorageC::ApplyUndoFiles()
{
    {
        ShowLogFileC journal(UndoJournalName());
        DataFileC data(UndoDataName());
        data.SetContext(m_root, m_ctxa);
        // When the journal cannot be opened nothing is cleared, but the files are still removed
        // below.
        if (journal.Open(TambFile::OPEN_READ)) {
            ScopedTrackedLockC lock(&m_lock, "ApplyUndoFiles");
            std::set<std::uint64_t> touched;
            ShowLogEntry record;
            journal.SeekToFirstEntry();
            while (journal.ReadEntry(record)) {
                // UINT64_MAX lifts only the end-of-file limit, as the size of the data file is not
                // asked for here. Type, number, version word and negative size are still checked.
                if (ShowStorageIndexC::CheckRecord(record, UINT64_MAX) == nullptr)
                    touched.insert(ChangeKey(record.number, record.secondKey, record.type));
            }
            for (std::uint64_t key : touched)
                UndoClear(RecordFromKey(key, PendingValue {}));
            // Must follow the clearing loop, which would otherwise wipe the states just loaded.
            ProcessFiles(nullptr, journal, data, false, false, true);
        }
        journal.Close();
        data.Close();
    }
    // The inner block has ended by now, so both file objects are closed and destroyed before their
    // files are removed.
    Platform::RemoveFile(UndoJournalName());
    Platform::RemoveFile(UndoDataName());
}
