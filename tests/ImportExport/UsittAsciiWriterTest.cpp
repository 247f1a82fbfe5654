/*
 * Checks the text that the USITT ASCII export writes, and that a reader takes it back. The tests
 * of records build a show in memory, turn it into lines with Export, pick single records out of
 * them and compare those with literal text, so a changed blank is a failure. Others pass the text
 * through AsOtherConsole into the import reader, or write a real file and then make writing fail.
 * No show is shared between tests. A test that edits the cues of a list rebuilds its track index
 * before exporting.
 */
#include "FullShow.h"
#include "UsittExportLines.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ImportExport/Usitt/IUsittApplyC.h"
#include "ImportExport/Usitt/UsittAsciiExport.h"
#include "ImportExport/Usitt/UsittAsciiImportReaderC.h"
#include "ImportExport/Usitt/UsittAsciiOutputC.h"
#include "ImportExport/Usitt/UsittAsciiWriterC.h"
#include "ImportExport/Usitt/UsittMemorySourceC.h"
#include "Platform/DrivePath.h"
#include "Platform/RecordingFileSystemC.h"
#include "Support/TempVekRoot.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr const char* UNPATCHED = "B0000000-0000-4000-8000-0000000000B0";
constexpr int ZOOM = 12;

using UsittExportLines::AsOtherConsole;
using UsittExportLines::Export;
using UsittExportLines::Joined;

// The lines from the first that starts with head, count of them.
std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& head, std::size_t count)
{
    // rfind with position 0 tests the start of the line alone. A head ending in a blank keeps
    // "$Patch 30 " from matching "$Patch 300 ".
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(head, 0) == 0; });
    if (at == lines.end())
        return {};
    return {at, at + static_cast<long>(std::min<std::size_t>(count, static_cast<std::size_t>(lines.end() - at)))};
}

bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(UsittAsciiWriter, NumberTimeAndTimeCodeForms)
{
    // Numbers are stored in ten-thousandths. The full form keeps up to four decimals and the short
    // one two, both without trailing zeros: 25500 is 2.55 in either, while 10001 is 1.0001 in full
    // and 1 in the short form.
    struct NumberCase {
        int value;
        const char* full;
        const char* two;
    };
    for (const NumberCase& c : {NumberCase{0, "0", "0"}, NumberCase{25000, "2.5", "2.5"},
                                NumberCase{25500, "2.55", "2.55"}, NumberCase{10001, "1.0001", "1"},
                                NumberCase{120000, "12", "12"}, NumberCase{120500, "12.05", "12.05"}}) {
        EXPECT_EQ(UsittAsciiWriterC::FormatNumber(c.value), c.full) << c.value;
        EXPECT_EQ(UsittAsciiWriterC::FormatNumber2(c.value), c.two) << c.value;
    }
    // Milliseconds become seconds with one decimal, with minutes and hours put in front when there
    // are any. 3723400 is 1 hour, 2 minutes and 3.4 seconds; 1050 loses its hundredths and reads
    // 1.
    struct TimeCase {
        int milliseconds;
        const char* text;
    };
    for (const TimeCase& c : {TimeCase{0, "0"}, TimeCase{2500, "2.5"}, TimeCase{65000, "1:05"},
                              TimeCase{3723400, "1:02:03.4"}, TimeCase{5000, "5"}, TimeCase{1050, "1"}})
        EXPECT_EQ(UsittAsciiWriterC::FormatTime(c.milliseconds), c.text) << c.milliseconds;
    EXPECT_EQ(UsittAsciiWriterC::FormatTimeCode(0), "00:00:00:00");
    // 109829 frames at 30 to the second are 3660 seconds and 29 frames, so 01:01:00:29.
    EXPECT_EQ(UsittAsciiWriterC::FormatTimeCode(108000 + 1829), "01:01:00:29");
    EXPECT_STREQ(UsittAsciiWriterC::KeywordText(UsittAsciiWriterC::KW_LAST_FRAME), "$$LastFrame ");
    EXPECT_STREQ(UsittAsciiWriterC::KeywordText(UsittAsciiWriterC::KW_CATEGORY), "$$Catagory");
    EXPECT_STREQ(UsittAsciiWriterC::KeywordText(999), "$$Unknown Key");
}

TEST(UsittAsciiWriter, HeaderOpensAndEndDataClosesTheFile)
{
    ShowUnderTestC show;
    show.GetSystemSettings()->SetNumberOfChannels(512);
    const std::vector<std::string> lines = Export(show);
    const std::vector<std::string> header{"Ident 3:0",    "Manufacturer QEL",     "Console Vek", "$$Format 1.00",
                                          "$$Software 0.1", "Clear All", "Set Channels 512", " "};
    ASSERT_GE(lines.size(), header.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(header.size())), header);
    EXPECT_EQ(lines.back(), "EndData");
    EXPECT_EQ(std::string(79, '!'), lines[header.size()]);
    // An empty show: no patch section, no personality records; no line
    // passes 79 characters and none is empty.
    EXPECT_FALSE(Contains(lines, "! Fixture Patch"));
    EXPECT_TRUE(After(lines, "$Personality ", 1).empty());
    // A line that separates records is one blank, not an empty string; Record and the tests that
    // walk through a record rely on that to find its end.
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_FALSE(line.empty());
    }
    EXPECT_TRUE(Contains(lines, "$$Catagory 2 Position"));
    EXPECT_TRUE(Contains(lines, "!    b, m, or a will appear before the refererence or level."));
}

TEST(UsittAsciiWriter, FixtureRecords)
{
    using namespace ShowDataTest;
    ShowUnderTestC show;
    FullShow::BuildShow(show);
    // The "^" in the name must come out as a blank, "Zoom Wide".
    show.parameterTypes.Add(ParameterTypeC(ZOOM, "Zoom^Wide", "Zm", 2, 0, nullptr));
    // An unpatched type before the patched one: its id stays free.
    AddFixture(show, UNPATCHED, {Mode({Parameter(Function(ZOOM, 0), 0)})})->SetModel("Idle");
    FixtureDescC* zoomer = AddFixture(show, "B0000000-0000-4000-8000-0000000000B9",
                                      {Mode({Parameter(Function(FullShow::INTENSITY, 0), 0),
                                             Parameter(Function(ZOOM, 0), 1)})});
    // Line breaks inside a text would split the record, so each character of them is written as a
    // blank; the CR and LF here leave two blanks between the words.
    zoomer->SetManufacturer("Maker\r\nTwo");
    zoomer->SetModel("Zoomer");
    PatchDefC* plain = Patch(show, 30, "B0000000-0000-4000-8000-0000000000B9", 100, 101);
    plain->SetLabel("Left\nboom");
    PatchDefC* shaped = Patch(show, 31, "B0000000-0000-4000-8000-0000000000B9", 110, 111);
    shaped->SetProportion(80);
    shaped->SetCurve(3);
    shaped->SetPanTiltOptions(PatchDefC::OPTION_INVERT_PAN | PatchDefC::OPTION_SWAP_PAN_TILT);
    Patch(show, 32, "C0000000-0000-4000-8000-0000000000C0", 120, 120);

    const std::vector<std::string> lines = Export(show);
    EXPECT_EQ(After(lines, "$ParamType", 2),
              (std::vector<std::string>{"$ParamType        1 1 I", "   $$ShortName        Intensity"}));
    EXPECT_EQ(After(lines, "$ParamType       12", 2),
              (std::vector<std::string>{"$ParamType       12 2 Zm", "   $$ShortName        Zoom Wide"}));

    // Ids are places in the library list; the unpatched type has none.
    const std::vector<std::string> personalities = After(lines, "$Personality", 20);
    std::vector<std::string> ids;
    for (const std::string& line : personalities)
        if (line.rfind("$Personality ", 0) == 0)
            ids.push_back(line);
    // The expected ids are worked out with the library list itself instead of being written as
    // fixed numbers, since they depend on where each type stands in it.
    ShowReportC library;
    library.SetShow(&show);
    library.BuildPersonalityList();
    const int spotId = library.FindPersonality(Key(FullShow::FIXTURE));
    const int zoomerId = library.FindPersonality(Key("B0000000-0000-4000-8000-0000000000B9"));
    const int idleId = library.FindPersonality(Key(UNPATCHED));
    ASSERT_EQ(library.GetPersonalityCount(), 3);
    const std::string zoomerRecord = "$Personality " + std::to_string(zoomerId);
    // Records come in ascending order of id, whichever of the two types that puts first.
    EXPECT_EQ(ids, (std::vector<std::string>{"$Personality " + std::to_string(std::min(spotId, zoomerId)),
                                             "$Personality " + std::to_string(std::max(spotId, zoomerId))}));
    EXPECT_FALSE(Contains(lines, "$Personality " + std::to_string(idleId)));
    EXPECT_EQ(After(lines, zoomerRecord, 4),
              (std::vector<std::string>{zoomerRecord, "   $$Manuf Maker  Two", "   $$Model Zoomer", " "}));

    char address[80];
    // The expected address is formatted by the entry itself, so this test covers its place in the
    // "$Patch" line and not its form. The buffer is used again for the next entry.
    plain->FormatAddress(address, sizeof address, false);
    EXPECT_EQ(After(lines, "$Patch 30 ", 4), (std::vector<std::string>{"$Patch 30 " + std::to_string(zoomerId) + " " + address,
                                                                       "   $$Pers Zoomer", "   Text Left boom", " "}));
    shaped->FormatAddress(address, sizeof address, false);
    EXPECT_EQ(After(lines, "$Patch 31 ", 6),
              (std::vector<std::string>{"$Patch 31 " + std::to_string(zoomerId) + " " + address, "   $$Pers Zoomer",
                                        "   $$Proportion 80", "   $$Curve 3", "   $$Options P S", " "}));
    // A type outside the library: personality 0 and no "$$Pers".
    EXPECT_EQ(After(lines, "$Patch 32 ", 2)[1], " ");
    EXPECT_EQ(After(lines, "$Patch 32 ", 1)[0].rfind("$Patch 32 0 ", 0), 0u);
}

// The lines after the first that is head, up to the next blank line.
std::vector<std::string> Record(const std::vector<std::string>& lines, const std::string& head)
{
    // The head is compared whole and is not part of the result. A record that is missing and one
    // without content both give an empty list.
    std::vector<std::string> record;
    auto at = std::find(lines.begin(), lines.end(), head);
    if (at == lines.end())
        return record;
    for (++at; at != lines.end() && *at != " "; ++at)
        record.push_back(*at);
    return record;
}

void AddPlainTypes(ShowUnderTestC& show)
{
    show.parameterTypes.Add(ParameterTypeC(FullShow::INTENSITY, "Intensity", "I", 1, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(FullShow::PAN, "Pan", "P", 2, 0, nullptr));
}

TEST(UsittAsciiWriter, LevelLinesHoldEachCuesLook)
{
    using FullShow::INTENSITY;
    using FullShow::PAN;
    // Nothing patched: output units are percent x 2.55.
    ShowUnderTestC show;
    AddPlainTypes(show);
    show.palettes.FindPalette(2, 30000, true)->GetLevels().FindEntry(1, PAN, true)->SetLevel(10);
    CueListC& list = *show.FindCueList(1, true);
    ChannelLevelListC& first = list.FindCue(10000, true, -1.0)->GetLevels();
    // 80.2 x 2.55 is 204.51 and is expected as 204, so the fraction is cut, not rounded; as a
    // percentage 204 then gives 20527 / 255 = 80.
    first.FindEntry(1, INTENSITY, true)->SetLevel(80.2);
    first.FindEntry(1, PAN, true)->SetLevel(50.2);
    first.FindEntry(2, INTENSITY, true)->SetLevel(50);
    ParamLevelC* blocked = first.FindEntry(3, INTENSITY, true);
    // 49.9 x 2.55 is 127.2, written as 127; with state 7, the block, it becomes "1@b127".
    blocked->SetLevel(49.9);
    blocked->SetState(7);
    first.FindEntry(3, PAN, true)->SetLevel(0);
    ChannelLevelListC& second = list.FindCue(20000, true, -1.0)->GetLevels();
    second.FindEntry(2, INTENSITY, true)->SetLevel(20);
    ParamLevelC* marked = second.FindEntry(1, PAN, true);
    marked->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, {30000, 2, -1});
    // The mark shows up as the "m" in "2FPm3": pan from focus palette 3, marked.
    marked->SetMark(30000);
    ChannelLevelListC& wide = list.FindCue(30000, true, -1.0)->GetLevels();
    for (int channel = 10; channel < 40; ++channel)
        wide.FindEntry(channel, INTENSITY, true)->SetLevel(100);
    list.RebuildTrackIndex(nullptr, CueListC::NONE);

    const std::vector<std::string> lines = Export(show);
    // Channel 2 has intensity alone and therefore stands on the "Chan" line without a "$$Param"
    // line, while channels 1 and 3 also have pan. A blank follows each "$$Param" entry, the last
    // one included.
    EXPECT_EQ(Record(lines, "Cue 1"), (std::vector<std::string>{"   Up 5", "   Down 5", "   Chan  1@80 2@50 3@50",
                                                                "   $$Param  1 1@204 2@128 ",
                                                                "   $$Param  3 1@b127 2@0 "}));
    // Cue 2 moves channel 2 alone: the rest comes from cue 1, tracked
    // values without cue 1's block.
    EXPECT_EQ(Record(lines, "Cue 2"), (std::vector<std::string>{"   Up 5", "   Down 5", "   Chan  1@80 2@20 3@50",
                                                                "   $$Param  1 1@204 2FPm3 ",
                                                                "   $$Param  3 1@127 2@0 "}));
    // A "Chan" line is written once it passes 68 characters.
    std::vector<std::string> chan;
    for (const std::string& line : Record(lines, "Cue 3"))
        if (line.rfind("   Chan ", 0) == 0)
            chan.push_back(line);
    ASSERT_GE(chan.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < chan.size(); ++i) {
        const std::string& line = chan[i];
        // The last line may be short. The others must be over 68 characters, yet no more than 68
        // without their last entry, which shows that a line ends with the entry that takes it past
        // the limit.
        if (i + 1 < chan.size()) {
            EXPECT_GT(line.size(), 68u) << line;
            EXPECT_LE(line.substr(0, line.rfind(' ')).size(), 68u) << line;
        }
        joined += line.substr(std::string("   Chan ").size());
    }
    std::string expected = " 1@80 2@20 3@50";
    for (int channel = 10; channel < 40; ++channel)
        expected += " " + std::to_string(channel) + "@100";
    EXPECT_EQ(joined, expected);
}

TEST(UsittAsciiWriter, ParamLinesOfAChannelOnSeveralLinesAreSetOff)
{
    ShowUnderTestC show;
    AddPlainTypes(show);
    for (int parameter = 3; parameter < 40; ++parameter)
        show.parameterTypes.Add(ParameterTypeC(parameter, "Extra", "X", 7, 0, nullptr));
    PresetC& preset = *show.presets.FindOrCreate(10000, true);
    // Channels 1 and 4 get parameter 1 alone, channels 2 and 3 get parameters 1 to 39. Those 39
    // entries take 9 x 4 + 30 x 5 = 186 characters with their blanks, so they cannot fit on two
    // lines of 79.
    for (int channel : {1, 2, 3, 4})
        for (int parameter = 1; parameter < (channel == 1 || channel == 4 ? 2 : 40); ++parameter)
            preset.GetLevels().FindEntry(channel, parameter, true)->SetLevel(0);
    const std::vector<std::string> lines = Export(show);
    // Each line of the preset by its channel, "-" for a blank line.
    std::vector<std::string> heads;
    const auto head = std::find(lines.begin(), lines.end(), "Group 1") + 1;
    EXPECT_EQ(*head, "   Chan  1@0 2@0 3@0 4@0") << "the intensities for any reader first";
    // The walk ends at the first line that starts with "!", a comment after the preset's record.
    // Lines are not empty, so looking at their first character is valid.
    for (auto at = head + 1; at != lines.end() && (*at)[0] != '!'; ++at) {
        if (*at == " ") {
            heads.push_back("-");
            continue;
        }
        ASSERT_EQ(at->rfind("   $$Param  ", 0), 0u) << *at;
        EXPECT_LE(at->size(), 79u);
        // The text before the channel, "   $$Param  ", is 12 characters long; the channel runs
        // from there to the next blank.
        heads.push_back(at->substr(12, at->find(' ', 12) - 12));
    }
    // Channels 2 and 3 need several lines each, set off by one blank line
    // before, between and after them; none after the last channel but the
    // record's own.
    std::vector<std::string> runs;
    std::size_t linesOfTwo = 0;
    // Repeats are folded, so the expected order holds however many lines channel 2 or 3 needs; the
    // count kept beside it makes sure that channel 2 did need more than one.
    for (const std::string& head : heads) {
        linesOfTwo += head == "2" ? 1 : 0;
        if (runs.empty() || runs.back() != head)
            runs.push_back(head);
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"1", "-", "2", "-", "3", "-", "4", "-"}));
    EXPECT_GE(linesOfTwo, 2u);
    EXPECT_EQ(*(head + 1), "   $$Param  1 1@0 ");
}

bool HasLine(const std::vector<std::string>& record, const std::string& line)
{
    return std::find(record.begin(), record.end(), line) != record.end();
}

TEST(UsittAsciiWriter, ObjectRecords)
{
    ShowUnderTestC show;
    FullShow::BuildShow(show);
    FullShow::AddProgramming(show);
    CueListC& first = *show.FindCueList(1, true);
    TargetC& opening = *first.FindCue(10000, true, -1.0);
    opening.GetPartTiming(-1.0).SetSlot(3000, 1000, PartTimingC::SLOT_INTENSITY_UP, false);
    opening.GetPartTiming(-1.0).SetSlot(4500, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
    opening.SetPartRate(50, -1.0);
    // A link to another list is written "$$Link 2/4" with the list in front; the one below stays
    // in list 1 and is a plain "Link 12".
    first.FindCue(25000, true, -1.0)->SetLink(TObjectId(40000, 2, -1));
    // 25500 is cue 2.55. With two decimals it goes out as "$Cue", where 2.5 is still a plain
    // "Cue".
    TargetC& twoDecimals = *first.FindCue(25500, true, -1.0);
    twoDecimals.SetLink(TObjectId(120000, 1, -1));
    TargetRefC* follow = twoDecimals.GetReferences().Add();
    follow->SetKind(TargetRefC::KIND_FOLLOW_HANG);
    follow->SetValue(2500);
    first.RebuildTrackIndex(nullptr, CueListC::NONE);
    show.submasters.FindOrCreate(2, true)->SetDwellTime(5000);
    // Preset 1.5 has a number with one decimal, so it is written as "Group 1.5"; its 20 percent is
    // 51 output units.
    PresetC& right = *show.presets.FindOrCreate(15000, true);
    right.SetLabel("Stage right");
    right.GetLevels().FindEntry(4, FullShow::INTENSITY, true)->SetLevel(20);
    EventListC& timeCode = *show.showControl.FindOrCreate(1, false);
    timeCode.SetFrameRate(29);
    timeCode.SetFirstTime(30);
    timeCode.SetLastTime(108000);

    const std::vector<std::string> lines = Export(show);
    EXPECT_TRUE(Contains(lines, "!                 Note! CHAN commands have intensity LOOKS not moves."));
    EXPECT_TRUE(Contains(lines, "!   $$TimeCodeData: Type (E=Empty, C=Cue, M=Macro, S=Submaster),"));
    EXPECT_EQ(After(lines, "$CueList 1", 3), (std::vector<std::string>{"$CueList 1", "   Text Main", " "}));
    // A list without a label shows its first cue's.
    EXPECT_EQ(After(lines, "$CueList 2", 3), (std::vector<std::string>{"$CueList 2", "   Text Encore", " "}));

    // A cue without parts: its times, rate, levels, label and link.
    const std::vector<std::string> cue1 = Record(lines, "Cue 1");
    ASSERT_GE(cue1.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(cue1.begin(), cue1.begin() + 3),
              (std::vector<std::string>{"   Up 3 1", "   Down 4.5", "   $$Rate 50"}));
    EXPECT_EQ(cue1.back(), "   Text Opening");
    EXPECT_EQ(Record(lines, "Cue 2.5").back(), "   $$Link 2/4");
    const std::vector<std::string> cue255 = Record(lines, "$Cue 2.55");
    ASSERT_GE(cue255.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(cue255.end() - 2, cue255.end()),
              (std::vector<std::string>{"   Link 12", "   FollowOn 2.5"}));
    EXPECT_TRUE(Contains(lines, "$Cue 1")) << "a cue of list 2";

    // A cue with parts: each part with its label, five times and levels.
    const std::vector<std::string> parted = Record(lines, "Cue 3");
    const std::vector<std::string> partTwo = After(parted, "   Part  2", 7);
    // A part's own label is "$$Text" and opens the part; the label of the cue is "Text" and comes
    // last, after the parts.
    EXPECT_EQ(partTwo, (std::vector<std::string>{"   Part  2", "   $$Text Second half", "   Up 5", "   Down 5",
                                                 "   $$TimePosition 5", "   $$TimeColor 5", "   $$TimeGraphic 5"}));
    EXPECT_TRUE(HasLine(parted, "   Part  1"));
    EXPECT_EQ(parted.back(), "   Text Parted");

    // The second number in the head is the page, 1 for both submasters.
    EXPECT_EQ(Record(lines, "Sub 1 1"), (std::vector<std::string>{"   $$InhibSubm ", "   Up 0", "   Down 0",
                                                                  "   $$Dwell 0", "   Chan  6@100"}));
    EXPECT_EQ(Record(lines, "Sub 2 1"),
              (std::vector<std::string>{"   Up 0", "   Down 0", "   $$Dwell 5", "   Chan  7@40"}));
    EXPECT_EQ(Record(lines, "Group 1.5"),
              (std::vector<std::string>{"   Text Stage right", "   Chan  4@20", "   $$Param  4 1@51 "}))
        << "Chan lines for any reader, $$Param lines exact";
    // Readers take a group number with one decimal at most.
    EXPECT_TRUE(Contains(lines, "! Preset 3.25 has no USITT group number and is left out"));
    EXPECT_FALSE(Contains(lines, "   Text Stage left"));
    for (const auto& [palette, channels] : {std::pair<const char*, std::size_t>{"$IntensPalette 1", 1},
                                            {"$FocusPalette 1", 2}, {"$ColorPalette 1", 1}, {"$BeamPalette 1", 1}})
        EXPECT_EQ(Record(lines, palette).size(), channels) << palette;
    EXPECT_EQ(Record(lines, "$Group 3"),
              (std::vector<std::string>{"   Text Odd and even", "   $$ChanList     1    2    3    5    7    8"}));

    EXPECT_EQ(Record(lines, "$TCList 1"),
              (std::vector<std::string>{"   Text Band track", "   $$FirstFrame  00:00:01:00",
                                        "   $$LastFrame   01:00:00:00", "   $$FramesPerSecond "}));
    EXPECT_EQ(Record(lines, "$TimeCode  01:00:00:00"),
              (std::vector<std::string>{"   Text Opening", "   $$TimeCodeData C 1/1"}));
    EXPECT_EQ(Record(lines, "$TimeCode  01:01:00:29"), (std::vector<std::string>{"   $$TimeCodeData S 5 B"}));
    // Analog and clock lists are written as time-code lists too.
    EXPECT_TRUE(Contains(lines, "$TCList 2"));
    EXPECT_EQ(Record(lines, "$TCList 3")[0], "   Text Lobby");
    EXPECT_TRUE(Contains(lines, "   $$TimeCodeData M 1"));
    EXPECT_TRUE(Contains(lines, "   $$TimeCodeData C 1/2"));
    EXPECT_EQ(lines.back(), "EndData");
}

std::vector<int> ReaderFaults(const UsittMemorySourceC& source)
{
    // Counts the codes that concern the form of a line: length, secondary keyword, number and
    // decimal level. The reader's other messages, such as the end of the data, are let through, so
    // an empty result does not mean that the error list was empty.
    std::vector<int> faults;
    for (const UsittMemorySourceC::ErrorC& error : source.GetErrors())
        if (error.code == Usitt::ERROR_LINE_TOO_LONG || error.code == Usitt::ERROR_SECONDARY ||
            error.code == Usitt::ERROR_NUMBER || error.code == Usitt::ERROR_DECIMAL_LEVEL)
            faults.push_back(error.code);
    return faults;
}

// Takes the place of the step that puts the read data into a show. It accepts anything and uses
// neither argument, which lets the reader run over a whole file with no show behind it.
class TakeEverythingC : public IUsittApplyC {
public:
    bool Apply(UsittImporterC&, IShowDataC*) override { return true; }
};

TEST(UsittAsciiWriter, AnotherConsoleReadsTheFileWithoutFaults)
{
    ShowUnderTestC show;
    FullShow::BuildShow(show);
    PatchDefC* entry = ShowDataTest::Patch(show, 40, FullShow::FIXTURE, 200, 202);
    // A "!" opens a comment line in this format and a line break would start a new line, so a
    // label holding both tries the form of the patch record.
    entry->SetLabel("Label! with\r\nbreaks");
    UsittMemorySourceC source(AsOtherConsole(Joined(Export(show))));
    TakeEverythingC apply;
    UsittAsciiImportReaderC reader(&apply);
    EXPECT_TRUE(reader.Import(source, nullptr));
    EXPECT_EQ(ReaderFaults(source), std::vector<int>{});
    // back() needs at least one entry. The end of the data as the last message shows that nothing
    // was reported after it.
    ASSERT_FALSE(source.GetErrors().empty());
    EXPECT_EQ(source.GetErrors().back().code, Usitt::ERROR_END_OF_DATA);
}

// Intensity in percent of every channel that the list gives one at the
// cue, tracked values and references played.
std::map<int, double> LookAt(CueListC& list, double cue)
{
    // ComputeLevelsAt fills this list with the look at the cue, so the result covers channels that
    // the cue itself does not move. A channel without intensity in the look has no entry in the
    // map.
    ChannelLevelListC look(LEVEL_KIND_DISPLAY);
    list.ComputeLevelsAt(cue, look, true, false, false, CueListC::NONE);
    std::map<int, double> intensities;
    for (const ParamLevelC* entry = look.FirstEntry(); entry != nullptr; entry = look.NextEntry(entry))
        if (entry->GetParamNumber() == FullShow::INTENSITY)
            intensities[entry->GetChannel()] = entry->GetStoredLevel();
    return intensities;
}

TEST(UsittAsciiWriter, ExportedLooksComeBackThroughThePlainImport)
{
    using FullShow::INTENSITY;
    // Cues that move some channels and track the rest, a cue with parts,
    // blocks, a mark, palette and preset references, over patched library
    // fixtures; submasters, presets, palettes and groups beside them.
    ShowUnderTestC show;
    FullShow::BuildShow(show);
    CueListC& list = *show.FindCueList(1, true);
    ChannelLevelListC& fourth = list.FindCue(40000, true, -1.0)->GetLevels();
    fourth.FindEntry(9, INTENSITY, true)->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, {10000, 1, -1});
    // ObjectRecords shows that a preset 3.25 gets no group record. The intensity of channel 8
    // therefore has to come back from what the cue itself carries.
    fourth.FindEntry(8, INTENSITY, true)->GetLevelData()->SetSource(LevelDataC::REF_PRESET, {32500, -1, -1});
    ParamLevelC* blocked = fourth.FindEntry(10, INTENSITY, true);
    blocked->SetLevel(30);
    blocked->SetState(7);
    // A move to zero, which must not come back as the tracked level from before.
    list.FindCue(50000, true, -1.0)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(0);
    list.FindCue(55000, true, -1.0)->GetLevels().FindEntry(11, INTENSITY, true)->SetLevel(33);
    list.FindCue(55000, false, -1.0)->SetLabel("Printable, no bang");
    list.RebuildTrackIndex(nullptr, CueListC::NONE);

    UsittMemorySourceC source(AsOtherConsole(Joined(Export(show))));
    UsittAsciiImportReaderC reader;
    ShowUnderTestC imported;
    ASSERT_TRUE(reader.Import(source, &imported));
    EXPECT_EQ(ReaderFaults(source), std::vector<int>{});

    // The cues come back under their numbers, each with the look it had to
    // within one percent; what a cue only tracked comes back as a move.
    CueListC* back = imported.FindCueList(1, false);
    ASSERT_NE(back, nullptr);
    std::vector<TargetC*> original;
    std::vector<TargetC*> read;
    CueListC::CueIterator it;
    // The first call restarts the iterator, so one serves both lists. The cues are gathered into
    // vectors to be compared by position, since the two lists hold separate objects.
    for (TargetC* cue = list.FirstCueIt(it); cue != nullptr; cue = list.NextCueIt(it))
        original.push_back(cue);
    for (TargetC* cue = back->FirstCueIt(it); cue != nullptr; cue = back->NextCueIt(it))
        read.push_back(cue);
    ASSERT_EQ(read.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        EXPECT_DOUBLE_EQ(read[i]->GetNumber(), original[i]->GetNumber()) << i;
        const std::map<int, double> before = LookAt(list, original[i]->GetNumber());
        const std::map<int, double> after = LookAt(*back, read[i]->GetNumber());
        // An empty look would expect zero on every channel and prove nothing.
        ASSERT_FALSE(before.empty()) << i;
        for (int channel = 1; channel <= FullShow::CHANNELS; ++channel) {
            const auto was = before.find(channel);
            const auto is = after.find(channel);
            // A channel missing from a look counts as 0, so an entry at zero and no entry are
            // equal here.
            const double expected = was != before.end() ? was->second : 0.0;
            const double got = is != after.end() ? is->second : 0.0;
            // Writing whole percentages costs up to half a percent, and reading them back into
            // output units up to half a unit, about 0.2 percent more; the tolerance of 1.0 is
            // there for such losses.
            EXPECT_NEAR(got, expected, 1.0) << "cue " << original[i]->GetNumber() << " channel " << channel;
        }
        EXPECT_STREQ(read[i]->GetLabel(), original[i]->GetLabel());
    }
    // The third cue is the one with parts; its levels matching would not show that the parts
    // survived.
    EXPECT_TRUE(read[2]->ArePartsEnabled());
}

TEST(UsittAsciiWriter, FileEndsLinesInCrLfAndAFailedExportKeepsTheTarget)
{
    TempVekRoot root;
    // The root maps drive paths into a temporary folder. The folder for the drive has to exist, or
    // the first export would fail as the one into "Missing" does.
    std::filesystem::create_directories(root.Mapped("D:\\"));
    ShowUnderTestC show;
    const UsittAsciiExportResultC done = ExportShowToAscii("D:\\Show.asc", show, "0.1");
    EXPECT_TRUE(done.written);
    EXPECT_TRUE(done.error.empty()) << done.error;
    const std::string text = TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc"));
    EXPECT_EQ(text.rfind("Ident 3:0\r\nManufacturer QEL\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 9), "EndData\r\n");
    // A line closed by LF alone would upset the balance between the two counts.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
    // Nothing may be left under the target's name with "~" added, neither after a success nor,
    // below, after a failed write.
    EXPECT_TRUE(TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc~")).empty());

    // A folder that does not exist: false with a reason, nothing left.
    const UsittAsciiExportResultC failed = ExportShowToAscii("D:\\Missing\\Show.asc", show, "0.1");
    EXPECT_FALSE(failed.written);
    EXPECT_FALSE(failed.error.empty());

    // A full disk: false, and the earlier file stays whole.
    Platform::RecordingFileSystemC disk;
    {
        // While full is in scope the export runs against disk, where writes fail with ENOSPC. It
        // ends with the block, before the files are read again.
        Platform::ScopedFileSystemC full(disk);
        disk.FailEvery(Platform::FileOperationC::Kind::WRITE, "", ENOSPC);
        // Changes the "Set Channels" line, so a new export would differ from the first one;
        // without this an overwritten file could not be told from a kept one.
        show.GetSystemSettings()->SetNumberOfChannels(99);
        const UsittAsciiExportResultC noRoom = ExportShowToAscii("D:\\Show.asc", show, "0.1");
        EXPECT_FALSE(noRoom.written);
        EXPECT_NE(noRoom.error.find("No space"), std::string::npos) << noRoom.error;
    }
    EXPECT_EQ(TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc")), text);
    EXPECT_TRUE(TempVekRoot::ReadFile(root.Mapped("D:\\Show.asc~")).empty());
}

} // namespace
