#pragma once
// Helpers of the show storage tests: an image of the whole show for
// comparisons, journal readers, and a fixture with its own VEK_ROOT, a fake
// clock, a command history, the real show document as the storage's root
// (ShowUnderTestC) and a stand-in of the engine's context
// (StorageContextFakeC).

#include "Archive/TambFile.h"
#include "Common/LogDirectory.h"
#include "Common/ScopedTrackedLockC.h"
#include "PersistentStorage/IPatchStorageC.h"
#include "PersistentStorage/ShowLogFileC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/LevelTemplateC.h"
#include "ShowDataObjects/Core/OrderedEntryMapC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "Support/TempVekRoot.h"
#include "tests/Support/ShowUnderTestC.h"
#include "tests/Support/StorageContextFakeC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace StorageTest {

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
inline ShowImage TakeImage(ShowUnderTestC& root, StorageContextFakeC& context)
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
    image["patch"] = Bytes([&](TambFile& a) { root.GetPatchStorage()->Serialize(a); });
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

// ---- a cue list's tracking ---------------------------------------------------------------

// Records a level into the cue (made when missing; -4.0 the base target) as
// the record command does: the list keeps its indexes as it goes.
inline void RecordInto(CueListC& list, double cue, int channel, double level)
{
    list.FindTarget(cue, true, CueListC::NONE);
    LevelDataC value;
    value.SetLevel(level, 0);
    list.RecordLevel(cue, LevelTemplateC(channel, 1), value, false, false, false, CueListC::NONE, CueListC::NONE);
}

// What a cue list answers from its indexes, as it stands (nothing rebuilt):
// the cue keys each channel parameter's moves and effects are indexed under
// (index entries without keys left out), the channel index, and each cue's
// computed look.
struct TrackingImage {
    using Key = std::pair<int, int>; // channel, parameter
    std::map<Key, std::vector<double>> moves;
    std::map<Key, std::vector<double>> effects;
    std::set<Key> channels;
    std::map<std::pair<double, Key>, std::pair<double, int>> looks; // cue, entry -> level, state
};

inline void AddIndexKeys(const ChannelLevelListC& index, std::map<TrackingImage::Key, std::vector<double>>& out)
{
    for (const ParamLevelC* entry = index.FirstEntry(); entry != nullptr; entry = index.NextEntry(entry)) {
        const OrderedEntryMapC* map = entry->GetEntryMap();
        if (map == nullptr || map->IsEmpty())
            continue;
        std::vector<double>& keys = out[{entry->GetChannel(), entry->GetParamNumber()}];
        for (const auto& item : map->Entries())
            keys.push_back(item.first);
    }
}

inline TrackingImage Tracking(CueListC& list)
{
    TrackingImage image;
    AddIndexKeys(list.GetMoveIndex(), image.moves);
    AddIndexKeys(list.GetEffectIndex(), image.effects);
    const ChannelLevelListC& channels = list.GetChannelIndex();
    for (const ParamLevelC* entry = channels.FirstEntry(); entry != nullptr; entry = channels.NextEntry(entry))
        image.channels.insert({entry->GetChannel(), entry->GetParamNumber()});
    for (const auto& item : list.Objects()) {
        ChannelLevelListC look(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
        list.ComputeLevelsAt(item.first, look, true, true, false, CueListC::NONE);
        for (const ParamLevelC* entry = look.FirstEntry(); entry != nullptr; entry = look.NextEntry(entry))
            image.looks[{item.first, {entry->GetChannel(), entry->GetParamNumber()}}] = {entry->GetStoredLevel(),
                                                                                       entry->GetState()};
    }
    return image;
}

inline void ExpectSameTracking(const TrackingImage& expected, const TrackingImage& actual)
{
    EXPECT_EQ(expected.moves, actual.moves);
    EXPECT_EQ(expected.effects, actual.effects);
    EXPECT_EQ(expected.channels, actual.channels);
    EXPECT_EQ(expected.looks, actual.looks);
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
        m_root = std::make_unique<ShowUnderTestC>();
        m_context = std::make_unique<StorageContextFakeC>();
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
        m_root = std::make_unique<ShowUnderTestC>();
        m_context = std::make_unique<StorageContextFakeC>();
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
    std::unique_ptr<ShowUnderTestC> m_root;
    std::unique_ptr<StorageContextFakeC> m_context;
    std::unique_ptr<ShowStorageC> m_storage;
};

} // namespace StorageTest
