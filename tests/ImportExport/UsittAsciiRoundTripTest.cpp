// A show exported as USITT ASCII and imported again on this console comes
// back whole, and the levels the export writes are the exact ones.
#include "UsittExportLines.h"

#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "ImportExport/Usitt/UsittVekImporterC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"
#include "ShowDataObjects/ShowDataTestSupport.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Numbers of the parameter types added below. The export writes them in front of the "@" of a
// "$$Param" entry, so intensity at output 94 reads "1@94".
constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int TILT = 3;
constexpr const char* SPOT = "B0000000-0000-4000-8000-0000000000B1";
constexpr int LEVELS = 256;

using UsittExportLines::AsOtherConsole;
using UsittExportLines::Export;
using UsittExportLines::Joined;

// Imports text into show; the error codes the reader reported.
std::vector<int> Import(const std::string& text, ShowUnderTestC& show)
{
    UsittMemorySourceC source(text);
    UsittAsciiImportReaderC reader;
    EXPECT_TRUE(reader.Import(source, &show));
    std::vector<int> codes;
    // The end of the data stands in the reader's error list even after a whole file, so it is left
    // out; an empty result means that nothing else was reported.
    for (const UsittMemorySourceC::ErrorC& error : source.GetErrors())
        if (error.code != Usitt::ERROR_END_OF_DATA)
            codes.push_back(error.code);
    return codes;
}

// The library and parameter types of the console, the same for the show
// exported and the one imported into: a generic dimmer and a spot.
void AddConsoleLibrary(ShowUnderTestC& show)
{
    using namespace ShowDataTest;
    show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(TILT, "Tilt", "T", 2, 0, nullptr));
    FixtureDescC* dimmer =
        AddFixture(show, PatchDefC::DEFAULT_FIXTURE_TYPE,
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0)})});
    dimmer->SetManufacturer("Generic");
    dimmer->SetModel("Dimmer");
    // The ranges decide what output a stored value becomes. Pan spans -270 to 270, so -90 is (180
    // / 540) x 255 = 85. Tilt spans 0 to 255, so its stored value is already the output. The
    // parameters sit at offsets 0, 1 and 2, which is why a spot takes three addresses.
    FixtureDescC* spot = AddFixture(show, SPOT,
                                    {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0),
                                           Parameter(Function(PAN, 0, {Group({Slot("Pan", 0, 255, -270, 270)})}), 1),
                                           Parameter(Function(TILT, 0, {Group({Slot("Tilt", 0, 255, 0, 255)})}), 2)})});
    spot->SetManufacturer("Fixture Works");
    spot->SetModel("Moving Spot 3");
}

// The stored level of output units v of a plain intensity (no range slot).
double PercentOf(int output) { return output / 2.55; }

// Channel -> value of the entries of the first line of keyword in lines
// ("Chan" or "$$Param" intensity), read as written.
std::map<int, int> IntensitiesWritten(const std::vector<std::string>& lines, std::size_t from, const std::string& head)
{
    // Lines are read from the one after from until the single blank that closes a record. With
    // from at lines.size(), as LineOf returns on failure, the loop does not run and the map stays
    // empty.
    std::map<int, int> values;
    for (std::size_t i = from + 1; i < lines.size() && lines[i] != " "; ++i) {
        if (lines[i].rfind(head, 0) != 0)
            continue;
        std::istringstream entries(lines[i].substr(head.size()));
        std::string entry;
        // A "$$Param" line names its channel once and then lists parameters, while a "Chan" line
        // lists channels. From "   $$Param  3 1@94 2@85" channel 3 gets 94; the pan entry is
        // skipped because it does not begin with "1@".
        if (head == "   $$Param ") {
            int channel = 0;
            entries >> channel;
            // The prefix includes the "@", so "12@5" is not taken for intensity. What follows must
            // be a plain number: a flagged entry such as "1@b127" would make std::stoi throw.
            while (entries >> entry)
                if (entry.rfind("1@", 0) == 0)
                    values[channel] = std::stoi(entry.substr(2));
            continue;
        }
        while (entries >> entry)
            values[std::stoi(entry.substr(0, entry.find('@')))] = std::stoi(entry.substr(entry.find('@') + 1));
    }
    return values;
}

// Looks for the whole line, so "Cue 1" does not find "Cue 10". A miss is recorded as a failure
// without leaving the test, and the size returned then makes IntensitiesWritten give an empty map.
std::size_t LineOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    ADD_FAILURE() << "no line " << line;
    return lines.size();
}

TEST(UsittAsciiRoundTrip, EveryOutputLevelIsWrittenExactlyAndComesBack)
{
    // Channel L + 1 holds output level L (0 to 255) as the import stores
    // it, in a cue (percent on "Chan" lines) and a preset (exact on
    // "$$Param" lines).
    ShowUnderTestC show;
    show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
    show.settings.SetNumberOfChannels(LEVELS);
    // The true creates what is not there yet. Cue and preset numbers count in ten-thousandths, so
    // 10000 below is number 1 and is written as "Cue 1" and "Group 1". The -1.0 names no part.
    CueListC& list = *show.FindCueList(1, true);
    ChannelLevelListC& cue = list.FindCue(10000, true, -1.0)->GetLevels();
    ChannelLevelListC& preset = show.presets.FindOrCreate(10000, true)->GetLevels();
    for (int level = 0; level < LEVELS; ++level) {
        cue.FindEntry(level + 1, INTENSITY, true)->SetLevel(PercentOf(level));
        preset.FindEntry(level + 1, INTENSITY, true)->SetLevel(PercentOf(level));
    }
    list.RebuildTrackIndex(nullptr, CueListC::NONE);

    const std::vector<std::string> first = Export(show);
    const std::map<int, int> percents = IntensitiesWritten(first, LineOf(first, "Cue 1"), "   Chan ");
    // Presets are written as "Group" records carrying both forms, so one record yields the rounded
    // percentages and the exact output values.
    const std::map<int, int> presetPercents = IntensitiesWritten(first, LineOf(first, "Group 1"), "   Chan ");
    const std::map<int, int> exact = IntensitiesWritten(first, LineOf(first, "Group 1"), "   $$Param ");
    ASSERT_EQ(percents.size(), static_cast<std::size_t>(LEVELS));
    ASSERT_EQ(exact.size(), static_cast<std::size_t>(LEVELS));
    for (int level = 0; level < LEVELS; ++level) {
        // Adding 127, about half of 255, turns the integer division into rounding to the nearest
        // percent: level 94 gives 9527 / 255 = 37, level 1 gives 227 / 255 = 0 and level 2 gives
        // 327 / 255 = 1.
        const int percent = (level * 100 + 127) / 255;
        EXPECT_EQ(percents.at(level + 1), percent) << "output level " << level;
        EXPECT_EQ(presetPercents.at(level + 1), percent) << "output level " << level;
        EXPECT_EQ(exact.at(level + 1), level) << "output level " << level;
    }

    // Imported again: the preset's levels come back exactly; the cue's
    // percentages are read as any reader reads them and written again the
    // same.
    ShowUnderTestC imported;
    imported.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
    imported.settings.SetNumberOfChannels(LEVELS);
    EXPECT_EQ(Import(Joined(first), imported), std::vector<int>{});
    PresetC* back = imported.FindPreset(10000, false);
    ASSERT_NE(back, nullptr);
    for (int level = 0; level < LEVELS; ++level) {
        const ParamLevelC* entry = back->GetLevels().FindEntry(level + 1, INTENSITY, false);
        ASSERT_NE(entry, nullptr) << level;
        EXPECT_NEAR(entry->GetStoredLevel(), PercentOf(level), 1e-9) << "output level " << level;
    }
    // A percentage is read to the nearest output unit, at most half a unit or about 0.2 percent
    // off, so it rounds back to itself: 37 becomes 94, and 94 is written as 37 again. The cue's
    // stored levels may differ from the original while the text stays equal.
    EXPECT_EQ(Export(imported), first);
}

// A show with a patch of dimmers and a spot, cue lists, a cue with parts,
// links and follows, references, submasters, presets, a palette and groups.
void BuildShow(ShowUnderTestC& show)
{
    using namespace ShowDataTest;
    AddConsoleLibrary(show);
    show.settings.SetNumberOfChannels(48);
    for (int channel = 1; channel <= 4; ++channel) {
        PatchDefC* dimmer = Patch(show, channel, PatchDefC::DEFAULT_FIXTURE_TYPE, channel, channel);
        if (channel == 2)
            dimmer->SetLabel("House left");
        if (channel == 3)
            dimmer->SetProportion(80);
    }
    // Address 513 is the first of universe 2, since (2 - 1) x 512 + 1 = 513; in universe form the
    // range reads "2/1-3".
    PatchDefC* spot = Patch(show, 10, SPOT, 513, 515);
    spot->SetLabel("Spot centre");
    spot->SetCurve(3);
    spot->SetPanTiltOptions(PatchDefC::OPTION_INVERT_PAN);
    PatchDefC* plain = Patch(show, 11, SPOT, 520, 522);
    plain->SetUniverseForm(false);
    plain->SetPanTiltOptions(PatchDefC::OPTION_INVERT_TILT | PatchDefC::OPTION_SWAP_PAN_TILT);

    CueListC& main = *show.FindCueList(1, true);
    main.SetLabel("Main");
    TargetC& opening = *main.FindCue(10000, true, -1.0);
    opening.SetLabel("Opening");
    // Times are in milliseconds, the duration first and the delay second: 3 seconds with a delay
    // of 1 is written "Up 3 1", and a delay of 0 is left out.
    opening.GetPartTiming(-1.0).SetSlot(3000, 1000, PartTimingC::SLOT_INTENSITY_UP, false);
    opening.GetPartTiming(-1.0).SetSlot(4500, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    opening.SetPartRate(50, -1.0);
    opening.GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(PercentOf(94));
    opening.GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(50);
    opening.GetLevels().FindEntry(10, INTENSITY, true)->SetLevel(100);
    opening.GetLevels().FindEntry(10, PAN, true)->SetLevel(-90);
    opening.GetLevels().FindEntry(10, TILT, true)->SetLevel(200);
    // State 7 is a block, written as a "b" before the level.
    ParamLevelC* blocked = opening.GetLevels().FindEntry(3, INTENSITY, true);
    blocked->SetLevel(PercentOf(35));
    blocked->SetState(7);
    TargetC& second = *main.FindCue(25000, true, -1.0);
    second.SetLabel("Drift");
    second.GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(PercentOf(229));
    // The palette and the preset named here are created further down. The cue holds their numbers,
    // palette 1 of kind 2 and preset 2, so they need not exist yet.
    second.GetLevels().FindEntry(10, PAN, true)->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, {10000, 2, -1});
    second.GetLevels()
        .FindEntry(11, INTENSITY, true)
        ->GetLevelData()
        ->SetSource(LevelDataC::REF_PRESET, {20000, -1, -1});
    // Cue 4 of list 2, which is created later. A link into another list is written with the list
    // number, "2/4", unlike the link of cue 4.05 back into its own list.
    second.SetLink(TObjectId(40000, 2, -1));
    TargetRefC* follow = second.GetReferences().Add();
    follow->SetKind(TargetRefC::KIND_FOLLOW_HANG);
    follow->SetValue(2500);
    TargetC& parted = *main.FindCue(30000, true, 1.0);
    main.FindCue(30000, true, 2.0);
    parted.SetLabel("Parted");
    parted.SetPartLabel("Second half", 2.0);
    parted.GetPartTiming(2.0).SetSlot(6000, 500, PartTimingC::SLOT_INTENSITY_UP, false);
    parted.SetPartRate(120, 2.0);
    for (int part = 1; part <= 2; ++part) {
        ParamLevelC* level = parted.GetLevels().FindEntry(part == 1 ? 4 : 2, INTENSITY, true);
        level->SetLevel(part == 1 ? 100 : PercentOf(196));
        level->SetPart(part);
    }
    // 40500 is cue 4.05, a number with two decimals, which goes out under "$Cue" instead of "Cue".
    // Its level of 0 is a move to zero and differs from having no entry.
    TargetC& fourth = *main.FindCue(40500, true, -1.0);
    fourth.SetLink(TObjectId(10000, 1, -1));
    fourth.GetLevels().FindEntry(4, INTENSITY, true)->SetLevel(0);
    main.RebuildTrackIndex(nullptr, CueListC::NONE);
    CueListC& encores = *show.FindCueList(2, true);
    TargetC& encore = *encores.FindCue(40000, true, -1.0);
    encore.SetLabel("Encore");
    encore.GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(75);
    encores.RebuildTrackIndex(nullptr, CueListC::NONE);

    SubMasterC& works = *show.submasters.FindOrCreate(1, true);
    works.SetLabel("Works");
    works.SetInhibitive(true);
    works.GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(PercentOf(94));
    SubMasterC& blue = *show.submasters.FindOrCreate(5, true);
    blue.SetLabel("Blue");
    blue.SetUpTime(2000);
    blue.SetDownTime(3000);
    blue.SetDwellTime(5000);
    blue.GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(40);

    PresetC& warm = *show.presets.FindOrCreate(20000, true);
    warm.SetLabel("Warm");
    warm.GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(PercentOf(165));
    warm.GetLevels().FindEntry(10, PAN, true)->SetLevel(90); // output 170
    warm.GetLevels().FindEntry(10, TILT, true)->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, {10000, 2, -1});
    show.presets.FindOrCreate(35000, true)->GetLevels().FindEntry(11, INTENSITY, true)->SetLevel(PercentOf(83));
    PaletteC& focus = *show.palettes.FindPalette(2, 10000, true);
    focus.SetLabel("Centre");
    focus.GetLevels().FindEntry(10, PAN, true)->SetLevel(-90); // output 85
    focus.GetLevels().FindEntry(10, TILT, true)->SetLevel(128);

    EventListC& band = *show.showControl.FindOrCreate(1, true);
    band.SetLabel("Band track");
    // First and last time are frame counts; at 30 frames to the second, as FormatTimeCode counts,
    // 30 is 00:00:01:00 and 108000 is one hour.
    band.SetFrameRate(25);
    band.SetFirstTime(30);
    band.SetLastTime(108000);
    const struct {
        int time;
        int type;
        TObjectId target;
        int action;
        const char* label;
    } events[] = {{150, ShowEventC::TARGET_CUE, {25000, 1, -1}, 0, "Go"},
                  {210, ShowEventC::TARGET_SUBMASTER, {5, -1, -1}, 3, ""},
                  {300, ShowEventC::TARGET_MACRO, {1, -1, -1}, 0, ""},
                  {400, ShowEventC::TARGET_NONE, {0, -1, -1}, 0, "Nothing"}};
    for (int n = 1; n <= 4; ++n) {
        ShowEventC& event = *band.Events().FindOrCreate(n, true);
        const auto& e = events[n - 1];
        event.SetTime(e.time);
        event.SetTargetType(e.type);
        event.SetTarget(e.target);
        event.SetAction(e.action);
        event.SetLabel(e.label);
    }

    // No preset is number 1, so this group is also written in the form other consoles read;
    // ExportedShowComesBackWhole checks that it does not return as a preset.
    GroupC& front = *show.groups.FindOrCreate(10000, true);
    front.SetLabel("Front");
    for (const int channel : {1, 2, 10})
        front.GetChannels().FindChannel(channel, true);
    GroupC& shared = *show.groups.FindOrCreate(20000, true); // shares its number with preset 2
    shared.SetLabel("Odd");
    for (const int channel : {1, 3})
        shared.GetChannels().FindChannel(channel, true);
}

using PatchRow =
    std::tuple<std::uint32_t, std::string, std::uint32_t, std::uint32_t, bool, std::string, int, double, std::uint32_t>;
// Flattens the patch into tuples in the order of ByChannel, so that two shows compare in one step.
// A missing label becomes an empty string, which makes the two count as equal.
std::vector<PatchRow> PatchRows(ShowUnderTestC& show)
{
    std::vector<PatchRow> rows;
    for (const auto& [channel, entry] : show.GetPatch()->ByChannel()) {
        char type[64] = {};
        entry->GetFixtureType().ToString(type);
        rows.emplace_back(channel, type, entry->GetAddress(), entry->GetEndAddress(), entry->GetUniverseForm(),
                          entry->GetLabel() != nullptr ? entry->GetLabel() : "", entry->GetProportion(),
                          entry->GetCurve(), entry->GetPanTiltOptions());
    }
    return rows;
}

// Every level of the list: value or reference, flag and part.
std::map<std::pair<int, int>, std::string> LevelsOf(const ChannelLevelListC& list)
{
    std::map<std::pair<int, int>, std::string> levels;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry)) {
        // Plain levels are rounded to nine significant digits, which hides the noise of the
        // conversion but not a shift of one output unit, 0.39 percent.
        std::ostringstream text;
        const LevelDataC* data = entry->GetLevelData();
        // A reference is compared by kind, number and list, not by the level it leads to; palette
        // 1 of kind 2 shows as "10000/2" after the kind.
        if (data != nullptr && data->GetRefKind() != LevelDataC::REF_PLAIN)
            text << "ref " << data->GetRefKind() << " " << data->GetSource().number << "/" << data->GetSource().list;
        else
            text.precision(9), text << entry->GetStoredLevel();
        text << " state " << entry->GetState();
        levels[{entry->GetChannel(), entry->GetParamNumber()}] = text.str();
    }
    return levels;
}

std::vector<int> ChannelsOf(GroupC& group)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = group.GetChannels().FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

TEST(UsittAsciiRoundTrip, ExportedShowComesBackWhole)
{
    ShowUnderTestC show;
    BuildShow(show);
    const std::vector<std::string> first = Export(show);

    ShowUnderTestC imported;
    AddConsoleLibrary(imported);
    imported.settings.SetNumberOfChannels(48);
    EXPECT_EQ(Import(Joined(first), imported), std::vector<int>{});
    const std::vector<std::string> second = Export(imported);
    // Equal text alone would miss a value that neither export writes, which is why the objects are
    // compared as well further down.
    EXPECT_EQ(second, first);
    // Names the first line that differs, since the failure above prints whole files. Stopping at
    // the shorter length is enough: a difference in length alone has already failed.
    for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i)
        if (first[i] != second[i]) {
            ADD_FAILURE() << "first difference at line " << i + 1 << ":\n" << first[i] << "\n" << second[i];
            break;
        }

    EXPECT_EQ(PatchRows(imported), PatchRows(show));
    for (const double number : {20000.0, 35000.0}) {
        ASSERT_NE(imported.FindPreset(number, false), nullptr) << number;
        EXPECT_EQ(LevelsOf(imported.FindPreset(number, false)->GetLevels()),
                  LevelsOf(show.FindPreset(number, false)->GetLevels()))
            << number;
        EXPECT_STREQ(imported.FindPreset(number, false)->GetLabel(), show.FindPreset(number, false)->GetLabel());
    }
    EXPECT_EQ(imported.FindPreset(10000, false), nullptr) << "the group written for other consoles is no preset";
    for (const double number : {10000.0, 20000.0}) {
        ASSERT_NE(imported.FindGroup(number, false), nullptr) << number;
        EXPECT_EQ(ChannelsOf(*imported.FindGroup(number, false)), ChannelsOf(*show.FindGroup(number, false)));
        EXPECT_STREQ(imported.FindGroup(number, false)->GetLabel(), show.FindGroup(number, false)->GetLabel());
    }
    // Labels must match exactly here, because the file is read as this console's own; the test for
    // other consoles expects "(Sub 1 Page 1) Works" for submaster 1.
    for (const int number : {1, 5}) {
        const SubMasterC* sub = imported.FindSubMaster(number, false);
        ASSERT_NE(sub, nullptr) << number;
        EXPECT_STREQ(sub->GetLabel(), show.FindSubMaster(number, false)->GetLabel()) << "no prefix added";
    }
    EXPECT_EQ(imported.FindSubMaster(2, false), nullptr) << "submasters keep their numbers";
    EXPECT_STREQ(imported.FindCueList(1, false)->GetLabel(), "Main");
    TargetC* parted = imported.FindCueList(1, false)->FindTarget(30000, false, CueListC::NONE);
    ASSERT_NE(parted, nullptr);
    EXPECT_STREQ(parted->GetLabel(), "Parted");
    EXPECT_TRUE(parted->ArePartsEnabled());
    const ShowEventC* bump = imported.FindShowControlEvent(TObjectId(2, 1, -1), false);
    ASSERT_NE(bump, nullptr);
    EXPECT_EQ(bump->GetTargetType(), ShowEventC::TARGET_SUBMASTER);
    EXPECT_EQ(bump->GetAction(), 3);
    const PaletteC* focus = imported.FindPalette(TObjectId(10000, 2, -1), false);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(LevelsOf(focus->GetLevels()), LevelsOf(show.FindPalette(TObjectId(10000, 2, -1), false)->GetLevels()));
}

TEST(UsittAsciiRoundTrip, OtherConsolesReadThePatchGroupsPresetsAndSubmasters)
{
    ShowUnderTestC show;
    BuildShow(show);
    ShowUnderTestC imported;
    AddConsoleLibrary(imported);
    imported.settings.SetNumberOfChannels(48);
    // The same export, passed through AsOtherConsole, must be read by the general rules. This is
    // the contrast to the test above, where fixtures, references and plain labels return.
    EXPECT_EQ(Import(AsOtherConsole(Joined(Export(show))), imported), std::vector<int>{});

    // The dimmers (one address each) come back on their addresses; the
    // spots' channels, which carry levels, as unpatched dimmers.
    std::map<std::uint32_t, std::uint32_t> addresses;
    for (const auto& [channel, entry] : imported.GetPatch()->ByChannel())
        addresses[channel] = entry->GetAddress();
    // Address 0 stands for unpatched. Channels 10 and 11 are there because levels use them, not
    // because the file's patch placed them.
    EXPECT_EQ(addresses, (std::map<std::uint32_t, std::uint32_t>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {10, 0}, {11, 0}}));
    // The group whose number no preset takes is a group of its channels;
    // the preset's intensities are its levels.
    ASSERT_NE(imported.FindGroup(10000, false), nullptr);
    EXPECT_EQ(ChannelsOf(*imported.FindGroup(10000, false)), (std::vector<int>{1, 2, 10}));
    EXPECT_STREQ(imported.FindGroup(10000, false)->GetLabel(), "Front");
    PresetC* warm = imported.FindPreset(20000, false);
    ASSERT_NE(warm, nullptr);
    const ParamLevelC* level = warm->GetLevels().FindEntry(1, INTENSITY, false);
    ASSERT_NE(level, nullptr);
    // The integer division gives 16625 / 100 = 166, one unit above the 165 that was set: a whole
    // percent cannot carry the exact level.
    EXPECT_NEAR(level->GetStoredLevel(), PercentOf((65 * 255 + 50) / 100), 1e-9) << "165 written as 65 percent";
    EXPECT_STREQ(warm->GetLabel(), "Warm");

    // Submasters take their number into the label once, however often the
    // file went round.
    EXPECT_STREQ(imported.FindSubMaster(1, false)->GetLabel(), "(Sub 1 Page 1) Works");
    // The show with the prefixed label is exported and imported a second time; a reader that did
    // not recognise the prefix would put another in front of it.
    ShowUnderTestC again;
    AddConsoleLibrary(again);
    again.settings.SetNumberOfChannels(48);
    EXPECT_EQ(Import(AsOtherConsole(Joined(Export(imported))), again), std::vector<int>{});
    EXPECT_STREQ(again.FindSubMaster(1, false)->GetLabel(), "(Sub 1 Page 1) Works");
}

TEST(UsittAsciiRoundTrip, ParamEntriesAndAddressesAsWritten)
{
    UsittVek::Levels levels;
    // The text is what follows the keyword: channel 12 first, then seven entries. "2FPm3" is
    // parameter 2 from palette kind 2, flag m, number 3, kept as 30000; "3PR12.5" is preset 12.5,
    // kept as 125000. The 2 passed in is the part that is stored with the entries.
    ASSERT_TRUE(UsittVekImporterC::ParseParamLine(" 12 1@b127 2FPm3 3PR12.5 4@a0 5IP2 6@255 7@-90", 2, levels));
    const auto at = [&](int parameter) { return levels.at({12, parameter}); };
    EXPECT_EQ(levels.size(), 7u);
    EXPECT_EQ(at(7).value, -90) << "a level outside its range";
    EXPECT_EQ(at(1).value, 127);
    EXPECT_EQ(at(1).flag, 'b');
    EXPECT_EQ(at(1).part, 2);
    EXPECT_EQ(at(2).refKind, LevelDataC::REF_PALETTE);
    EXPECT_EQ(at(2).paletteKind, 2);
    EXPECT_EQ(at(2).flag, 'm');
    EXPECT_DOUBLE_EQ(at(2).refNumber, 30000);
    EXPECT_EQ(at(3).refKind, LevelDataC::REF_PRESET);
    EXPECT_DOUBLE_EQ(at(3).refNumber, 125000);
    EXPECT_EQ(at(4).flag, 'a');
    EXPECT_EQ(at(5).paletteKind, 1);
    EXPECT_EQ(at(6).value, 255);
    // In order: no channel, no level after the "@", unknown reference letters, a letter behind the
    // number, and no parameter number.
    for (const char* bad : {" x", " 1 2@", " 1 2XX3", " 1 2@12q", " 1 @5"}) {
        UsittVek::Levels ignored;
        EXPECT_FALSE(UsittVekImporterC::ParseParamLine(bad, 0, ignored)) << bad;
    }

    // Addresses come out absolute: "2/1-3" is 513 to 515. Without a slash the number is absolute
    // already and universeForm is false. Empty text is accepted as 0 to 0, unpatched, and in "1/5
    // A" what follows the blank does not count. "65/1" would be 64 x 512 + 1 = 32769 and is
    // refused, as are address 600 within a universe and the reversed "3-1".
    const struct {
        const char* text;
        bool good;
        std::uint32_t start;
        std::uint32_t end;
        bool universeForm;
    } addresses[] = {
        {"2/1-3", true, 513, 515, true}, {"520-522", true, 520, 522, false}, {"7", true, 7, 7, false},
        {"", true, 0, 0, true},          {"1/5 A", true, 5, 5, true},        {"65/1", false, 0, 0, true},
        {"1/600", false, 0, 0, true},    {"3-1", false, 0, 0, true},         {"1/x", false, 0, 0, true},
        {"40000", false, 0, 0, true},
    };
    for (const auto& c : addresses) {
        UsittVek::PatchEntryC entry;
        EXPECT_EQ(UsittVekImporterC::ParseAddress(c.text, entry), c.good) << c.text;
        // For refused text the table's other columns are fillers: what ParseAddress leaves in
        // entry is not looked at.
        if (!c.good)
            continue;
        EXPECT_EQ(entry.start, c.start) << c.text;
        EXPECT_EQ(entry.end, c.end) << c.text;
        EXPECT_EQ(entry.universeForm, c.universeForm) << c.text;
    }
}

} // namespace
