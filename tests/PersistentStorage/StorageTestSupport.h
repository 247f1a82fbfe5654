#pragma once
// Helpers of the show storage tests: a show root built from the real show
// object lists (with small fakes for the patch, the show information and the
// engine's run-time state), a context accessor, an image of the whole show
// for comparisons, and a fixture with its own VEK_ROOT, a fake clock and a
// command history.

#include "Common/LogDirectory.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"
#include "PersistentStorage/ArchiveObjectScope.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IEventLogSinkC.h"
#include "PersistentStorage/IPatchStorageC.h"
#include "PersistentStorage/IShowInformationC.h"
#include "PersistentStorage/IShowStorageRootC.h"
#include "PersistentStorage/RuntimeDataC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/TambFile.h"
#include "PersistentStorage/WorkingFileNames.h"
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
#include "ShowDataObjects/ParamLevelC.h"
#include "ShowDataObjects/ParameterTypeTableC.h"
#include "ShowDataObjects/PresetListC.h"
#include "ShowDataObjects/ShowControlListC.h"
#include "ShowDataObjects/SnapshotListC.h"
#include "ShowDataObjects/SubMasterListC.h"
#include "ShowDataObjects/SystemSettingsC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace StorageTest {

// ---- fakes of the parts the root and the engine supply ----------------------------

class FakePatchC : public IPatchStorageC {
public:
    void Serialize(TambFile& archive) override
    {
        ArchiveObjectScope scope(archive, 0, "FakePatch");
        if (!scope.Began())
            return;
        std::int32_t count = static_cast<std::int32_t>(entries.size());
        archive.SerializeInt(count);
        if (archive.IsStoring()) {
            for (std::int32_t entry : entries)
                archive.StoreInt(entry);
            return;
        }
        for (std::int32_t i = 0; i < count && archive.GetBytesLeft() > 0; ++i) {
            std::int32_t entry = 0;
            archive.SerializeInt(entry);
            entries.push_back(entry); // loading adds, as the patch does
        }
    }
    void Clear() override
    {
        entries.clear();
        dirty = true;
    }
    int GetEntryCount() const override { return static_cast<int>(entries.size()); }
    void AddObserver(ObserverC* observer) override
    {
        if (std::find(observers.begin(), observers.end(), observer) == observers.end())
            observers.push_back(observer);
    }
    void RemoveObserver(ObserverC* observer) override
    {
        observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
    }
    void Add(std::int32_t entry)
    {
        entries.push_back(entry);
        dirty = true;
    }
    void NotifyObservers()
    {
        if (!dirty)
            return;
        dirty = false;
        for (ObserverC* observer : observers)
            observer->OnPatchChanged();
    }

    std::vector<std::int32_t> entries;
    std::vector<ObserverC*> observers;
    bool dirty = false;
};

class FakeShowInformationC : public IShowInformationC {
public:
    void Serialize(TambFile& archive) override
    {
        ArchiveObjectScope scope(archive, 0, "ShowInformationC");
        if (!scope.Began())
            return;
        archive.SerializeStrBuf(name, sizeof name);
        if (!archive.IsStoring())
            changed = true;
    }
    void Clear() override
    {
        name[0] = '\0';
        changed = true;
    }
    void AddListener(ListenerC* listener) override
    {
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void RemoveListener(ListenerC* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    void SetName(const char* text)
    {
        if (std::strcmp(text, name) == 0)
            return;
        std::strncpy(name, text, sizeof name - 1);
        changed = true;
    }
    void Notify()
    {
        if (!changed)
            return;
        changed = false;
        for (ListenerC* listener : listeners)
            listener->OnShowPropertyChanged();
    }

    char name[100] = {};
    bool changed = false;
    std::vector<ListenerC*> listeners;
};

// A run-time level list that reports its engine change kind (deferred, as
// the engine's lists are: its changes wait for the pass's dispatch).
class KindLevelListC : public ChannelLevelListC {
public:
    explicit KindLevelListC(int changeKind)
        : ChannelLevelListC(LEVEL_KIND_STORED)
        , m_changeKind(changeKind)
    {
        SetModes(true, false);
    }
    int GetChangeCode() const override { return m_changeKind; }

private:
    int m_changeKind;
};

// The engine's run-time state: parked and manual levels and a stage value.
class FakeRuntimeC : public RuntimeDataC {
public:
    FakeRuntimeC()
        : parked(14)
        , manual(23)
    {
    }
    void Serialize(TambFile& archive) override
    {
        ArchiveObjectScope scope(archive, 0, "FakeStage");
        if (scope.Began())
            archive.SerializeInt(stage);
    }
    void DispatchChanges()
    {
        parked.DispatchChanges();
        manual.DispatchChanges();
    }
    ChannelLevelListC* GetParkedLevels() override { return &parked; }
    ChannelLevelListC* GetScaledParkedLevels() override { return nullptr; }
    ShowObjectListC* GetParkedAddresses() override { return nullptr; }
    ChannelLevelListC* GetManualLevels() override { return &manual; }
    ChannelLevelListC* GetPlaybackLevels(double) override { return nullptr; }
    void ReportLevelChange(ChannelLevelListC*, int changeKind, bool) override { reportedKinds.push_back(changeKind); }
    ShowObjectListC* GetSubmasterFaders() override { return nullptr; }
    ShowObjectListC* GetGrandmasterFaders() override { return nullptr; }
    ShowObjectListC* GetPlaybacks() override { return nullptr; }
    void AfterLoad(bool postLoad) override { afterLoads.push_back(postLoad); }
    ShowObjectListC* GetUsers() override { return nullptr; }
    void RunTimeObjectSerialize(int, ShowObjectC& object, TambFile& archive) override { object.Serialize(archive); }

    KindLevelListC parked;
    KindLevelListC manual;
    std::int32_t stage = 0;
    std::vector<int> reportedKinds;
    std::vector<bool> afterLoads;
};

class FakeContextC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return withLock ? &lock : nullptr; }
    RuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override
    {
        return guard != nullptr ? &runtime : nullptr;
    }

    TrackedMutexC lock {"ContextWrapperC"};
    FakeRuntimeC runtime;
    bool withLock = true;
};

class RecordingSinkC : public IEventLogSinkC {
public:
    void LogEvent(const char* text, int flag) override { lines.push_back(std::string(text) + "|" + std::to_string(flag)); }
    std::vector<std::string> lines;
};

// A show root over the real lists; DispatchAllChanges flushes them in the
// root's order.
class FakeShowRootC : public IShowStorageRootC {
public:
    FakeShowRootC() { cueLists.SetShowRoot(nullptr); }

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
    IPatchStorageC* GetPatchStorage() override { return &patch; }
    IShowInformationC* GetShowInformation() override { return &information; }
    IEventLogSinkC* GetEventLogSink() override { return &sink; }
    void RefreshLevelReferences() override { ++refreshes; }

    void DispatchAllChanges()
    {
        cueLists.DispatchChanges();
        for (const auto& list : cueLists.Lists())
            list.second->DispatchChanges();
        groups.DispatchChanges();
        submasters.DispatchChanges();
        presets.DispatchChanges();
        effects.DispatchChanges();
        palettes.DispatchChanges();
        for (PaletteKindListC* list = palettes.First(); list != nullptr; list = palettes.Next(list->GetListNumber()))
            list->DispatchChanges();
        macros.DispatchChanges();
        snapshots.DispatchChanges();
        curves.DispatchChanges();
        patch.NotifyObservers();
        library.DispatchChanges();
        pages.DispatchChanges();
        settings.DispatchChanges();
        showControl.DispatchChanges();
        information.Notify();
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
    FakePatchC patch;
    FakeShowInformationC information;
    RecordingSinkC sink;
    int refreshes = 0;
};

// ---- the whole show as bytes ---------------------------------------------------------------

// Object name -> its archive bytes (memory mode), for every object of the
// show and the run-time state the fakes hold.
using ShowImage = std::map<std::string, std::string>;

template <class WriteT>
std::string Bytes(WriteT&& write)
{
    TambFile archive;
    const std::int32_t version = 5;
    archive.OpenMemoryForWrite(false, &version);
    write(archive);
    std::uint32_t size = 0;
    const unsigned char* data = archive.GetMemoryData(size);
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

template <class ListT>
void AddList(ShowImage& image, const std::string& name, ListT& list)
{
    for (const auto& [number, element] : list.Objects()) {
        auto* typed = static_cast<decltype(list.First())>(element);
        image[name + " " + std::to_string(number)] = Bytes([&](TambFile& a) { typed->Serialize(a); });
    }
}

// The cue lists' indexes are rebuilt first: they are derived from the cues,
// and the editing operations leave them as they see fit.
inline ShowImage TakeImage(FakeShowRootC& root, FakeContextC& context)
{
    ShowImage image;
    for (const auto& entry : root.cueLists.Lists()) {
        CueListC* list = entry.second.get();
        list->RebuildTrackIndex(nullptr, -1.0);
        image["cue list " + std::to_string(entry.first)] = Bytes([&](TambFile& a) { list->Archive(a); });
        AddList(image, "cue " + std::to_string(entry.first), *list);
    }
    AddList(image, "group", root.groups);
    AddList(image, "submaster", root.submasters);
    AddList(image, "preset", root.presets);
    for (PaletteKindListC* list = root.palettes.First(); list != nullptr; list = root.palettes.Next(list->GetListNumber()))
        AddList(image, "palette " + std::to_string(list->GetListNumber()), *list);
    AddList(image, "macro", root.macros);
    AddList(image, "effect", root.effects);
    AddList(image, "snapshot", root.snapshots);
    AddList(image, "curve", root.curves);
    AddList(image, "show control", root.showControl);
    image["settings"] = Bytes([&](TambFile& a) { root.settings.Serialize(a); });
    image["pages"] = Bytes([&](TambFile& a) { root.pages.Serialize(a); });
    image["patch"] = Bytes([&](TambFile& a) { root.patch.Serialize(a); });
    image["information"] = Bytes([&](TambFile& a) { root.information.Serialize(a); });
    image["parked"] = Bytes([&](TambFile& a) { context.runtime.parked.Serialize(a); });
    image["manual"] = Bytes([&](TambFile& a) { context.runtime.manual.Serialize(a); });
    return image;
}

// The names whose bytes differ (or that only one image has).
inline std::vector<std::string> Differences(const ShowImage& a, const ShowImage& b)
{
    std::vector<std::string> names;
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        if (other == b.end() || other->second != bytes)
            names.push_back(name);
    }
    for (const auto& [name, bytes] : b) {
        if (a.find(name) == a.end())
            names.push_back(name + " (only in the second)");
    }
    return names;
}

inline std::int32_t FixedTime()
{
    return 1700000000;
}

inline std::string ProgramFile(const char* name)
{
    return WorkingFileNames::InProgramFolder(name);
}

// Every record of a journal file.
inline std::vector<ShowLogEntry> ReadJournal(const std::string& name)
{
    std::vector<ShowLogEntry> records;
    ShowLogFileC journal(name);
    if (!journal.Open(TambFile::OPEN_READ))
        return records;
    journal.SeekToFirstEntry();
    ShowLogEntry record;
    while (journal.ReadEntry(record))
        records.push_back(record);
    return records;
}

// Records of the show's objects (the generation marker left out).
inline std::vector<ShowLogEntry> ObjectRecords(const std::string& name)
{
    std::vector<ShowLogEntry> records = ReadJournal(name);
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const ShowLogEntry& r) { return r.origin == ShowLogEntry::ORIGIN_GENERATION; }),
                  records.end());
    return records;
}

// ---- the fixture -----------------------------------------------------------------------------------

// A show root, a context, a fake clock, a command history and a storage over
// the working files of the test's own VEK_ROOT.
class StorageFixture : public ::testing::Test {
protected:
    StorageFixture()
    {
        std::filesystem::create_directories(m_vekRoot.Path() + "/d");
        ReadLogDirectory();
        m_root = std::make_unique<FakeShowRootC>();
        m_context = std::make_unique<FakeContextC>();
    }
    ~StorageFixture() override
    {
        m_storage.reset();
        m_root.reset();
    }

    ShowStorageC& Storage()
    {
        if (!m_storage)
            m_storage = NewStorage();
        return *m_storage;
    }

    std::unique_ptr<ShowStorageC> NewStorage()
    {
        auto storage = std::make_unique<ShowStorageC>();
        storage->SetClock(&m_clock);
        storage->SetTimeSource(&FixedTime);
        storage->SetCommandHistory(&m_history);
        storage->SetContext(m_root.get(), m_context.get());
        return storage;
    }

    // Start-up as the console core runs it: the storage loads suspended; the
    // first pass dispatches the changes the load made (which the suspended
    // storage ignores), then resumes it.
    void Start()
    {
        Storage().Suspend();
        Storage().Load();
        Dispatch();
        Storage().Resume();
    }

    // A fresh root and storage over the same files (a restart).
    void Restart()
    {
        m_storage.reset();
        m_root = std::make_unique<FakeShowRootC>();
        m_context = std::make_unique<FakeContextC>();
        Start();
    }

    // One main-loop pass after a quiet second: dispatch, then journal.
    bool Pass()
    {
        Dispatch();
        m_clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
        return Storage().ProcessNotifications(false, false, true);
    }

    void Dispatch()
    {
        m_root->DispatchAllChanges();
        m_context->runtime.DispatchChanges();
    }

    std::string AssertLog() const { return TempVekRoot::ReadFile(m_vekRoot.Path() + "/d/VekAsserts.txt"); }
    std::string Mapped(const std::string& windowsPath) const { return m_vekRoot.Mapped(windowsPath); }
    std::string JournalName() const { return ProgramFile(WorkingFileNames::JOURNAL); }
    std::string DataName() const { return ProgramFile(WorkingFileNames::DATA_FILE); }
    ShowImage Image() { return TakeImage(*m_root, *m_context); }

    TempVekRoot m_vekRoot;
    Platform::FakeClockC m_clock {1000};
    CommandHistory m_history;
    std::unique_ptr<FakeShowRootC> m_root;
    std::unique_ptr<FakeContextC> m_context;
    std::unique_ptr<ShowStorageC> m_storage;
};

} // namespace StorageTest
