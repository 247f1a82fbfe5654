/*
 * Builds small shows with cues, runs the report's cue section into a recording output and compares
 * the lines that come out. The fixture prepares the report once per test, and its helpers add cues
 * and their references to the show before WriteCuesSection is called. The recorded calls are then
 * joined into lines, since one printed line is usually made of several texts. To check what
 * belongs to one cue or part, the tests cut out the lines between two headings.
 */
#include "PlacingBackendC.h"

#include "ImportExport/Reports/ShowReportC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetEffectListC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "Support/ShowUnderTestC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int REFERENCE_ON = 3;
constexpr int TARGET_CUE = 1;
constexpr int TARGET_MACRO = 13;
constexpr int TARGET_RELAY = 37;

// Compares whole lines, so trailing spaces count: "Cue 1/6 " with its empty label is not the same
// as "Cue 1/6".
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ReportCueSectionTest : public ::testing::Test {
protected:
    // The parameter types are in the show before the report builds its table from it, and the
    // output is set before the names are measured.
    void SetUp() override
    {
        show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Dimmer", "I", 1, 0, nullptr));
        show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
        report.SetShow(&show);
        report.SetOutput(&out, nullptr);
        report.BuildParameterTable();
        report.MeasureParameterNames();
        report.SetUsableWidth(600);
    }

    // Makes the cue when it is missing. Numbers are kept in ten-thousandths, so Cue(5) looks up
    // 50000 in list 1.
    TargetC& Cue(double number, double list = 1)
    {
        return *show.FindCue(TObjectId(number * 10000, list, -1), true);
    }

    // Appends one reference to the cue; the time is in milliseconds. Cue identities carry their
    // number in ten-thousandths, while the macro and relay calls below pass plain numbers such as
    // 12 and 3.
    void Reference(TargetC& cue, int kind, int target, const TObjectId& identity, int time = 0, bool hang = false)
    {
        TargetRefC* reference = cue.GetReferences().Add();
        reference->SetKind(kind);
        reference->SetSource(target);
        reference->SetIdentity(identity);
        reference->SetValue(time);
        reference->SetFlag(hang);
    }

    ShowUnderTestC show;
    ShowReportC report;
    RecordingBackendC out;
};

TEST_F(ReportCueSectionTest, CueListingWritesTimingAttributesActionsEffectsAndLevels)
{
    TargetC& cue = Cue(5);
    cue.SetLabel("Five");
    TargetPartC& base = *cue.GetBasePart();
    // Slot 2 alone gets 3500 ms, so a mix-up of slots would show: the line must read Down 3.5
    // between values of 5.
    for (int slot = 1; slot <= 5; ++slot)
        base.GetTiming().SetSlot(slot == 2 ? 3500 : 5000, 0, slot, false);
    base.SetRate(50);
    base.SetMode(TargetPartC::MODE_BLOCKED);
    base.SetValue(30000); // curve 3
    cue.SetHold(true);
    cue.SetLink(TObjectId(120000, 1, -1));
    cue.SetLoopCount(3);
    Reference(cue, TargetRefC::KIND_FOLLOW_HANG, 0, {}, 2500);
    Reference(cue, TargetRefC::KIND_FOLLOW_HANG, 0, {}, 9000, true); // only the first is written
    Reference(cue, REFERENCE_ON, TARGET_CUE, {50000, 1, -1});
    // Without a cue number but with a list, the action runs the list itself: "Run Cue List 2".
    Reference(cue, REFERENCE_ON, TARGET_CUE, {-1, 2, -1});
    Reference(cue, REFERENCE_ON, TARGET_CUE, {-1, -1, -1}, 4000); // neither number nor list: nothing
    Reference(cue, REFERENCE_ON, TARGET_MACRO, {12, -1, -1});
    // The time of an action goes on a line of its own after it, here "Follow: 1.5".
    Reference(cue, REFERENCE_ON, TARGET_RELAY, {3, 1, -1}, 1500);
    Reference(cue, TargetRefC::KIND_OFF, TARGET_RELAY, {4, 1, -1}, 0, true);
    // Added out of order on purpose; the report must list them as 1 2 5.
    for (double effect : {50000.0, 10000.0, 20000.0})
        cue.GetEffectEntries().FindOrCreate(effect, true);
    // A level of 100 is written as FL, which gives "1 @FL".
    cue.GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(100);

    TargetC& plain = Cue(6);
    // The flag turns the word Follow into Hang, and 65000 ms is written as 1:05.
    Reference(plain, TargetRefC::KIND_FOLLOW_HANG, 0, {}, 65000, true);

    TargetC& flagged = Cue(8);
    // These three settings share one line, "Flags: Assert AllFade Mark Off".
    flagged.GetBasePart()->SetMode(TargetPartC::MODE_ASSERTED);
    flagged.SetAllFade(true);
    flagged.GetBasePart()->SetFlagA(true);

    report.WriteCuesSection();
    const std::vector<std::string> lines = RecordedLines(out.calls);
    for (const char* expected :
         {"Loop: 3", "Flags: Assert AllFade Mark Off", "Cue List 1 Five", "Cue 1/5 Five", "Times: Up 5 Down 3.5 Focus 5 Color 5 Beam 5 ",
          "Delays: Up 0 Down 0 Focus 0 Color 0 Beam 0 ", "Rate: 50", "Flags: Block Hold", "Link 1/12 ",
          "Follow: 2.5", "Curve: 3", "Run Cue 1/5 ", "Run Cue List 2", "Run Macro 12", "Relay 1/3 On ",
          "Follow: 1.5", "Relay 1/4 Off", "Effects 1 2 5", "Intensity", "1 @FL", "Cue 1/6 ", "Hang: 1:05"})
        EXPECT_TRUE(Has(lines, expected)) << expected;
    // Once in the contents (without its link text in this run), once in the
    // listing.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " 1/5 Five"), 1);
    // Cue 5 is the one cue with a rate, so a second line would mean that a cue was listed twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Rate: 50"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Hang: 9"), 0);
    // The empty run action writes no time either: exactly two follow lines.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("Follow", 0) == 0; }),
              2);
    // Cue 6 has no flags, link, loop, curve or effects.
    const auto six = std::find(lines.begin(), lines.end(), "Cue 1/6 ");
    ASSERT_NE(six, lines.end());
    // The search starts at cue 6, so the range copied below cannot run backwards.
    const auto eight = std::find(six, lines.end(), "Cue 1/8 ");
    ASSERT_NE(eight, lines.end());
    const std::vector<std::string> sixLines(six, eight);
    // Matched at the start of a line, so a line with one of these headings fails the test whatever
    // value follows it.
    for (const char* absent : {"Rate", "Flags", "Link", "Loop", "Curve", "Effects", "Intensity"}) {
        EXPECT_TRUE(std::none_of(sixLines.begin(), sixLines.end(),
                                 [&](const std::string& line) { return line.rfind(absent, 0) == 0; }))
            << absent;
    }
}

TEST_F(ReportCueSectionTest, MultiPartCueWritesItsLevelsUnderItsParts)
{
    CueListC& list = *show.FindCueList(1, true);
    list.SetLabel("");
    TargetC& cue = *list.FindCue(70000, true, 1.0);
    cue.SetLabel("Seven");
    // Asking for part 2 of the same cue number makes the cue a multi-part one.
    list.FindCue(70000, true, 2.0);
    cue.SetPartLabel("Second", 2.0);
    ParamLevelC* first = cue.GetLevels().FindEntry(1, INTENSITY, true);
    first->SetLevel(100);
    // The part set on a level decides which part heading it is listed under. Channel 1 goes to
    // part 1, and both levels of channel 2 go to part 2.
    first->SetPart(1);
    ParamLevelC* second = cue.GetLevels().FindEntry(2, INTENSITY, true);
    second->SetLevel(50);
    second->SetPart(2);
    // The one level that is not an intensity, so the "Parameters" heading may appear under part 2
    // but not under part 1.
    ParamLevelC* pan = cue.GetLevels().FindEntry(2, PAN, true);
    pan->SetLevel(40);
    pan->SetPart(2);
    cue.GetPart(2.0)->SetRate(200); // a part's own rate is not shown: the cue's is

    report.WriteCuesSection();
    const std::vector<std::string> lines = RecordedLines(out.calls);
    // The empty list label takes the first cue's.
    EXPECT_TRUE(Has(lines, "Cue List 1 Seven"));
    const auto heading = std::find(lines.begin(), lines.end(), "Cue 1/7 Seven");
    const auto partOne = std::find(lines.begin(), lines.end(), "Cue 1/7 Part 1 ");
    const auto partTwo = std::find(lines.begin(), lines.end(), "Cue 1/7 Part 2 Second");
    ASSERT_NE(heading, lines.end());
    ASSERT_NE(partOne, lines.end());
    ASSERT_NE(partTwo, lines.end());
    // The vectors below are built from these iterators, so their order must be certain first; a
    // reversed range would be undefined behaviour.
    ASSERT_LT(heading, partOne);
    ASSERT_LT(partOne, partTwo);
    // No levels under the cue's own heading; each part has its own.
    const std::vector<std::string> own(heading, partOne);
    EXPECT_FALSE(Has(own, "Intensity"));
    // No timing was set, so these are the default times, written under the cue's own heading.
    EXPECT_TRUE(Has(own, "Times: Up 5 Down 5 Focus 5 Color 5 Beam 5 "));
    const std::vector<std::string> one(partOne, partTwo);
    EXPECT_TRUE(Has(one, "1 @FL"));
    EXPECT_FALSE(Has(one, "Parameters"));
    // Part 2 is the last thing in the listing, so its lines run to the end.
    const std::vector<std::string> two(partTwo, lines.end());
    EXPECT_TRUE(Has(two, "2 @50"));
    EXPECT_TRUE(Has(two, "Parameters"));
    EXPECT_TRUE(Has(two, "Pan:40"));
    EXPECT_FALSE(Has(two, "1 @FL"));
    EXPECT_FALSE(Has(lines, "Rate: 200"));
}

TEST_F(ReportCueSectionTest, ExcludedCuesLeaveTheirListLine)
{
    Cue(1).SetLabel("One");
    // This list has no cues to borrow a label from, so its heading ends in a space: "Cue List 2 ".
    show.FindCueList(2, true)->SetHTP(true);
    show.FindCueList(2, true)->SetIndependent(true);
    // With both switches off the list headings stay, and list 1 still takes the label of its
    // excluded cue.
    report.Selection().all = false;
    report.Selection().cues = false;
    report.WriteCuesSection();
    const std::vector<std::string> lines = RecordedLines(out.calls);
    EXPECT_TRUE(Has(lines, "Cue List 1 One"));
    EXPECT_TRUE(Has(lines, "Cue List 2 "));
    EXPECT_TRUE(Has(lines, "HTP Indep"));
    // Searches inside the lines, so the cue is caught in the contents as well as in the listing.
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("1/1") != std::string::npos; }));
}

} // namespace
