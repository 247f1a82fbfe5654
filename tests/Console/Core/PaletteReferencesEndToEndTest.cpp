// A cue that refers to a palette or a preset plays the level the object
// holds at the moment it plays: the object recorded again, updated, deleted
// or undone changes what the cue plays next, and a cue on stage follows at
// once. Keys go
// through the console core (context wrapper and input processor) over the
// real engine and show storage (undo steps journalled), on a show of five
// patched spots (intensity, pan, a colour scroller and an iris). The table
// takes one kind of referred object per row: a palette of each kind and a
// preset.

#include "ContextWrapperFixture.h"

#include "Common/ScopedTrackedLockC.h"
#include "Console/App/ConsoleAssemblyC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/ShowStorageC.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Text/CommandKeywords.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int CHANNELS = 5;
constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int SCROLLER = 40;
constexpr int IRIS = 50;
// The fixture type of the five spots (library keys are UUID texts).
constexpr const char* SPOT = "A1520000-0000-4000-8000-0000000000A1";

// One kind of referred object: the words that name it and the parameter
// whose level it holds.
struct KindC {
    const char* id;
    const char* words; // "Intensity Palette 1"
    int parameter;
    const char* parameterWord; // "" for intensity
};

const KindC KINDS[] = {
    {"IntensityPalette", "Intensity Palette 1", INTENSITY, ""},
    {"FocusPalette", "Focus Palette 1", PAN, "Pan"},
    {"ColourPalette", "Color Palette 1", SCROLLER, "Scroller"},
    {"BeamPalette", "Beam Palette 1", IRIS, "Iris"},
    {"Preset", "Preset 1", PAN, "Pan"},
};

// A case: the kind of object, the change (below) and whether the cue is on
// stage while the object changes.
using CaseT = std::tuple<int, int, bool>;

class PaletteReferencesEndToEnd : public ContextWrapperTest, public ::testing::WithParamInterface<CaseT> {
public:
    // The command that sets the kind's parameter of channels 1..5.
    static std::string SetLevel(const KindC& kind, int level)
    {
        std::string text = "Chan 1 Thru 5 ";
        if (kind.parameterWord[0] != '\0')
            text += std::string(kind.parameterWord) + " ";
        return text + "@ " + std::to_string(level);
    }
    // Enter alone: the overwrite or delete asked about goes ahead.
    static constexpr const char* CONFIRM = "";
    // The manual levels of channels 1..5 go to the playback at once.
    static constexpr const char* RELEASE = "Chan 1 Thru 5 Sneak 0";

protected:
    void SetUp() override
    {
        FillCommandKeywords();
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        // The drives and the program folder, as the program makes them first.
        ASSERT_TRUE(ConsoleAssemblyC::PrepareDisk());
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = false;
        services.input.clock = &clock;
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        ASSERT_NE(wrapper, nullptr);
        // The working files journal every change with its undo step.
        ASSERT_TRUE(ConsoleAssemblyC::OpenWorkingShow(*core));
        {
            using namespace ShowDataTest;
            ScopedTrackedLockC guard(wrapper->GetLock(), "test patch");
            ShowDocumentC& show = *wrapper->GetShowDocument();
            show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
            ParameterTypeTableC& types = *show.GetParameterTypeTable();
            types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
            types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
            types.Add(ParameterTypeC(SCROLLER, "Scroller", "S", PARAMETER_CATEGORY_COLOUR, 0, ""));
            types.Add(ParameterTypeC(IRIS, "Iris", "R", PARAMETER_CATEGORY_IMAGE, 0, ""));
            ASSERT_NE(AddFixture(show, SPOT,
                                 {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                                        Parameter(Function(PAN, 0, {Group({Slot("p", 0, 255, 0, 100)})}), 1),
                                        Parameter(Function(SCROLLER, 0, {Group({Slot("s", 0, 255, 0, 100)})}), 2),
                                        Parameter(Function(IRIS, 0, {Group({Slot("r", 0, 255, 0, 100)})}), 3)})}),
                      nullptr);
            for (std::uint32_t channel = 1; channel <= CHANNELS; ++channel)
                ASSERT_NE(Patch(show, channel, SPOT, channel * 4 - 3, channel * 4), nullptr);
        }
        Passes();
    }
    void TearDown() override { core.reset(); }

    void Passes()
    {
        for (int i = 0; i < 3; ++i) {
            clock.now += ShowStorageC::QUIET_TIME_MS + 1;
            wrapper->UpdataData();
        }
    }

    // One command as the keys type it, then the passes that journal it.
    void Type(const std::string& command)
    {
        SCOPED_TRACE(command);
        // 22: the overwrite or delete waits for a confirming Enter.
        const int result = wrapper->ProcessInput((command + " \r ").c_str(), 0);
        EXPECT_TRUE(result == 0 || result == 22) << result;
        Passes();
    }

    // The levels of the parameter of channels 1..5 on the output, after a
    // tick of the fade engine.
    std::vector<double> Output(int parameter)
    {
        wrapper->TickFadeEngine();
        clock.now += 100;
        wrapper->TickFadeEngine();
        ScopedTrackedLockC guard(wrapper->GetLock(), "test output");
        std::vector<double> levels;
        ChannelLevelListC* live = wrapper->GetLiveChannels();
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            const ParamLevelC* entry = live != nullptr ? live->FindEntry(channel, parameter, false) : nullptr;
            levels.push_back(entry != nullptr ? std::round(entry->GetValue()->CurrentOutput()) : -1.0);
        }
        return levels;
    }

    // The levels of the parameter of channels 1..5 in the playback that runs
    // the cue list (-1 where it has none).
    std::vector<double> Playback(int parameter)
    {
        ScopedTrackedLockC guard(wrapper->GetLock(), "test playback");
        RuntimeDataC& runtime = *wrapper->GetRuntime();
        std::vector<double> levels(CHANNELS, -1.0);
        for (const auto& item : runtime.Pots().Playbacks().Objects()) {
            ChannelLevelListC* list = static_cast<FaderStateC*>(item.second)->GetLevels();
            for (int channel = 1; channel <= CHANNELS && list != nullptr; ++channel) {
                const ParamLevelC* entry = list->FindEntry(channel, parameter, false);
                if (entry != nullptr)
                    levels[static_cast<std::size_t>(channel - 1)] = std::round(entry->GetValue()->GetTarget());
            }
        }
        return levels;
    }

    static std::vector<double> All(double level) { return std::vector<double>(CHANNELS, level); }

    // Cue 301 recorded on the kind's object at 50, the stage back on the
    // cue before it.
    void RecordCueOnObject(const KindC& kind)
    {
        Type(SetLevel(kind, 50));
        Type(std::string("Chan 1 Thru 5 Record ") + kind.words);
        Type(std::string("Chan 1 Thru 5 @ ") + kind.words);
        Type("Record Cue 301");
        Type(SetLevel(kind, 20));
        Type("Record Cue 1");
        Type("GoTo Cue 1 Time 0");
    }

    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
};

// What changes the object after the cue was recorded on it at 50, and the
// level the cue plays afterwards. Manual levels that a change needs are let
// go to the playback after it.
struct ChangeC {
    const char* name;
    std::vector<std::string> (*commands)(const KindC&);
    double level;
};

std::string RecordOver(const KindC& kind) { return std::string("Chan 1 Thru 5 Record ") + kind.words; }

const ChangeC CHANGES[] = {
    {"RecordedAgain",
     [](const KindC& kind) -> std::vector<std::string> {
         return {PaletteReferencesEndToEnd::SetLevel(kind, 90), RecordOver(kind), PaletteReferencesEndToEnd::CONFIRM,
                 PaletteReferencesEndToEnd::RELEASE};
     },
     90},
    {"Updated",
     [](const KindC& kind) -> std::vector<std::string> {
         return {PaletteReferencesEndToEnd::SetLevel(kind, 70), std::string("Update ") + kind.words,
                 PaletteReferencesEndToEnd::RELEASE};
     },
     70},
    // A deleted object leaves the level it had last: the one recorded over
    // the first.
    {"RecordedAgainThenDeleted",
     [](const KindC& kind) -> std::vector<std::string> {
         return {PaletteReferencesEndToEnd::SetLevel(kind, 90),
                 RecordOver(kind),
                 PaletteReferencesEndToEnd::CONFIRM,
                 PaletteReferencesEndToEnd::RELEASE,
                 std::string("Delete ") + kind.words,
                 PaletteReferencesEndToEnd::CONFIRM};
     },
     90},
    {"RecordedAgainThenUndone",
     [](const KindC& kind) -> std::vector<std::string> {
         return {PaletteReferencesEndToEnd::SetLevel(kind, 90), RecordOver(kind), PaletteReferencesEndToEnd::CONFIRM,
                 "Undo", PaletteReferencesEndToEnd::RELEASE};
     },
     50},
};

TEST_P(PaletteReferencesEndToEnd, TheCuePlaysTheLevelTheObjectHoldsWhenItPlays)
{
    const auto& [kindIndex, changeIndex, onStage] = GetParam();
    const KindC& kind = KINDS[kindIndex];
    const ChangeC& change = CHANGES[changeIndex];
    RecordCueOnObject(kind);
    if (onStage) {
        Type("GoTo Cue 301 Time 0");
        ASSERT_EQ(Playback(kind.parameter), All(50));
    }
    for (const std::string& command : change.commands(kind))
        Type(command);
    if (!onStage)
        Type("GoTo Cue 301 Time 0");
    EXPECT_EQ(Playback(kind.parameter), All(change.level));
    EXPECT_EQ(Output(kind.parameter), All(change.level));
}

INSTANTIATE_TEST_SUITE_P(KindsAndChanges, PaletteReferencesEndToEnd,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(KINDS))),
                                            ::testing::Range(0, static_cast<int>(std::size(CHANGES))),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<CaseT>& info) {
                             return std::string(KINDS[std::get<0>(info.param)].id) +
                                    CHANGES[std::get<1>(info.param)].name +
                                    (std::get<2>(info.param) ? "OnStage" : "PlayedAfterwards");
                         });

} // namespace
