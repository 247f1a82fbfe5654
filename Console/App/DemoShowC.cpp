#include "Console/App/DemoShowC.h"

#include "Acn/Ids/CUUID.h"
#include "Common/ScopedTrackedLockC.h"
#include "Common/TrackedMutexC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureFunctionC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Fixtures/LampCommandNames.h"
#include "ShowDataObjects/Fixtures/OffsetEntryC.h"
#include "ShowDataObjects/Fixtures/SlotGroupC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int INTENSITY = 1;
constexpr int FULL = 100;
constexpr double CUE_LIST = 1.0;
// The playback the Go key runs.
constexpr int MASTER_PLAYBACK = 0;
// Cues and groups are numbered as the operator types them x 10000.
constexpr double OBJECT_NUMBER_UNITS = 10000.0;
constexpr int MS = 1000;
constexpr int ALL_TIMING_SLOTS = 0;

// Four rigs of twelve: front wash, back light, side light, specials.
constexpr int RIG_SIZE = 12;
constexpr int FRONT = 1;
constexpr int BACK = 13;
constexpr int SIDE = 25;
constexpr int SPECIALS = 37;

struct RangeS {
    int first;
    int last;
    int level;
};

struct GroupS {
    const char* label;
    RangeS channels; // the level is not used
};

const GroupS DEMO_GROUPS[DemoShowC::GROUPS] = {
    {"Front wash", {FRONT, FRONT + RIG_SIZE - 1, FULL}},
    {"Back light", {BACK, BACK + RIG_SIZE - 1, FULL}},
    {"Side light", {SIDE, SIDE + RIG_SIZE - 1, FULL}},
    {"Specials", {SPECIALS, SPECIALS + RIG_SIZE - 1, FULL}},
    {"Everything", {1, DemoShowC::CHANNELS, FULL}},
};

struct CueS {
    const char* label;
    int seconds;
    RangeS looks[3];
};

// Each cue's looks (an empty range sets nothing); channels it does not
// name are at zero.
const CueS DEMO_CUES[DemoShowC::CUES] = {
    {"House to half", 3, {{FRONT, FRONT + RIG_SIZE - 1, 50}, {}, {}}},
    {"Preset", 5, {{FRONT, FRONT + RIG_SIZE - 1, 70}, {BACK, BACK + 5, 40}, {}}},
    {"Scene 1 - morning", 8, {{FRONT, FRONT + RIG_SIZE - 1, 80}, {SIDE, SIDE + 5, 60}, {BACK, BACK + 5, 30}}},
    {"Scene 1 - noon", 10, {{FRONT, FRONT + RIG_SIZE - 1, FULL}, {BACK, BACK + RIG_SIZE - 1, 70}, {}}},
    {"Scene 2 - dusk", 12, {{SIDE, SIDE + RIG_SIZE - 1, 65}, {BACK, BACK + RIG_SIZE - 1, 45}, {}}},
    {"Special on the chair", 4, {{SPECIALS, SPECIALS + 3, FULL}, {FRONT, FRONT + 5, 20}, {}}},
    {"Blackout", 2, {{}, {}, {}}},
    {"Curtain call", 3, {{1, DemoShowC::CHANNELS, FULL}, {}, {}}},
};

struct SubS {
    const char* label;
    RangeS channels;
};

const SubS DEMO_SUBS[DemoShowC::SUBMASTERS] = {
    {"Front", {FRONT, FRONT + RIG_SIZE - 1, FULL}},
    {"Back", {BACK, BACK + RIG_SIZE - 1, 80}},
    {"Sides", {SIDE, SIDE + RIG_SIZE - 1, 75}},
    {"Work light", {1, DemoShowC::CHANNELS, 60}},
};

bool SetRange(ChannelLevelListC& levels, const RangeS& range)
{
    for (int channel = range.first; channel >= 1 && channel <= range.last; ++channel) {
        ParamLevelC* entry = levels.FindEntry(channel, INTENSITY, true);
        LevelDataC* data = entry != nullptr ? entry->GetLevelData() : nullptr;
        if (data == nullptr)
            return false;
        data->SetLevel(range.level, 0);
    }
    return true;
}

// A group's selection: the channels, in order, without levels.
bool SelectRange(ChannelLevelListC& channels, const RangeS& range)
{
    for (int channel = range.first; channel >= 1 && channel <= range.last; ++channel) {
        if (channels.FindEntry(channel, INTENSITY, true) == nullptr)
            return false;
    }
    return true;
}

// The context a show document works in outside a console: the context
// lock and the engine's run-time state, handed out to a guard holder.
class StandaloneContextC : public IContextAccessorC {
public:
    TrackedMutexC* GetLock() override { return &m_lock; }
    IRuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override
    {
        return guard != nullptr ? &m_runtime : nullptr;
    }

    RuntimeDataC& Runtime() { return m_runtime; }

private:
    TrackedMutexC m_lock{"ContextWrapperC"};
    RuntimeDataC m_runtime;
};

// The fixture library's view of the show, as the console core gives it: the
// document's patch (the show file stores the library types it uses).
class PatchOfDocumentC : public FixtureDescListC::FixtureListNotifier {
public:
    explicit PatchOfDocumentC(ShowDocumentC& document)
        : m_document(document)
    {
        m_document.GetFixtureLibrary()->SetNotifier(this);
    }
    ~PatchOfDocumentC() override { m_document.GetFixtureLibrary()->SetNotifier(nullptr); }
    PatchOfDocumentC(const PatchOfDocumentC&) = delete;
    PatchOfDocumentC& operator=(const PatchOfDocumentC&) = delete;

    void FixtureChanged(GenericDescC*, bool) override {}
    IPatchCollectionC* GetPatchCollection() override { return m_document.GetPatch(); }

private:
    ShowDocumentC& m_document;
};

// A main pass: the show's changes dispatched and, after the storage's
// quiet time, journalled into the working files.
void Pass(ShowDocumentC& document, Platform::FakeClockC& clock)
{
    document.DispatchAllChanges();
    clock.Advance(ShowStorageC::QUIET_TIME_MS + 1);
    document.ProcessStorage();
}

// The default fixture type as the default library file describes it: one
// mode of one channel, intensity at offset 0, 0 to 255 as 0 to 100 percent.
constexpr const char* TYPE_MANUFACTURER = "Luminaire";
constexpr const char* TYPE_MODEL = "Incandescent";
constexpr const char* TYPE_TEXT = "Conventional dimmed luminaire";
constexpr std::uint32_t TYPE_NUMBER = 1;
constexpr std::uint32_t TYPE_HOME = 0;
constexpr std::uint32_t DMX_FROM = 0;
constexpr std::uint32_t DMX_TO = 255;
constexpr std::int32_t PERCENT_FROM = 0;
constexpr std::int32_t PERCENT_TO = 100;
constexpr const char* SLOT_NAME = "Percent";
constexpr std::int32_t INTENSITY_OFFSET = 0;

} // namespace

bool DemoShowC::AddFixtureType(FixtureDescListC& library)
{
    const CUUID key = CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE);
    if (library.FindByUuid(&key) != nullptr)
        return true;
    FixtureSlotC slot;
    slot.SetName(SLOT_NAME);
    slot.m_outputFrom = DMX_FROM;
    slot.m_outputTo = DMX_TO;
    slot.m_userMinimum = PERCENT_FROM;
    slot.m_userMaximum = PERCENT_TO;
    SlotGroupC group;
    group.AppendSlot(slot);
    FixtureFunctionC intensity;
    intensity.m_parameterType = INTENSITY;
    intensity.m_homeValue = TYPE_HOME;
    // An intensity of one offset carries the colour flag, as the library
    // reader gives it.
    intensity.m_colorFlag = true;
    intensity.m_slotGroups.push_back(group);
    FixtureParameterC parameter;
    parameter.m_functions.AddFunction(intensity);
    parameter.SetOffsets({OffsetEntryC(INTENSITY_OFFSET)});
    FixtureModeC mode;
    mode.m_parameters.push_back(parameter);
    std::vector<FixtureModeC> modes{mode};
    FixtureDescListC::LinkConditionDependents(modes);

    SubKind2FixtureDescC type;
    type.SetManufacturer(TYPE_MANUFACTURER);
    type.SetModel(TYPE_MODEL);
    type.SetThirdText(TYPE_TEXT);
    type.SetKey(&key);
    type.SetModes(modes);
    type.SetLampCommands(LampCommandNames(modes));
    type.SetNumber(TYPE_NUMBER);
    type.SetLibrary(true);
    return library.AddDesc(type);
}

bool DemoShowC::Fill(ShowDocumentC& document, std::string& why)
{
    FixtureDescListC* library = document.GetFixtureLibrary();
    if (library == nullptr || !AddFixtureType(*library)) {
        why = "the fixture library refused the type " + std::string(PatchDefC::DEFAULT_FIXTURE_TYPE);
        return false;
    }
    PatchDefC entry;
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        entry.SetChannel(static_cast<std::uint32_t>(channel));
        entry.SetAddress(static_cast<std::uint32_t>(FIRST_ADDRESS + channel - 1));
        entry.SetEndAddress(static_cast<std::uint32_t>(FIRST_ADDRESS + channel - 1));
        document.GetPatch()->AddEntry(entry);
    }
    for (int n = 1; n <= GROUPS; ++n) {
        GroupC* group = document.FindGroup(n * OBJECT_NUMBER_UNITS, true);
        if (group == nullptr || !SelectRange(group->GetChannels(), DEMO_GROUPS[n - 1].channels)) {
            why = "the show data refused group " + std::to_string(n);
            return false;
        }
        group->SetLabel(DEMO_GROUPS[n - 1].label);
    }
    for (int n = 1; n <= CUES; ++n) {
        const CueS& look = DEMO_CUES[n - 1];
        TargetC* cue = document.FindCue(TObjectId(n * OBJECT_NUMBER_UNITS, CUE_LIST, -1.0), true);
        bool set = cue != nullptr;
        // Every channel of the rig is recorded (zero where the look is dark),
        // so each cue fades to its own look whatever came before.
        set = set && SetRange(cue->GetLevels(), {1, CHANNELS, 0});
        for (const RangeS& range : look.looks)
            set = set && SetRange(cue->GetLevels(), range);
        if (!set) {
            why = "the show data refused cue " + std::to_string(n);
            return false;
        }
        cue->GetPartTiming(-1.0).SetSlot(look.seconds * MS, 0, ALL_TIMING_SLOTS, false);
        cue->SetLabel(look.label);
    }
    for (int n = 1; n <= SUBMASTERS; ++n) {
        SubMasterC* sub = document.FindSubMaster(n, true);
        if (sub == nullptr || !SetRange(sub->GetLevels(), DEMO_SUBS[n - 1].channels)) {
            why = "the show data refused submaster " + std::to_string(n);
            return false;
        }
        sub->SetLabel(DEMO_SUBS[n - 1].label);
    }
    document.GetShowInformationRecord().SetShowName(SHOW_NAME);
    return true;
}

bool DemoShowC::Install(const std::string& archivePath, std::string& why)
{
    if (!Platform::EnsureParentDirectory(Platform::MapDrivePath(archivePath)) ||
        !Platform::EnsureParentDirectory(Platform::MapDrivePath(
            Platform::JoinWindowsPath(Platform::ProgramDirectory(), WorkingFileNames::DATA_FILE)))) {
        why = "cannot make the folders of " + archivePath + " and the program folder";
        return false;
    }
    StandaloneContextC context;
    Platform::FakeClockC clock{1000};

    // The show, built and written into the archive.
    {
        ShowDocumentC document(nullptr, Platform::SystemLocalClockC::Instance(), &clock);
        PatchOfDocumentC patchView(document);
        document.GetStorage().SetClock(&clock);
        ScopedTrackedLockC guard(context.GetLock(), "DemoShow");
        document.SetContext(&context, true);
        Pass(document, clock);
        document.ClearShow(true); // whatever the working files held
        Pass(document, clock);
        if (!Fill(document, why)) {
            document.Shutdown();
            return false;
        }
        Pass(document, clock);
        bool written = false;
        if (document.PreSave({}, false, false)) {
            written = document.WriteShowFile(archivePath.c_str(), false, false, true);
            document.AfterSave();
        }
        document.Shutdown();
        if (!written) {
            why = "cannot write the show file " + archivePath;
            return false;
        }
    }
    // The file opened into the working files, as the console loads a show.
    ShowDocumentC document(nullptr, Platform::SystemLocalClockC::Instance(), &clock);
    PatchOfDocumentC patchView(document);
    document.GetStorage().SetClock(&clock);
    ScopedTrackedLockC guard(context.GetLock(), "DemoShow");
    document.SetContext(&context, true);
    Pass(document, clock);
    const int code =
        document.OpenShowFile(archivePath.c_str(), &context, nullptr, false, true, ShowDocumentC::KIND_SHOW_FILE);
    Pass(document, clock);
    // Cue 1 waits on the master playback, the one that holds the cue list:
    // the first Go runs it.
    if (code == 0) {
        if (FaderStateC* master = context.Runtime().Pots().Playbacks().Get(MASTER_PLAYBACK))
            master->SetPendingCue(TObjectId(OBJECT_NUMBER_UNITS, CUE_LIST, -1.0));
        Pass(document, clock);
    }
    document.Shutdown();
    if (code != 0) {
        why = "cannot open the show file " + archivePath + " (code " + std::to_string(code) + ")";
        return false;
    }
    return true;
}
