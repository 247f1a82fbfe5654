/*
 * Moves single objects between the show and an archive file, in the direction the archive is set
 * to. Records pass through Process, which branches to the show data or, under the context lock, to
 * the run-time state; ProcessEntry leads there for storing and ProcessAt for loading, after a
 * check of the object's markers. Loaded cues just note their list, whose indexes are rebuilt on
 * request, at Close or when SetContext brings another root. m_atEnd spares seeks while objects are
 * appended, so code that moves the position has to clear it.
 */
#include "PersistentStorage/DataFileC.h"

#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IPatchStorageC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DurableFile.h"
#include "ShowDataObjects/ChannelData/IFaderPotSetC.h"
#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TObjectType.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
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

#include <cstdio>
#include <cstring>

namespace {

// Finds the element of a numbered list (created when asked, never with
// auto-fill: a replay makes exactly the numbers that were journalled) and
// hands it the archive.
template <class ListT>
bool SerializeElement(ListT* list, double number, bool create, TambFile& archive)
{
    if (list == nullptr)
        return false;
    auto* element = list->FindOrCreate(number, create, nullptr, true);
    if (element == nullptr)
        return false;
    // The archive knows its direction, so this one call both stores and loads; create matters only
    // for finding the element.
    element->Serialize(archive);
    return true;
}

// Names the holder of the context lock by the kind of record being processed; ProcessRunTime
// passes the label to its lock guard.
const char* RunTimeLockLabel(int type)
{
    switch (type) {
    case OBJECT_TYPE_PARK:
        return "DataFileC ProcessPark";
    case OBJECT_TYPE_SCALED_PARK:
        return "DataFileC ProcessScaledPark";
    case OBJECT_TYPE_MANUAL:
        return "DataFileC ProcessManual";
    case OBJECT_TYPE_PLAYBACK:
        return "DataFileC ProcessPlayback";
    case OBJECT_TYPE_PLAYBACK_LEVEL:
        return "DataFileC ProcessPlaybackLevels";
    case OBJECT_TYPE_USER:
        return "DataFileC ProcessUser";
    case OBJECT_TYPE_SUBMASTER_FADER:
        return "DataFileC ProcessSubPot";
    case OBJECT_TYPE_GRANDMASTER_FADER:
        return "DataFileC ProcessGrandPot";
    case OBJECT_TYPE_STAGE:
        return "DataFileC ProcessStage";
    case OBJECT_TYPE_PARK_ADDRESS:
        return "DataFileC ProcessParkAddress";
    default:
        return "DataFileC";
    }
}

} // namespace

bool DataFileC::IsRunTimeType(int type)
{
    // The two ranges rest on the order of the OBJECT_TYPE values. A kind added inside one of them
    // goes to ProcessRunTime, and one added outside goes to ProcessShowObject.
    return (type >= OBJECT_TYPE_PARK && type <= OBJECT_TYPE_USER)
        || (type >= OBJECT_TYPE_SUBMASTER_FADER && type <= OBJECT_TYPE_STAGE) || type == OBJECT_TYPE_PARK_ADDRESS;
}

DataFileC::DataFileC(bool multiConsole)
    : DataFileC(WorkingFileNames::InProgramFolder(multiConsole ? WorkingFileNames::MULTI_CONSOLE_DATA_FILE
                                                               : WorkingFileNames::DATA_FILE))
{
}

DataFileC::DataFileC(const std::string& name)
    : m_name(name)
{
}

DataFileC::~DataFileC()
{
    Close();
}

void DataFileC::SetContext(IShowStorageRootC* root, IContextAccessorC* context)
{
    // This must come before m_root is assigned, because the rebuild looks the noted numbers up
    // through m_root. A change of the context accessor alone does not start it.
    if (root != m_root)
        RebuildReplayedCueIndexes(); // in the show they were loaded into
    m_root = root;
    m_ctxa = context;
}

bool DataFileC::Open(int mode, bool runState)
{
    if (!VEK_ASSERT_TEXT(!m_file, "!m_file"))
        return true;
    // The archive is opened in a local pointer and moved to m_file only on success, so after a
    // failed open the object still counts as closed.
    auto file = std::make_unique<TambFile>();
    const std::int32_t version = CURRENT_VERSION;
    if (!file->Open(m_name.c_str(), mode, runState, &version))
        return false;
    m_file = std::move(file);
    // Where the position lies after opening is not assumed; the first SeekToEnd asks the file.
    m_atEnd = false;
    return true;
}

void DataFileC::Close()
{
    // Runs even when no file is open, since the noted lists belong to the show and not to the
    // archive. As the destructor comes through here too, the root must still be alive then if any
    // list is noted.
    RebuildReplayedCueIndexes();
    if (m_file) {
        m_file->Close();
        m_file.reset();
    }
}

std::uint64_t DataFileC::GetFileSize()
{
    return m_file ? m_file->GetFileSize() : 0;
}

bool DataFileC::WriteBytes(const void* bytes, std::uint32_t n)
{
    if (!m_file)
        return false;
    const bool written = m_file->WriteBytes(bytes, n);
    // A write at the known end leaves the position at the new end. A write elsewhere proves
    // nothing about the end, and after a failed one the position is no longer relied on.
    m_atEnd = m_atEnd && written;
    return written;
}

std::unique_ptr<unsigned char[]> DataFileC::ReadRegion(std::uint32_t offset, std::uint32_t& size)
{
    if (!m_file)
        return nullptr;
    return m_file->ReadRegion(offset, size);
}

void DataFileC::SetStoring(bool storing)
{
    if (m_file)
        m_file->SetStoring(storing);
    m_atEnd = false;
}

bool DataFileC::SeekToEnd()
{
    if (!m_file)
        return false;
    // Appending keeps the position at the end; only asked of the file when
    // something else moved it.
    if (!m_atEnd)
        m_atEnd = m_file->SeekToEnd();
    // A failed seek leaves the flag false, so the next call tries again.
    return m_atEnd;
}

std::uint32_t DataFileC::GetPosition() const
{
    return m_file ? m_file->GetPosition() : 0;
}

void DataFileC::RebuildReplayedCueIndexes()
{
    if (m_replayedCueLists.empty())
        return;
    // Without a root no list is found, but the notes are still cleared below, so that their
    // numbers are not applied to another show later.
    CueListsC* lists = m_root != nullptr ? m_root->GetCueLists() : nullptr;
    for (std::int32_t number : m_replayedCueLists) {
        // Looked up without creating: a list deleted since the replay must not come back as an
        // empty one.
        CueListC* list = lists != nullptr ? lists->FindOrCreate(number, false) : nullptr;
        if (list == nullptr)
            continue;
        // Every cue's moves and effects, then the base target's (the whole
        // rebuild clears its keys too).
        list->RebuildTrackIndex(nullptr, CueListC::NONE);
        list->RebuildTrackIndex(nullptr, CueListC::BASE_CUE);
    }
    m_replayedCueLists.clear();
}

bool DataFileC::HasError() const
{
    return m_file && m_file->HasError();
}

void DataFileC::ClearError()
{
    if (m_file)
        m_file->ClearError();
}

bool DataFileC::Sync()
{
    return m_file && m_file->Sync();
}

void DataFileC::SetGatherObjects(bool gather)
{
    if (m_file)
        m_file->SetGatherObjects(gather);
}

void DataFileC::SetWriteBehind(bool on)
{
    if (m_file)
        m_file->SetWriteBehind(on);
}

bool DataFileC::Flush()
{
    // A closed file has nothing waiting to be written, so this counts as success, whereas Sync
    // reports false for it.
    return !m_file || m_file->Flush();
}

int DataFileC::LastError() const
{
    return m_file ? m_file->LastError() : 0;
}

bool DataFileC::ProcessEntry(const ShowLogEntry& entry)
{
    const bool atEnd = m_atEnd;
    const bool stored = Process(entry, false);
    // The end stays known only if it was known before, the archive is storing and no error is set;
    // a load leaves the position behind the object it read. Since an error stays until it is
    // cleared, each SeekToEnd asks the file again meanwhile.
    m_atEnd = atEnd && m_file && m_file->IsStoring() && !m_file->HasError();
    return stored;
}

// Needs an open file, as m_file is used unchecked; ProcessAt tests for it first. The position is
// left at one of the markers, so a caller that wants to read the object must seek back to its
// start.
bool DataFileC::HoldsObjectAt(std::uint32_t offset, std::int32_t size)
{
    m_atEnd = false;
    const std::size_t marker = TambFile::MARKER_LENGTH;
    if (!m_file->Seek(offset, TambFile::SEEK_FROM_BEGIN))
        return false;
    const unsigned char* start = m_file->Peek(static_cast<std::uint32_t>(marker));
    if (start == nullptr || std::memcmp(start, TambFile::OBJECT_START_MARKER, marker) != 0)
        return false;
    if (size <= 0)
        return true; // journals before version 2 give no size
    // The size covers both markers, so anything shorter than two of them cannot be a whole object.
    // The sum is made in 64 bits so that a large offset plus the size does not wrap. For an object
    // of size 100 at offset 1000, the end marker is expected to start at 1100 less the marker
    // length.
    if (static_cast<std::uint32_t>(size) < 2 * marker
        || !m_file->Seek(std::int64_t{offset} + size - static_cast<std::int64_t>(marker), TambFile::SEEK_FROM_BEGIN))
        return false;
    const unsigned char* end = m_file->Peek(static_cast<std::uint32_t>(marker));
    return end != nullptr && std::memcmp(end, TambFile::OBJECT_END_MARKER, marker) == 0;
}

bool DataFileC::ProcessAt(const ShowLogEntry& entry)
{
    // Tested before the file is, so a record without a stored state succeeds even while the file
    // is closed.
    if (entry.offset < 0)
        return true;
    if (!m_file)
        return false;
    if (!HoldsObjectAt(static_cast<std::uint32_t>(entry.offset), entry.size)) {
        char line[200];
        // snprintf bounds the message to the buffer, so a very long file name cuts it short.
        std::snprintf(line, sizeof line, "Data file %s: no object at offset %d size %d (type %d number %.1f); not loaded",
                      m_name.c_str(), entry.offset, entry.size, entry.type, entry.number);
        AssertLog(line, __FILE__, __LINE__);
        return false;
    }
    // The check above moved the position, possibly to the end marker, so it has to go back to the
    // start marker before the object is read.
    m_file->Seek(entry.offset, TambFile::SEEK_FROM_BEGIN);
    // The true only allows missing objects to be created; it does not turn the archive round. The
    // caller must have switched it to loading beforehand.
    return Process(entry, true);
}

bool DataFileC::Process(const ShowLogEntry& entry, bool replay)
{
    if (!m_file)
        return false;
    if (IsRunTimeType(entry.type))
        return ProcessRunTime(entry, replay);
    return ProcessShowObject(entry, replay);
}

bool DataFileC::ProcessShowObject(const ShowLogEntry& entry, bool replay)
{
    // In this switch replay serves as the create flag of the lookups. When storing, an object that
    // has since been deleted is therefore not found, and its case returns false before anything is
    // written.
    TambFile& archive = *m_file;
    const double number = entry.number;
    switch (entry.type) {
    case OBJECT_TYPE_CUE_LIST: {
        CueListsC* lists = m_root ? m_root->GetCueLists() : nullptr;
        CueListC* list = lists ? lists->FindOrCreate(number, replay) : nullptr;
        if (list == nullptr)
            return false;
        list->Archive(archive);
        return true;
    }
    case OBJECT_TYPE_CUE: {
        // The base target reports its own number, -1.0, and is addressed as
        // -4.0.
        const double cueNumber = number == CueListC::NONE ? CueListC::BASE_CUE : number;
        CueListsC* lists = m_root ? m_root->GetCueLists() : nullptr;
        // For a cue, secondKey is the number of its cue list. A replay creates a missing list as
        // well, so a cue's record may come before that of its list.
        CueListC* list = lists ? lists->FindOrCreate(entry.secondKey, replay) : nullptr;
        TargetC* cue = list ? list->FindTarget(cueNumber, replay, -1.0) : nullptr;
        if (cue == nullptr)
            return false;
        cue->Serialize(archive);
        if (replay)
            m_replayedCueLists.insert(entry.secondKey); // indexed once the replay's cues are in
        return true;
    }
    case OBJECT_TYPE_GROUP:
        return SerializeElement(m_root ? m_root->GetGroupList() : nullptr, number, replay, archive);
    case OBJECT_TYPE_MACRO: {
        MacroListC* macros = m_root ? m_root->GetMacroList() : nullptr;
        CommandItemListC* macro = macros ? macros->FindOrCreate(number, replay, nullptr, true) : nullptr;
        if (macro == nullptr)
            return false;
        macro->Serialize(archive);
        // Compared after Serialize, so when loading it tests the macro as it was read. A mismatch
        // is only reported; the result is still true.
        VEK_ASSERT_TEXT(number == macro->GetNumber(), "macroId==macro->GetId()");
        return true;
    }
    case OBJECT_TYPE_PALETTE: {
        PaletteListC* palettes = m_root ? m_root->GetPaletteList() : nullptr;
        // Here secondKey selects the list of one palette kind, and the record's number is looked
        // up within that list.
        PaletteKindListC* kind = palettes ? palettes->FindOrCreate(entry.secondKey, replay) : nullptr;
        return SerializeElement(kind, number, replay, archive);
    }
    case OBJECT_TYPE_PATCH: {
        IPatchStorageC* patch = m_root ? m_root->GetPatchStorage() : nullptr;
        if (patch == nullptr)
            return false;
        // One record carries two objects, the patch and then the parameter type table. They are
        // read back in the order they were written, so the order must stay the same for both
        // directions.
        patch->Serialize(archive);
        if (ParameterTypeTableC* table = m_root->GetParameterTypeTable())
            table->Serialize(archive);
        return true;
    }
    case OBJECT_TYPE_PRESET:
        return SerializeElement(m_root ? m_root->GetPresetList() : nullptr, number, replay, archive);
    case OBJECT_TYPE_SUBMASTER:
        return SerializeElement(m_root ? m_root->GetSubMasterList() : nullptr, number, replay, archive);
    case OBJECT_TYPE_SHOW_PROPERTY: {
        IShowInformationC* information = m_root ? m_root->GetShowInformation() : nullptr;
        if (information == nullptr)
            return false;
        information->Serialize(archive);
        return true;
    }
    case OBJECT_TYPE_EFFECT:
        return SerializeElement(m_root ? m_root->GetEffectList() : nullptr, number, replay, archive);
    case OBJECT_TYPE_SLIDER: {
        FaderPagesC* pages = m_root ? m_root->GetFaderPages() : nullptr;
        if (pages == nullptr)
            return false;
        pages->Serialize(archive);
        return true;
    }
    case OBJECT_TYPE_SYSTEM_SETTING:
        if (SystemSettingsC* settings = m_root ? m_root->GetSystemSettings() : nullptr)
            settings->Serialize(archive);
        return true;
    case OBJECT_TYPE_SHOW_CONTROL:
        return SerializeElement(m_root ? m_root->GetShowControlList() : nullptr, number, replay, archive);
    case OBJECT_TYPE_FIXTURE: {
        FixtureDescListC* library = m_root ? m_root->GetFixtureLibrary() : nullptr;
        if (library == nullptr)
            return false;
        library->SerializeUserDescs(archive);
        return true;
    }
    case OBJECT_TYPE_SNAPSHOT:
        return SerializeElement(m_root ? m_root->GetSnapshotList() : nullptr, number, replay, archive);
    case OBJECT_TYPE_CURVE:
        return SerializeElement(m_root ? m_root->GetCurveList() : nullptr, number, replay, archive);
    default:
        return true; // nothing is stored for other kinds
    }
}

bool DataFileC::ProcessRunTime(const ShowLogEntry& entry, bool replay)
{
    // Run-time objects are shared with other threads, so without a lock to take the record is
    // refused rather than processed unguarded.
    if (!VEK_ASSERT_TEXT(m_ctxa && m_ctxa->GetLock(), "m_ctxa && m_ctxa->GetLock()"))
        return false;
    TambFile& archive = *m_file;
    // Held until the function returns, so lookup and serialization see one state; storing the
    // manual levels is the one case that lets go earlier.
    ScopedTrackedLockC guard(m_ctxa->GetLock(), RunTimeLockLabel(entry.type));
    IRuntimeDataC* runtime = m_ctxa->GetRuntimeData(&guard);
    if (runtime == nullptr)
        return false;

    auto serializeLevels = [&](ChannelLevelListC* levels) {
        if (levels == nullptr)
            return false;
        levels->Serialize(archive);
        return true;
    };
    // Serves the kinds that are found by number. The faders ask for the linked lookup, playbacks
    // and users for the plain one. The entry type is passed on because the same playback object is
    // serialized under two types, OBJECT_TYPE_PLAYBACK and OBJECT_TYPE_PLAYBACK_LEVEL.
    auto serializeNumbered = [&](ShowObjectListC* list, bool linked) {
        if (list == nullptr)
            return false;
        ShowObjectC* object = linked ? list->GetOrCreateLinked(entry.number, replay)
                                     : list->FindOrCreate(entry.number, replay, nullptr, true);
        if (object == nullptr)
            return false;
        return runtime->RunTimeObjectSerialize(entry.type, *object, archive);
    };
    // May be null; each case that uses it tests it and then returns false.
    IFaderPotSetC* pots = runtime->GetFaderPots();

    switch (entry.type) {
    case OBJECT_TYPE_PARK:
        return serializeLevels(runtime->GetParkList());
    case OBJECT_TYPE_SCALED_PARK:
        return serializeLevels(runtime->GetScaledParkList());
    case OBJECT_TYPE_MANUAL: {
        ChannelLevelListC* manual = runtime->GetManualList();
        if (manual == nullptr)
            return false;
        if (archive.IsStoring()) {
            // The fade thread changes the manual levels all the time: a copy
            // is taken under the lock and written after it is released.
            ChannelLevelListC copy(manual->GetKind(), manual->GetIndexMode());
            copy.AssignFrom(*manual);
            // From here on manual must not be touched. The copy is local to this call, so the file
            // can be written while the fade thread goes on.
            guard.Release();
            copy.Serialize(archive);
            return true;
        }
        // Loading fills the live list itself, so the lock stays held here, through the
        // registration that follows.
        manual->Serialize(archive);
        runtime->RegisterList(manual, 23, 1);
        return true;
    }
    case OBJECT_TYPE_PLAYBACK:
        return serializeNumbered(pots != nullptr ? pots->GetPlaybacks() : nullptr, false);
    case OBJECT_TYPE_PLAYBACK_LEVEL: {
        ChannelLevelListC* levels = runtime->GetPlaybackLevelList(entry.number);
        ShowObjectListC* playbacks = pots != nullptr ? pots->GetPlaybacks() : nullptr;
        // Not created even in a replay: the playback must already exist, for instance from its own
        // record processed earlier.
        ShowObjectC* playback = playbacks ? playbacks->FindOrCreate(entry.number, false) : nullptr;
        // Both parts are looked up before the first is serialized, so a missing playback does not
        // leave its levels alone in the file. Levels come first and then the playback's part, in
        // both directions.
        if (levels == nullptr || playback == nullptr)
            return false;
        levels->Serialize(archive);
        return runtime->RunTimeObjectSerialize(entry.type, *playback, archive);
    }
    case OBJECT_TYPE_USER:
        return serializeNumbered(runtime->GetUserList(), false);
    case OBJECT_TYPE_SUBMASTER_FADER:
        return serializeNumbered(pots != nullptr ? pots->GetSubPots() : nullptr, true);
    case OBJECT_TYPE_GRANDMASTER_FADER:
        return serializeNumbered(pots != nullptr ? pots->GetGrandPots() : nullptr, true);
    case OBJECT_TYPE_STAGE:
        // The record stands for the run-time data as a whole, so its number is not used.
        return runtime->Serialize(archive);
    case OBJECT_TYPE_PARK_ADDRESS: {
        ILevelStoreC* store = runtime->GetLevelStore();
        ShowObjectListC* addresses = store != nullptr ? store->GetParkedAddresses() : nullptr;
        if (addresses == nullptr)
            return false;
        // All parked addresses travel in one record, whatever its number, so a change to one of
        // them stores the whole list again.
        addresses->SerializeFull(archive);
        return true;
    }
    // Reached by types inside the ranges of IsRunTimeType that have no case here: nothing is moved
    // and the record counts as done.
    default:
        return true;
    }
}
