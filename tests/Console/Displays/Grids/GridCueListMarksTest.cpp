// The flag columns of the cue rows: blocks and asserts of the cue and of its
// parts, the mark column by the show's automark setting, and the external
// links with their times and the cue lists that name the cue.

#include "tests/Console/Displays/Grids/GridCueListFixture.h"

#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/CueListReferenceC.h"
#include "ShowDataObjects/Cues/CueListReferenceListC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include <functional>

namespace {

// Equal to the fake context's default playbackList, so the playback's fading and current cues
// belong to this list.
constexpr int kCueList = 3;

} // namespace

class GridCueListMarksTest : public GridCueListTest {
protected:
    // The part summaries as the cue list computed them for the cue (the
    // grid asks for them again only after the next change dispatch).
    TargetPartC& Summarised(TargetC& cue)
    {
        // Computed first, so that the flags a case then sets on the returned part are not
        // overwritten by the summary.
        Summarise(kCueList, cue);
        return *cue.GetBasePart();
    }
};

TEST_F(GridCueListMarksTest, BlockAssertAndMarkColumnsFollowTheCueAndItsParts)
{
    // One flag setting and the texts it must give. The set function changes the case's cue before
    // the grid is made; an empty expected text means an empty cell.
    struct CaseC {
        const char* what;
        bool autoMark;
        std::function<void(TargetC&)> set;
        QString mark;
        QString block;
        QString assert;
    };
    // Block and assert are decided separately: a blocked cue with partial asserts shows text (9,
    // 4) in one column and (9, 10) in the other. The mark column also depends on the automark
    // setting, so the same change to a cue is tried with the setting on and off.
    const std::vector<CaseC> cases = {
        {"plain", false, [](TargetC&) {}, "", "", ""},
        {"blocked cue", false, [](TargetC& c) { c.SetBasePartMode(TargetPartC::MODE_BLOCKED); }, "", GetText(9, 4),
         ""},
        {"asserted cue", false, [](TargetC& c) { c.SetBasePartMode(TargetPartC::MODE_ASSERTED); }, "", "",
         GetText(9, 8)},
        {"partial block and assert", false,
         [this](TargetC& c) {
             TargetPartC& part = Summarised(c);
             // Redundant moves give the partial block text and asserts the partial assert text,
             // while the cue's own mode is left alone.
             part.SetHasRedundantMoves(true);
             part.SetHasAsserts(true);
         },
         "", GetText(9, 6), GetText(9, 10)},
        {"blocked cue with partial asserts", false,
         [this](TargetC& c) {
             c.SetBasePartMode(TargetPartC::MODE_BLOCKED);
             Summarised(c).SetHasAsserts(true);
         },
         "", GetText(9, 4), GetText(9, 10)},
        {"mark cue", false, [](TargetC& c) { c.GetBasePart()->SetMark(true); }, GetText(9, 13), "", ""},
        {"marked into an earlier cue", false,
         [](TargetC& c) { c.GetLevels().FindEntry(5, 1, true)->SetMark(2.0); }, GetText(9, 11), "", ""},
        {"marked into and a mark cue", false,
         [](TargetC& c) {
             // A cue that has both kinds of mark shows a plus sign instead of either text from the
             // two cases before.
             c.GetLevels().FindEntry(5, 1, true)->SetMark(2.0);
             c.GetBasePart()->SetMark(true);
         },
         "+", "", ""},
        {"pending marks", false, [this](TargetC& c) { Summarised(c).SetHasMarks(true); }, GetText(9, 128), "", ""},
        {"automark: references are not shown", true,
         [](TargetC& c) { c.GetLevels().FindEntry(5, 1, true)->SetMark(2.0); }, "", "", ""},
        {"automark disabled for the part", true, [](TargetC& c) { c.GetBasePart()->SetFlagA(true); },
         GetText(9, 15), "", ""},
        {"automark off: the part flag shows nothing", false, [](TargetC& c) { c.GetBasePart()->SetFlagA(true); },
         "", "", ""},
    };
    // The cases share one show, so case i gets cue i + 1 to itself; cues of earlier cases keep
    // their flags but are not in the strip.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CaseC& c = cases[i];
        // Set for each case, since the show would otherwise keep the value of the previous one.
        showData.GetSystemSettings()->SetAutoMark(c.autoMark);
        TargetC& cue = MakeCue(kCueList, static_cast<double>(i + 1));
        cue.GetBasePart(); // a recorded cue has its part
        c.set(cue);
        context.target = TObjectId(cue.GetNumber(), kCueList, -1.0);
        // Nothing is fading or current in the fake context, so the strip takes its cue from
        // context.target. MakeGrid ends with a refresh, so the target has to be set before it.
        MakeGrid(kCueList, 112, 0x0a, GridCueListC::MODE_STRIP);
        const int row = grid->GetHeaderRows();
        // Makes sure that the row shows this case's cue before its flags are compared.
        ASSERT_EQ(Text(row, 0), QString::number(i + 1)) << c.what;
        EXPECT_EQ(Text(row, GridCueListC::COL_MARK), c.mark) << c.what;
        EXPECT_EQ(Text(row, GridCueListC::COL_BLOCK), c.block) << c.what;
        EXPECT_EQ(Text(row, GridCueListC::COL_ASSERT), c.assert) << c.what;
    }
}

// Cue 4 with two parts takes three rows: the cue at top, then part 1 and part 2. The cue is
// blocked and part 2 alone has asserts and a mark, so a flag that spilled into a neighbouring row
// would be noticed.
TEST_F(GridCueListMarksTest, PartRowsShowTheirOwnPartialFlagsAndMarks)
{
    TargetC& cue = MakeCue(kCueList, 4);
    AddParts(cue, {1.0, 2.0});
    cue.SetBasePartMode(TargetPartC::MODE_BLOCKED);
    Summarise(kCueList, cue);
    // Set after Summarise, which works out the partial flags itself.
    cue.GetParts().FindOrCreate(2.0, false)->SetHasAsserts(true);
    static_cast<TargetPartC*>(cue.GetParts().FindOrCreate(2.0, false))->SetMark(true);
    context.current = -1.0;
    MakeGrid(kCueList, 400);
    const int top = grid->GetHeaderRows();
    // The header row carries the cue's block; the part rows only their own
    // partial flags and marks.
    EXPECT_EQ(Text(top, GridCueListC::COL_BLOCK), GetText(9, 4));
    // The mark of part 2 is not carried up to the cue's row.
    EXPECT_EQ(Text(top, GridCueListC::COL_MARK), "");
    EXPECT_EQ(Text(top + 1, GridCueListC::COL_BLOCK), "");
    EXPECT_EQ(Text(top + 1, GridCueListC::COL_ASSERT), "");
    EXPECT_EQ(Text(top + 2, GridCueListC::COL_ASSERT), GetText(9, 10));
    EXPECT_EQ(Text(top + 2, GridCueListC::COL_MARK), GetText(9, 13));
}

TEST_F(GridCueListMarksTest, ExternalLinksCarryTheirTimesAndTheListsThatNameTheCue)
{
    TargetC& cue = MakeCue(kCueList, 1);
    TargetRefC* off = cue.GetReferences().Add();
    off->SetKind(TargetRefC::KIND_OFF);
    off->SetSource(1);
    off->SetIdentity(TObjectId(Cue(7), 2, -1.0));
    // 5000 ms is written as 5 in the expected text, and the second link's 90000 ms as 1:30.
    off->SetValue(5000);
    TargetRefC* hang = cue.GetReferences().Add();
    hang->SetKind(2);
    hang->SetSource(1);
    hang->SetIdentity(TObjectId(Cue(8), 2, -1.0));
    hang->SetValue(90000);
    // Text (9, 137) is expected after the first link, whose flag is left unset, and not after this
    // one.
    hang->SetFlag(true);
    CueListC& list = *showData.FindCueList(kCueList, false);
    for (double other : {5.0, 9.0})
        list.GetListReferences().FindOrCreate(other, true)->SetIdentity(TObjectId(cue.GetNumber(), other, -1.0));
    // List 6 names cue 2 rather than cue 1, so the expected text ends in 5 9 and leaves 6 out.
    list.GetListReferences().FindOrCreate(6.0, true)->SetIdentity(TObjectId(Cue(2), 6.0, -1.0));

    context.target = TObjectId(cue.GetNumber(), kCueList, -1.0);
    MakeGrid(kCueList, 112, 0x0a, GridCueListC::MODE_STRIP);
    char first[256] = {};
    char second[256] = {};
    FormatTargetCommandText(first, 1, off->GetIdentity(), sizeof first, nullptr, &showData);
    FormatTargetCommandText(second, 1, hang->GetIdentity(), sizeof second, nullptr, &showData);
    // The wording of both targets comes from FormatTargetCommandText, so the comparison is about
    // order, times and separators and not about how a cue is spelled out.
    const QString expected = QString::fromUtf8(first) + GetText(9, 137) + " " + GetText(9, 19) + " 5 " +
                             QString::fromUtf8(second) + " " + GetText(9, 17) + " 1:30  " + GetText(9, 1) + " 5 9";
    EXPECT_EQ(Text(grid->GetHeaderRows(), GridCueListC::COL_LINKS), expected);
}
