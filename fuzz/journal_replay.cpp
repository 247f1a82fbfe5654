// Replays arbitrary bytes as a journal and data file pair into a show, as the
// show storage does at start-up after a crash, and hands the same bytes to
// the readers of the generation markers and to the undo block unpacker.
//
// Input: a 16-bit little-endian journal length n (taken modulo the bytes
// that follow), n journal bytes, then the data file bytes.

#include "fuzz/support/FuzzEnvironment.h"

#include "Common/TrackedMutexC.h"
#include "PersistentStorage/DataFileC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/RuntimeDataC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/StorageGeneration.h"
#include "PersistentStorage/TambFile.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/ChannelLevelListC.h"
#include "ShowDataObjects/CommandHistory.h"
#include "ShowDataObjects/CueListsC.h"
#include "ShowDataObjects/CurveListC.h"
#include "ShowDataObjects/EffectListC.h"
#include "ShowDataObjects/FaderPagesC.h"
#include "ShowDataObjects/FixtureDescListC.h"
#include "ShowDataObjects/GroupListC.h"
#include "ShowDataObjects/LevelKinds.h"
#include "ShowDataObjects/MacroListC.h"
#include "ShowDataObjects/PaletteListC.h"
#include "ShowDataObjects/ParameterTypeTableC.h"
#include "ShowDataObjects/PresetListC.h"
#include "ShowDataObjects/ShowControlListC.h"
#include "ShowDataObjects/SnapshotListC.h"
#include "ShowDataObjects/SubMasterListC.h"
#include "ShowDataObjects/SystemSettingsC.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class RuntimeC : public RuntimeDataC {
public:
    void Serialize(TambFile& archive) override { stageLevels.Serialize(archive); }
    ChannelLevelListC* GetParkedLevels() override { return &parked; }
    ChannelLevelListC* GetScaledParkedLevels() override { return nullptr; }
    ShowObjectListC* GetParkedAddresses() override { return nullptr; }
    ChannelLevelListC* GetManualLevels() override { return &manual; }
    ChannelLevelListC* GetPlaybackLevels(double) override { return nullptr; }
    void ReportLevelChange(ChannelLevelListC*, int, bool) override {}
    ShowObjectListC* GetSubmasterFaders() override { return nullptr; }
    ShowObjectListC* GetGrandmasterFaders() override { return nullptr; }
    ShowObjectListC* GetPlaybacks() override { return nullptr; }
    void AfterLoad(bool) override {}
    ShowObjectListC* GetUsers() override { return nullptr; }
    void RunTimeObjectSerialize(int, ShowObjectC& object, TambFile& archive) override { object.Serialize(archive); }

    ChannelLevelListC parked {LEVEL_KIND_STORED};
    ChannelLevelListC manual {LEVEL_KIND_STORED};
    ChannelLevelListC stageLevels {LEVEL_KIND_STORED};
};

class ContextC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return &lock; }
    RuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override { return guard ? &runtime : nullptr; }

    TrackedMutexC lock {"ContextWrapperC"};
    RuntimeC runtime;
};

class RootC : public IShowStorageRootC {
public:
    CueListsC* GetCueLists() override { return &cueLists; }
    GroupListC* GetGroupList() override { return &groups; }
    SubMasterListC* GetSubMasterList() override { return &submasters; }
    PresetListC* GetPresetList() override { return &presets; }
    PaletteListC* GetPaletteList() override { return &palettes; }
    MacroListC* GetMacroList() override { return &macros; }
    EffectListC* GetEffectList() override { return &effects; }
    SnapshotListC* GetSnapshotList() override { return &snapshots; }
    CurveListC* GetCurveList() override { return &curves; }
    ShowControlListC* GetShowControlList() override { return &showControl; }
    FixtureDescListC* GetFixtureLibrary() override { return &library; }
    SystemSettingsC* GetSystemSettings() override { return &settings; }
    FaderPagesC* GetFaderPages() override { return &pages; }
    ParameterTypeTableC* GetParameterTypeTable() override { return &parameterTypes; }
    IPatchStorageC* GetPatchStorage() override { return nullptr; }
    IShowInformationC* GetShowInformation() override { return nullptr; }
    IEventLogSinkC* GetEventLogSink() override { return nullptr; }
    void RefreshLevelReferences() override {}

    // Empties every list a replay fills (the built-in effects and curves go
    // too: making them again for each input would cost most of the time).
    void Reset()
    {
        cueLists.DeleteAll();
        groups.Clear();
        submasters.Clear();
        presets.Clear();
        for (PaletteKindListC* list = palettes.First(); list != nullptr; list = palettes.Next(list->GetListNumber()))
            list->Clear();
        macros.Clear();
        effects.Clear();
        snapshots.Clear();
        curves.Clear();
        showControl.Clear();
        library.RemoveAllUserDescs();
        settings.Reset();
    }

    ParameterTypeTableC parameterTypes;
    CueListsC cueLists;
    GroupListC groups;
    SubMasterListC submasters;
    PresetListC presets;
    PaletteListC palettes;
    MacroListC macros;
    EffectListC effects;
    SnapshotListC snapshots;
    CurveListC curves;
    ShowControlListC showControl;
    FixtureDescListC library {&parameterTypes};
    SystemSettingsC settings;
    FaderPagesC pages;
};

FuzzSupport::FuzzMemoryFileC& JournalFile()
{
    static FuzzSupport::FuzzMemoryFileC file("journal_replay_log");
    return file;
}

FuzzSupport::FuzzMemoryFileC& DataFile()
{
    static FuzzSupport::FuzzMemoryFileC file("journal_replay_dat");
    return file;
}

} // namespace

namespace {

// One show for all inputs, emptied before each.
RootC& Root()
{
    static RootC root;
    return root;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("journal_replay");
    CommandHistory::Create();
    Root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const std::size_t rest = size - 2;
    const std::size_t journalLength = rest == 0 ? 0 : (data[0] | (data[1] << 8)) % (rest + 1);
    const std::uint8_t* journalBytes = data + 2;
    const std::uint8_t* dataBytes = journalBytes + journalLength;
    if (!JournalFile().Replace(journalBytes, journalLength) || !DataFile().Replace(dataBytes, rest - journalLength))
        return 0;

    StorageGeneration::ReadJournalMark(JournalFile().Path());
    StorageGeneration::ReadDataMark(DataFile().Path());

    {
        Platform::FakeClockC clock;
        RootC& root = Root();
        root.Reset();
        ContextC context;
        ShowStorageC storage;
        storage.SetClock(&clock);
        storage.SetContext(&root, &context);
        ShowLogFileC journal(JournalFile().Path());
        DataFileC dataFile(DataFile().Path());
        dataFile.SetContext(&root, &context);
        if (journal.Open(TambFile::OPEN_READ))
            storage.ProcessFiles(nullptr, journal, dataFile, false, true, true);
    }

    UnpackUndoFiles(data, static_cast<std::uint32_t>(size));
    return 0;
}
