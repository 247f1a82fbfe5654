// The show a Dalvenmore or Korvanth file builds through the import driver:
// personalities matched against the library with the console's attribute
// codes, the patch with its remote dimmers, the dimmers and the channels
// that only carry levels, groups as presets and groups, focus points as
// palettes, and the imported time-code and real-time clock lists. (A file
// with a fatal error, and one replacing the show through the document, are
// in UsittShowImportTest.cpp.)
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittImporterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/UsittFakeLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace UsittFakeLibrary;

// Two more library types: a remote-dimmer mover of another maker than
// "Varanel", and a profile like the spot but with a role-4 parameter
// (library type 11) where the spot has its wheel.
constexpr const char* MOVER_REMOTE = "A0000000-0000-4000-8000-000000000011";
constexpr const char* PROFILE = "A0000000-0000-4000-8000-000000000012";
constexpr int ROLE_FOUR_TYPE = 11;

const char* const HEAD = "IDENT 3:0\nMANUFACTUR QEL\n";

// body read as a file of console (DALVENMORE or KORVANTH) into show, built
// over the import tests' library.
struct DalImportC {
    explicit DalImportC(const std::string& body, const char* console = "DALVENMORE")
    {
        Fill(show.library, show.parameterTypes);
        AddFixture(show.library, MOVER_REMOTE, "Maker", "Mover", true,
                   {{{PAN}, {1}, {}}, {{TILT}, {2}, {}}, {{CYAN}, {3}, {}}});
        AddFixture(show.library, PROFILE, "Maker", "Profile", false,
                   {{{PAN}, {0, 1}, {}},
                    {{TILT}, {2, 3}, {}},
                    {{INTENSITY}, {4}, {}},
                    {{ROLE_FOUR_TYPE}, {5}, {}},
                    {{CONTROL}, {6}, {}}});
        show.FindGroup(ToScaledNumber(99.0), true)->SetLabel("Before");
        UsittMemorySourceC source(std::string(HEAD) + "CONSOLE " + console + "\n" + body + "ENDDATA\n");
        UsittAsciiImportReaderC reader;
        imported = reader.Import(source, &show);
    }

    // channel, fixture type, first address, last address, label
    using EntryT = std::tuple<int, std::string, int, int, std::string>;
    std::vector<EntryT> Patch()
    {
        std::vector<EntryT> out;
        for (const auto& [channel, entry] : show.GetPatch()->ByChannel())
            out.emplace_back(static_cast<int>(channel), TypeName(entry->GetFixtureType()),
                             static_cast<int>(entry->GetAddress()), static_cast<int>(entry->GetEndAddress()),
                             entry->GetLabel());
        return out;
    }
    static std::string TypeName(const CUUID& type)
    {
        const std::pair<const char*, const char*> names[] = {{DIMMER, "dimmer"}, {SPOT, "spot"},
                                                             {WASH_REMOTE, "varanel"}, {WASH, "wash"},
                                                             {MOVER_REMOTE, "mover"}, {PROFILE, "profile"}};
        for (const auto& [key, name] : names)
            if (type == CUUID::CUUIDFromText(key))
                return name;
        return "other";
    }

    ShowUnderTestC show;
    bool imported = false;
};

// The levels of one parameter type (intensity by default) in a level list
// by channel, rounded to whole units (percent for intensity); a reference
// shows as "palette N" (N in whole units).
std::map<int, std::string> Levels(const ChannelLevelListC& levels, int parameter = INTENSITY)
{
    std::map<int, std::string> out;
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = levels.NextEntry(entry)) {
        if (entry->GetParamNumber() != parameter)
            continue;
        const LevelDataC* data = entry->GetLevelData();
        if (data != nullptr && data->GetRefKind() == LevelDataC::REF_PALETTE)
            out[entry->GetChannel()] = "palette " + std::to_string(static_cast<int>(data->GetSource().number / 10000));
        else
            out[entry->GetChannel()] = std::to_string(std::lround(entry->GetStoredLevel()));
    }
    return out;
}

// Personalities: "Wash" keeps its intensity on a remote dimmer at slot 0
// (the Varanel wash fits it), "Mover" too with its pan one slot further
// (the other maker's mover fits it), "Spot" is the spot.
const char* const PERSONALITIES = "$MLPERS Wash\n$$MLPERSCHAN 0 1 0 R\n$$MLPERSCHAN 1 2 0\n$$MLPERSCHAN 2 3 0\n"
                                  "$$MLPERSCHAN 3 30 0\n"
                                  "$MLPERS Mover\n$$MLPERSCHAN 0 1 0 R\n$$MLPERSCHAN 2 2 0\n$$MLPERSCHAN 3 3 0\n"
                                  "$$MLPERSCHAN 4 30 0\n"
                                  "$MLPERS Spot\n$$MLPERSCHAN 0 2 0 M\n$$MLPERSCHAN 1 2 0\n$$MLPERSCHAN 2 3 0 M\n"
                                  "$$MLPERSCHAN 3 3 0\n$$MLPERSCHAN 4 1 0\n$$MLPERSCHAN 5 30 0\n$$MLPERSCHAN 6 31 0\n";

TEST(UsittDalvenmoreApply, PatchOfFixturesRemoteDimmersDimmersAndLevelChannels)
{
    DalImportC run(std::string(PERSONALITIES) +
                   "$MLPATCH 1\nTEXT Left\n$$PR Wash\n$$FIXTPATCH 10 1 100 77\n"
                   "$MLPATCH 2\nTEXT Right\n$$PR Mover\n$$FIXTPATCH 20 2 100 78\n"
                   "$MLPATCH 3\nTEXT Key\n$$PR Spot\n$$FIXTPATCH 40 1 200\n"
                   // A remote dimmer for a personality whose intensity is
                   // a slot of its own: the channel before stays a dimmer's.
                   "$MLPATCH 5\nTEXT Fill\n$$PR Spot\n$$FIXTPATCH 50 1 300 90\n"
                   // Case counts: "wash" names no personality.
                   "$MLPATCH 4\nTEXT Lost\n$$PR wash\n$$FIXTPATCH 30 1 300\n"
                   // Dimmer 3 feeds a channel the mover occupies, dimmer 5
                   // the unmatched record's channel; channel 7 carries a
                   // level and no dimmer.
                   "PATCH 1 1 1 100 2 2 100 21 3 100 30 5 100 49 9 100\n$DIMMERDATA 5\nTEXT Dim5\n"
                   "GROUP 1\nCHAN 1 50 7 50\n");
    ASSERT_TRUE(run.imported);
    using E = DalImportC::EntryT;
    EXPECT_EQ(run.Patch(), (std::vector<E>{
                               {1, "dimmer", 1, 1, ""},
                               {2, "dimmer", 2, 2, ""},
                               {7, "dimmer", 0, 0, ""},
                               // The Varanel type lists its slots as the
                               // personality counts them: no shift.
                               {10, "varanel", 100, 102, "Left"},
                               {10, "dimmer", 77, 77, "Left"},
                               // Any other maker's type starts one address on.
                               {20, "mover", 613, 616, "Right"},
                               {20, "dimmer", 78, 78, "Right"},
                               {30, "dimmer", 5, 5, "Dim5"},
                               {40, "spot", 200, 206, "Key"},
                               {49, "dimmer", 9, 9, ""},
                               {50, "spot", 300, 306, "Fill"},
                               {50, "dimmer", 90, 90, "Fill"},
                           }));
}

TEST(UsittDalvenmoreApply, TwoPersonalitiesOfOneLibraryTypeBothDriveItsParameters)
{
    // "Spot" and "Spot B" both match the spot: each patched fixture takes
    // its pan (slot 0) and intensity (slot 4) from its own channels.
    DalImportC run(std::string(PERSONALITIES) +
                   "$MLPERS Spot B\n$$MLPERSCHAN 0 2 0 M\n$$MLPERSCHAN 1 2 0\n$$MLPERSCHAN 2 3 0 M\n"
                   "$$MLPERSCHAN 3 3 0\n$$MLPERSCHAN 4 1 0\n$$MLPERSCHAN 5 30 0\n$$MLPERSCHAN 6 31 0\n"
                   "$MLPATCH 1\n$$PR Spot\n$$FIXTPATCH 40 1 200\n"
                   "$MLPATCH 2\n$$PR Spot B\n$$FIXTPATCH 60 1 300\n"
                   "GROUP 1\nCHAN 40 128 44 100 60 128 64 50\n");
    ASSERT_TRUE(run.imported);
    const PresetC* preset = run.show.FindPreset(ToScaledNumber(1.0), false);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(Levels(preset->GetLevels()), (std::map<int, std::string>{{40, "100"}, {60, "50"}}));
    EXPECT_EQ(Levels(preset->GetLevels(), PAN).size(), 2u);
    EXPECT_EQ(Levels(preset->GetLevels(), PAN).count(60), 1u);
}

TEST(UsittDalvenmoreApply, KorvanthAndDalvenmoreAttributeCodesPickDifferentTypes)
{
    // Slot 5's code 12 is role 4 to the Korvanth console and a plain slot to
    // the Dalvenmore one: the profile's role-4 parameter sits there.
    const std::string body = "$MLPERS Xyz\n$$MLPERSCHAN 0 2 0 M\n$$MLPERSCHAN 1 2 0\n$$MLPERSCHAN 2 3 0 M\n"
                             "$$MLPERSCHAN 3 3 0\n$$MLPERSCHAN 4 1 0\n$$MLPERSCHAN 5 12 0\n$$MLPERSCHAN 6 40 0\n"
                             "$MLPATCH 1\n$$PR Xyz\n$$FIXTPATCH 40 1 1\n";
    const struct {
        const char* console;
        const char* type;
    } cases[] = {{"DALVENMORE", "spot"}, {"KORVANTH", "profile"}};
    for (const auto& c : cases) {
        DalImportC run(body, c.console);
        ASSERT_TRUE(run.imported) << c.console;
        const std::vector<DalImportC::EntryT> patch = run.Patch();
        ASSERT_EQ(patch.size(), 1u) << c.console;
        EXPECT_EQ(std::get<1>(patch[0]), c.type) << c.console;
    }
}

TEST(UsittDalvenmoreApply, GroupsBecomePresetsAndGroupsFocusPointsPalettesOfEveryKind)
{
    // Channel 4 (no patch: a generic dimmer) and the spot's pan refer to
    // focus point 3 in the group; the focus point sets the spot's pan and
    // intensity (its slots 0 and 4) and channel 4.
    DalImportC run(std::string(PERSONALITIES) +
                   "$MLPATCH 3\n$$PR Spot\n$$FIXTPATCH 40 1 200\n"
                   "$FOCUSPOINT 3\nTEXT Centre\nCHAN 40 128 44 100 4 80\n"
                   "GROUP 2.5\nTEXT Warm\nCHAN 1 50\n$$FOCUSLEVEL 4 3 40 3\n");
    ASSERT_TRUE(run.imported);
    EXPECT_EQ(run.show.FindGroup(ToScaledNumber(99.0), false), nullptr) << "the show before is gone";

    const double warm = ToScaledNumber(2.5);
    const PresetC* preset = run.show.FindPreset(warm, false);
    ASSERT_NE(preset, nullptr);
    EXPECT_STREQ(preset->GetLabel(), "Warm");
    EXPECT_EQ(Levels(preset->GetLevels()), (std::map<int, std::string>{{1, "50"}, {4, "palette 3"}}));
    EXPECT_EQ(Levels(preset->GetLevels(), PAN), (std::map<int, std::string>{{40, "palette 3"}}));
    GroupC* group = run.show.FindGroup(warm, false);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->GetLabel(), "Warm");
    for (const int channel : {1, 4, 40})
        EXPECT_NE(group->GetChannels().FindChannel(channel), nullptr) << channel;

    // Each kind takes the parameters of its own category; the spot's
    // parameters all belong to its channel.
    const struct {
        int kind;
        std::map<int, std::string> intensities;
        bool pan;
    } kinds[] = {{1, {{4, "80"}, {40, "100"}}, false}, {2, {}, true}, {3, {}, false}, {4, {}, false}};
    for (const auto& k : kinds) {
        const PaletteC* palette = run.show.FindPalette(TObjectId(ToScaledNumber(3.0), k.kind, -1.0), false);
        ASSERT_NE(palette, nullptr) << k.kind;
        EXPECT_STREQ(palette->GetLabel(), "Centre");
        EXPECT_EQ(Levels(palette->GetLevels()), k.intensities) << k.kind;
        EXPECT_EQ(Levels(palette->GetLevels(), PAN).count(40), k.pan ? 1u : 0u) << k.kind;
    }
}

TEST(UsittDalvenmoreApply, TimeCodeAndClockEventsInTheirOwnOrderNumberedFromOne)
{
    DalImportC run("$TIMECODEREF\n$$FRAMESPERSECOND 25\n$$FIRSTFRAME 00:00:01:00\n$$LASTFRAME 00:10:00:00\n"
                   "$TIMECODE 00:00:10:00\nTEXT Late\n$$TIMECODEDATA 0 0 0 0 3 1 0 0\n"
                   "$TIMECODE 00:00:05:00\nTEXT Go\n$$TIMECODEDATA 13 0 12.5 0 4 0 0 7\n"
                   "$TIMECODE 00:00:07:00\nTEXT Empty\n"
                   "$REALTIMEPROGRAM\nTEXT Dusk\n$$RTCTYPE 3\n$$RTCTIME 00:30\n$$RTCDAYS 1 7\n$$RTCMACRO 12\n"
                   "$REALTIMEPROGRAM\nTEXT Morning\n$$RTCTIME 08:15\n$$RTCDATE 24 12 26\n$$RTCMACRO 5\n"
                   "$REALTIMEPROGRAM\nTEXT Early\n$$RTCTIME 06:00\n$$RTCDAYS 2\n$$RTCMACRO 6\n");
    ASSERT_TRUE(run.imported);

    EventListC* timeCode = run.show.FindShowControlList(TObjectId(0.0, 1.0, -1.0), false);
    ASSERT_NE(timeCode, nullptr);
    EXPECT_STREQ(timeCode->GetLabel(), "Imported Time Code");
    EXPECT_EQ(timeCode->GetListType(), EventListC::TYPE_MIDI_TIME_CODE);
    EXPECT_EQ(timeCode->GetFrameRate(), 25);
    EXPECT_EQ(timeCode->GetFirstTime(), 30);
    EXPECT_EQ(timeCode->GetLastTime(), 18000);
    // time, target type, target number, action, label
    using EventT = std::tuple<int, int, double, int, std::string>;
    const auto eventsOf = [&](double list) {
        std::vector<EventT> out;
        for (int n = 1; const ShowEventC* event = run.show.FindShowControlEvent(TObjectId(n, list, -1.0), false); ++n)
            out.emplace_back(event->GetTime(), event->GetTargetType(), event->GetTarget().number, event->GetAction(),
                             event->GetLabel());
        return out;
    };
    const std::vector<EventT> codes = eventsOf(1.0);
    ASSERT_EQ(codes.size(), 6u) << "one event per cue, submaster and macro, and one for the empty record";
    EXPECT_EQ(timeCode->Events().Count(), 6u);
    for (std::size_t i = 1; i < codes.size(); ++i)
        EXPECT_LE(std::get<0>(codes[i - 1]), std::get<0>(codes[i])) << "event " << i + 1;
    std::multiset<EventT> expected = {
        {150, ShowEventC::TARGET_CUE, ToScaledNumber(12.5), 0, "Go"},
        {150, ShowEventC::TARGET_CUE, ToScaledNumber(13.0), 0, "Go"},
        {150, ShowEventC::TARGET_SUBMASTER, 4.0, ShowEventC::ACTION_BUMP_OFF, "Go"},
        {150, ShowEventC::TARGET_MACRO, 7.0, 0, "Go"},
        {210, ShowEventC::TARGET_NONE, -1.0, 0, "Empty"},
        {300, ShowEventC::TARGET_SUBMASTER, 3.0, ShowEventC::ACTION_BUMP_ON, "Late"},
    };
    EXPECT_EQ(std::multiset<EventT>(codes.begin(), codes.end()), expected);
    const auto cue125 = std::find(codes.begin(), codes.end(), *expected.begin());
    const auto cue13 = std::find(codes.begin(), codes.end(), *std::next(expected.begin()));
    EXPECT_LT(cue125, cue13) << "cue 12.5 fires before cue 13";

    EventListC* clock = run.show.FindShowControlList(TObjectId(0.0, 2.0, -1.0), false);
    ASSERT_NE(clock, nullptr);
    EXPECT_STREQ(clock->GetLabel(), "Imported Real Time Clock");
    EXPECT_EQ(clock->GetListType(), EventListC::TYPE_REAL_TIME_CLOCK);
    // label, time, reference, weekly, days, macro: in the order of the day.
    using ClockT = std::tuple<std::string, int, int, bool, int, double>;
    std::vector<ClockT> clocks;
    for (int n = 1; const ShowEventC* event = run.show.FindShowControlEvent(TObjectId(n, 2.0, -1.0), false); ++n) {
        EXPECT_EQ(event->GetTargetType(), ShowEventC::TARGET_MACRO);
        clocks.emplace_back(event->GetLabel(), event->GetTime(), event->GetTimeReference(), event->IsWeekdayMode(),
                            event->GetDays(), event->GetTarget().number);
    }
    EXPECT_EQ(clocks, (std::vector<ClockT>{
                          {"Early", 360 * 1800, EVENT_FROM_MIDNIGHT, true, 0x02, 6.0},
                          {"Morning", 495 * 1800, EVENT_FROM_MIDNIGHT, false, PackEventDate(24, 12, 2026), 5.0},
                          {"Dusk", 30 * 1800, EVENT_BEFORE_SUNSET, true, 0x41, 12.0},
                      }));
}

// Builds the show as the driver would, then notes the importer's next
// generated number.
class NextNumberApplyC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC& importer, IShowDataC* show) override
    {
        const bool built = show != nullptr && importer.Apply(*show);
        next = importer.NextGeneratedNumber();
        return built;
    }
    int next = 0;
};

TEST(UsittDalvenmoreApply, GeneratedNumbersStartBelowRoomForEveryStepLevel)
{
    // Each effect step's high and low level above 0 may need a generated
    // preset: room for 100 of them (counted over effect cues and effect
    // submasters) starts a hundred lower than for 99. The steps share one
    // intensity, so building them takes no number.
    const auto steps = [](int count, int low) {
        std::string text = "$$CEPARAMS 100 100\n";
        for (int i = 0; i < count; ++i)
            text += "$$CESTEP 1000 0 0 0 " + std::to_string(low) + " 255\nCHAN 1 50\n";
        return text;
    };
    const struct {
        int subSteps;
        int next;
    } cases[] = {{50, 99801}, {49, 99901}};
    for (const auto& c : cases) {
        ShowUnderTestC show;
        Fill(show.library, show.parameterTypes);
        UsittMemorySourceC source(std::string(HEAD) + "CONSOLE DALVENMORE\nCUE 1\n" + steps(25, 10) + "SUB 1\n" +
                                  steps(c.subSteps, 0) + "CUE 2\nCHAN 1 50\nENDDATA\n");
        NextNumberApplyC apply;
        UsittAsciiImportReaderC reader(&apply);
        ASSERT_TRUE(reader.Import(source, &show)) << c.subSteps;
        EXPECT_EQ(apply.next, c.next) << c.subSteps;
    }
}

} // namespace
