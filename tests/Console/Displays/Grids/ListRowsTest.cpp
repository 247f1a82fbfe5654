// The rows of the list grid's other lists: show-control events and
// time-code sources, cue lists, effects, the numbered object lists with the
// groups' channel text, and how each follows and marks the context.
#include "tests/Console/Displays/Grids/ListRowsFixture.h"

#include "ShowDataObjects/ChannelData/ChannelTexts.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

namespace {

// Plain int copy of the kind, so that it can be assigned to context.kind and passed to Make
// without a cast.
constexpr int kEvents = GridCueListC::KIND_SHOW_CONTROL;
// Text colour expected on a marked row (style 1). Unmarked event rows are checked against white.
const QColor kBlack(0, 0, 0);

// Cues, effects, groups, palettes, snapshots and curves are stored under number times
// OBJECT_NUMBER_SCALE, while the cells show the plain number: Scaled(3) reads "3". Cue lists,
// event lists, events and submasters take their plain number and must not go through this helper.
double Scaled(double number) { return number * OBJECT_NUMBER_SCALE; }

// Adds the channels in the order given, the second argument of FindChannel creating each one. The
// order matters to the callers: the descending list 9 to 4 must come out as "9>4" and not as
// "4>9".
std::unique_ptr<ChannelLevelListC> Channels(const std::vector<int>& channels)
{
    auto list = std::make_unique<ChannelLevelListC>();
    for (int channel : channels)
        list->FindChannel(channel, true);
    return list;
}

} // namespace

// ---- show-control events and time-code sources ----

TEST(ListRowsTimeCode, FramesAreWrittenAtThirtyAFrameWhateverTheRate)
{
    // The count is divided at 30 frames a second: 3000000 / 30 = 100000 s = 27 h 46 min 40 s, so
    // hours run on past 24. 1829 is 60 s with 29 frames over. A negative count means unset and
    // gives no text, while 0 is a real time and is written out.
    const std::vector<std::pair<int, QString>> cases = {
        {108000, "01:00:00:00"}, {3000000, "27:46:40:00"}, {-1, ""}, {0, "00:00:00:00"}, {1829, "00:01:00:29"}};
    for (const auto& [frames, text] : cases)
        EXPECT_EQ(GridCueListC::FormatTimeCode(frames), text) << frames;
}

TEST_F(ListRowsTest, TimeCodeCellsShowTheFormatAtEveryFrameRate)
{
    // Three lists differ only in their rate and hold the same frame counts, so equal text in rows
    // 1 to 3 shows that the rate plays no part in the conversion.
    int number = 1;
    for (int rate : {24, 25, 30}) {
        EventListC& list = MakeEventList(number++, EventListC::TYPE_SMPTE_TIME_CODE);
        list.SetFrameRate(rate);
        list.SetFirstTime(108000);
        list.SetLastTime(3000000);
    }
    // The fourth list covers the values that cannot be shown: both times unset and a rate code
    // outside 24, 25 and 30.
    EventListC& unset = MakeEventList(number, EventListC::TYPE_MIDI_TIME_CODE);
    unset.SetFirstTime(-1);
    unset.SetLastTime(-1);
    unset.SetFrameRate(29);
    Make(0, 400, W, [](GridCueListC& g) { g.m_TimeCodeView = true; });
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Text(row, 6), "01:00:00:00") << row;
        EXPECT_EQ(Text(row, 7), "27:46:40:00") << row;
    }
    EXPECT_EQ(Text(1, 8), "24");
    EXPECT_EQ(Text(3, 8), "30");
    EXPECT_EQ(Text(4, 2), "MIDI");
    EXPECT_EQ(Text(4, 6), "");
    EXPECT_EQ(Text(4, 7), "");
    EXPECT_EQ(Text(4, 8), "") << "frame-rate code 29";
    // The rate cell is empty but not dark: the column does apply to a MIDI time-code list, only
    // its value has no text. Dark is kept for columns that the type does not use.
    EXPECT_FALSE(Dark(4, 8));
}

TEST_F(ListRowsTest, EventRowsAreAddressedByNumber)
{
    EventListC& list = MakeEventList(1, EventListC::TYPE_SMPTE_TIME_CODE);
    // Numbers 3 and 4 are left out on purpose, so that a row addressed by number can be told from
    // one addressed by position.
    for (int number : {1, 2, 5})
        MakeEvent(list, number, 108000 * number).SetLabel("go");
    // Event 2 was created by the loop above; passing false only looks it up, so the dereference
    // depends on that loop having run first.
    ShowEventC& sub = *list.Events().FindOrCreate(2, false);
    sub.SetTargetType(ShowEventC::TARGET_SUBMASTER);
    sub.SetTarget(TObjectId(4.0, -1.0, -1.0));
    sub.SetAction(ShowEventC::ACTION_BUMP_ON);
    EventListC& analog = MakeEventList(2, EventListC::TYPE_ANALOG);
    MakeEvent(analog, 1, 37);
    context.kind = kEvents;
    // In an event id the first part is the event number and the second is the list number, so this
    // targets event 1 of list 1.
    context.target = TObjectId(1.0, 1.0, -1.0);
    GridCueListC& g = Make(kEvents, 400);
    EXPECT_EQ(g.GetCurrent().list, 1.0);
    EXPECT_EQ(Text(0, 1), "Time/Address");
    // Row n belongs to event n, because row 0 is the header. Events 3 and 4 do not exist and leave
    // blank rows, which puts event 5 in row 5 and not in row 3.
    const std::vector<QString> numbers = {"1", "2", "", "", "5"};
    for (std::size_t k = 0; k < numbers.size(); ++k)
        EXPECT_EQ(Text(static_cast<int>(k) + 1, 0), numbers[k]) << k;
    EXPECT_EQ(Text(1, 1), "01:00:00:00");
    EXPECT_EQ(Style(3, 1), 0) << "a gap is a cleared row";
    EXPECT_EQ(Style(5, 1), 2);
    char command[100] = {};
    // The expected target text comes from the shared formatter, so this test fixes only that the
    // cell joins that text and the action "On", not how a submaster is worded.
    FormatTargetCommandText(command, ShowEventC::TARGET_SUBMASTER, TObjectId(4.0, -1.0, -1.0), sizeof command,
                            nullptr, nullptr);
    EXPECT_EQ(Text(2, 2), QString::fromLatin1(command) + "On");
    // The scroll range reaches the highest event number.
    EXPECT_EQ(g.GetVertCount(), 5);
    // FindObjectRow counts from 0 below the header, so event 5 is index 4 although its text stands
    // in grid row 5. A number in a gap gives -1, even though it has a blank row.
    EXPECT_EQ(g.FindObjectRow(TObjectId(5.0, 1.0, -1.0)), 4);
    EXPECT_EQ(g.FindObjectRow(TObjectId(3.0, 1.0, -1.0)), -1);
    // Selected events are marked.
    context.selected = {5.0};
    // The grid reads the context during a refresh; changing context.selected alone would leave the
    // old marks in place.
    g.RefreshElement();
    EXPECT_EQ(Style(5, 3), 1);
    EXPECT_EQ(TextColour(5, 0), kBlack);
    EXPECT_EQ(TextColour(1, 0), QColor(255, 255, 255));
    // Another list: the analog value as it stands.
    context.target = TObjectId(1.0, 2.0, -1.0);
    // List 2 holds just event 1, so row 2, filled by the previous list, has to be cleared again.
    // The analog 37 is written as a plain number, not as 37 frames.
    g.RefreshElement();
    EXPECT_EQ(Text(1, 1), "37");
    EXPECT_EQ(Text(2, 0), "");
    // Outside the event kind the grid keeps its list; with no list every row clears.
    context.kind = 1;
    // List 9 does not exist. Under kind 1 this target is ignored and list 2 stays on show; once
    // the kind is the event kind again, the same target is taken up and empties the grid.
    context.target = TObjectId(1.0, 9.0, -1.0);
    g.RefreshElement();
    EXPECT_EQ(Text(1, 1), "37");
    context.kind = kEvents;
    g.RefreshElement();
    EXPECT_EQ(Text(1, 0), "");
    EXPECT_EQ(g.GetVertCount(), 0);
}

TEST_F(ListRowsTest, TimeCodeCellsThatDoNotApplyStayDark)
{
    // One row for each source type, with the columns from 3 to 8 that must be dark. The last case
    // uses type 9, which has no name: its type text is empty and columns 6 to 8 are dark.
    struct CaseC {
        int type;
        std::vector<int> dark;
        QString typeText;
    };
    const std::vector<CaseC> cases = {{EventListC::TYPE_REAL_TIME_CLOCK, {3, 5, 6, 7, 8}, "RTC"},
                                      {EventListC::TYPE_ANALOG, {4, 6, 7, 8}, "ANALOG"},
                                      {EventListC::TYPE_MIDI_TIME_CODE, {}, "MIDI"},
                                      {EventListC::TYPE_SMPTE_TIME_CODE, {}, "SMPTE"},
                                      {9, {6, 7, 8}, ""}};
    int number = 1;
    for (const CaseC& c : cases) {
        EventListC& list = MakeEventList(number++, c.type);
        // Set only for the real-time clock, which is why column 4 reads "On" in row 1 and "Off" in
        // row 3.
        list.SetInternalClock(c.type == EventListC::TYPE_REAL_TIME_CLOCK);
    }
    Make(0, 400, W, [](GridCueListC& g) { g.m_TimeCodeView = true; });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        EXPECT_EQ(Text(row, 2), cases[i].typeText) << row;
        for (int column = 3; column <= 8; ++column) {
            // Columns missing from the case's list are checked as well: they must not be dark. A
            // dark cell must also hold no text, so nothing from an earlier layout can show
            // through.
            const bool dark = std::count(cases[i].dark.begin(), cases[i].dark.end(), column) != 0;
            EXPECT_EQ(Dark(row, column), dark) << row << " " << column;
            if (dark) {
                EXPECT_EQ(Text(row, column), "") << row << " " << column;
            }
        }
    }
    EXPECT_EQ(Text(1, 4), "On");
    EXPECT_EQ(Text(3, 4), "Off");
    EXPECT_EQ(Text(3, 3), "1");
    // Without an engine the status stays empty.
    EXPECT_EQ(Text(1, 9), "");
}

TEST_F(ListRowsTest, TheStatusColourFollowsTheEngineState)
{
    for (int number = 1; number <= 4; ++number)
        MakeEventList(number, EventListC::TYPE_SMPTE_TIME_CODE);
    // The engine flag has to be set for the status column to fill; the test before this one shows
    // the column empty without it.
    context.engine = true;
    // Keyed by event-list number, each entry holding a text and a state code. Codes 0, 1 and 2
    // have colours of their own; 7 stands for an unknown code and falls back to transparent.
    context.status = {{1, {"Running", 0}}, {2, {"No input", 1}}, {3, {"Idle", 2}}, {4, {"Odd", 7}}};
    Make(0, 400, W, [](GridCueListC& g) { g.m_TimeCodeView = true; });
    const std::vector<QColor> colours = {QColor(110, 210, 28), QColor(180, 0, 0), QColor(165, 155, 170),
                                         QColor(Qt::transparent)};
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(TextColour(row, 9), colours[static_cast<std::size_t>(row - 1)]) << row;
    EXPECT_EQ(Text(2, 9), "No input");
}

TEST_F(ListRowsTest, TimeCodeRowsScrollOnlyWhenTheTargetedListChanges)
{
    for (int number = 1; number <= 20; ++number)
        MakeEventList(number, EventListC::TYPE_SMPTE_TIME_CODE);
    // The height leaves room for exactly five rows of 36 pixels. The top-row numbers below depend
    // on that count, so it is asserted before they are used.
    GridCueListC& g = Make(0, 45 + 5 * 36 + 1, W, [](GridCueListC& grid) { grid.m_TimeCodeView = true; });
    ASSERT_EQ(g.GetVisibleVertCount(), 5);
    context.kind = kEvents;
    // Shows lists 11 to 15, so that list 7 is out of sight when it becomes the target and the
    // refresh has to scroll.
    g.SetTopRow(10);
    context.target = TObjectId(3.0, 7.0, -1.0);
    g.RefreshElement();
    // Rows count from 0 here: list 7 has index 6 and is brought to the top, into grid row 1.
    EXPECT_EQ(g.GetTopRow(), 6) << "list 7 was hidden";
    EXPECT_EQ(Text(1, 0), "7");
    EXPECT_EQ(Style(1, 0), 1);
    EXPECT_EQ(Style(2, 0), 2);
    // The operator scrolls away; another event of the same list keeps it.
    g.SetTopRow(0);
    // Only the event number changes, from 3 to 4, while the list stays 7. Scrolling on every new
    // event would pull the operator back each time the running list moved on.
    context.target = TObjectId(4.0, 7.0, -1.0);
    g.RefreshElement();
    EXPECT_EQ(g.GetTopRow(), 0);
    // A visible list is marked without scrolling.
    context.target = TObjectId(1.0, 2.0, -1.0);
    g.RefreshElement();
    EXPECT_EQ(g.GetTopRow(), 0);
    EXPECT_EQ(Style(2, 3), 1);
    // Near the end the last page stays full.
    context.target = TObjectId(1.0, 19.0, -1.0);
    g.RefreshElement();
    // List 19 has index 18, but with 20 lists and five visible rows the top row is held at 20 - 5
    // = 15, so no blank rows appear below list 20.
    EXPECT_EQ(g.GetTopRow(), 15);
}

// ---- cue lists ----

TEST_F(ListRowsTest, CueListRowsShowFaderLabelAndOptions)
{
    showData.FindCueList(1, true)->SetLabel("Main");
    showData.FindCueList(2, true)->SetIndependent(true);
    showData.FindCueList(3, true)->SetHTP(true);
    // List 2 has no label of its own, so its row shows the part label of its cue 1. List 3 has
    // neither, and its label cell stays empty.
    showData.FindCueList(2, false)->FindTarget(Scaled(1), true, CueListC::NONE)->SetPartLabel("Walk-in", -1.0);
    // Maps a cue list to its fader: fader 0 is written "Master", fader 3 as "F3", and list 3,
    // which has no entry, as "--".
    context.faders = {{1, 0}, {2, 3}};
    Make(0, 300, W, [](GridCueListC& g) { g.m_CueListsView = true; });
    const std::vector<std::vector<QString>> rows = {{"1", "Master", "Main", "", ""},
                                                    {"2", "F3", "Walk-in", "Independent", ""},
                                                    {"3", "--", "", "", "HTP"}};
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            EXPECT_EQ(Text(static_cast<int>(r) + 1, static_cast<int>(c)), rows[r][c]) << r << " " << c;
    EXPECT_EQ(Text(4, 0), "");
}

TEST_F(ListRowsTest, CueListRowsFollowTheCurrentCueOnlyWithTheGrammarFlag)
{
    for (int list = 1; list <= 15; ++list)
        showData.FindCueList(list, true);
    context.kind = 1;
    // Cue 1 of list 12. For cue lists it is the second part of the id that selects the row.
    context.target = TObjectId(Scaled(1), 12.0, -1.0);
    GridCueListC& g = Make(0, 45 + 4 * 36 + 1, W, [](GridCueListC& grid) { grid.m_CueListsView = true; });
    ASSERT_EQ(g.GetVisibleVertCount(), 4);
    // With the grammar flag clear the target neither scrolls the grid nor marks a row, so the four
    // visible rows all keep the plain style.
    EXPECT_EQ(g.GetTopRow(), 0);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(Style(row, 0), 2) << row;
    context.grammar = true;
    g.RefreshElement();
    // List 12 has index 11. That is also the last top row with a full page, 15 lists - 4 visible
    // rows = 11, so list 12 can still stand in the first row.
    EXPECT_EQ(g.GetTopRow(), 11);
    EXPECT_EQ(Text(1, 0), "12");
    EXPECT_EQ(Style(1, 2), 1);
    EXPECT_EQ(TextColour(1, 0), kBlack);
    EXPECT_EQ(Style(2, 2), 2);
}

// ---- effects ----

TEST_F(ListRowsTest, EffectRowsShowCyclesDurationOrInfinite)
{
    EffectListC* effects = showData.GetEffectList();
    // A cycle count above zero gives the text. With zero cycles the duration decides: 90000 ms
    // reads "Dur 1:30", and zero for both means that the effect runs without end.
    effects->FindOrCreate(Scaled(1), true)->SetCycles(3);
    EffectC* timed = effects->FindOrCreate(Scaled(2), true);
    timed->SetCycles(0);
    timed->SetDuration(90000);
    EffectC* endless = effects->FindOrCreate(Scaled(3), true);
    endless->SetCycles(0);
    endless->SetDuration(0);
    endless->SetLabel("Chase");
    Make(GridCueListC::KIND_EFFECTS, 300);
    EXPECT_EQ(Text(1, 5), "3 Cycles");
    EXPECT_EQ(Text(2, 5), "Dur 1:30");
    EXPECT_EQ(Text(3, 5), "Infinite");
    EXPECT_EQ(Text(3, 0), "3");
    EXPECT_EQ(Text(3, 1), "Chase");
}

TEST_F(ListRowsTest, EffectRowsMarkAndFollowOnlyInTheEffectKind)
{
    for (int n = 1; n <= 3; ++n)
        showData.GetEffectList()->FindOrCreate(Scaled(n), true);
    // Selection and target both name effect 2 from the start, so the kind is the only thing that
    // changes between the two halves of the test.
    context.selected = {Scaled(2)};
    context.target = TObjectId(Scaled(2), -1.0, -1.0);
    context.kind = 1;
    GridCueListC& g = Make(GridCueListC::KIND_EFFECTS, 300);
    EXPECT_EQ(Style(2, 1), 2);
    // Outside the effect kind the grid must not adopt the target or report a sync. The single
    // entry after the next refresh comes from taking up effect 2.
    EXPECT_TRUE(context.synced.empty());
    EXPECT_TRUE(g.GetCurrent().IsUnset());
    context.kind = GridCueListC::KIND_EFFECTS;
    g.RefreshElement();
    EXPECT_EQ(Style(2, 0), 1);
    EXPECT_EQ(Style(2, 4), 1);
    EXPECT_EQ(g.GetCurrent().number, Scaled(2));
    EXPECT_EQ(context.synced.size(), 1U);
    // Cursor mode: only the cursor cell of the selected effect has style 3.
    g.SetCursorMode(true);
    // The current row and column count from 0, without the header row and the number column: row 1
    // and column 2 are grid cell (2, 3). The number cell of the selected effect keeps style 1 in
    // cursor mode.
    g.SetCurrentRow(1);
    g.SetCurrentColumn(2);
    g.RefreshElement();
    for (int column = 1; column < 7; ++column)
        EXPECT_EQ(Style(2, column), column == 3 ? 3 : 2) << column;
    EXPECT_EQ(Style(2, 0), 1);
}

// ---- the channel text ----

TEST_F(ListRowsTest, ChannelTextRunsAndRanges)
{
    GridCueListC& g = Make(GridCueListC::KIND_GROUPS, 300);
    struct CaseC {
        std::vector<int> channels;
        QString text;
    };
    // Six neighbouring channels shrink to a range, five do not: 1 to 6 becomes "1>6" but 1 to 5 is
    // written out. A descending run counts as well. Entries are parted by two spaces.
    const std::vector<CaseC> table = {{{1, 2, 3, 4, 5, 6, 10}, "1>6  10"},
                                      {{1, 2, 3, 4, 5, 10}, "1  2  3  4  5  10"},
                                      {{9, 8, 7, 6, 5, 4, 20}, "9>4  20"},
                                      {{3}, "3"}};
    for (const CaseC& c : table) {
        QString line1;
        QString line2;
        EXPECT_EQ(g.FitChannelText(*Channels(c.channels), line1, 1024, line2, 4096), 1) << c.text.toStdString();
        EXPECT_EQ(line1, c.text);
        EXPECT_EQ(line2, "");
    }
}

TEST_F(ListRowsTest, ChannelTextWrapsAndIsCutAtItsCapacities)
{
    // 200 odd channels from 1 to 399. No two are neighbours, so no range can shorten the text and
    // it is sure to overflow.
    ChannelLevelListC many;
    for (int channel = 1; channel < 400; channel += 2)
        many.FindChannel(channel, true);
    QString line1;
    QString line2;
    // Too narrow: no text.
    GridCueListC& narrow = Make(GridCueListC::KIND_GROUPS, 300, 220);
    // The result tells how many lines the text needs: 0 when the column is too narrow for any, 1
    // when the first line is enough, 2 or more when it goes on.
    EXPECT_EQ(narrow.FitChannelText(many, line1, 1024, line2, 4096), 0);
    EXPECT_TRUE(line1.isEmpty());
    GridCueListC& g = Make(GridCueListC::KIND_GROUPS, 300, 500);
    // Line 1 stops at its capacity and nothing goes on to line 2.
    EXPECT_EQ(g.FitChannelText(*Channels({1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}), line1, 48, line2, 4096), 1);
    EXPECT_LE(line1.size(), 48);
    EXPECT_FALSE(line1.contains("21"));
    EXPECT_TRUE(line2.isEmpty());
    // Line 1 overflows into line 2, which ends with "..." at its capacity.
    EXPECT_GE(g.FitChannelText(many, line1, 1024, line2, 100), 2);
    EXPECT_TRUE(line1.startsWith("1  3  5"));
    EXPECT_TRUE(line2.endsWith("...")) << line2.toStdString();
    EXPECT_LE(line2.size(), 100);
}

TEST_F(ListRowsTest, GroupChannelsUseOneOrTwoLines)
{
    GroupListC* groups = showData.GetGroupList();
    GroupC* small = groups->FindOrCreate(Scaled(1), true);
    for (int channel : {1, 2, 3, 4, 5, 6, 10})
        small->GetChannels().FindChannel(channel, true);
    // Each group takes two grid rows: group 1 has rows 1 and 2, group 2 has rows 3 and 4, and the
    // pair from row 5 is unused. The channel cells of a pair are merged while one line is enough
    // and split when the text needs two.
    GroupC* large = groups->FindOrCreate(Scaled(2), true);
    for (int channel = 1; channel < 200; channel += 2)
        large->GetChannels().FindChannel(channel, true);
    large->SetLabel("Odds");
    Make(GridCueListC::KIND_GROUPS, 300, 600);
    EXPECT_EQ(Text(1, 0), "1");
    EXPECT_EQ(Text(1, 2), "1>6  10");
    EXPECT_TRUE(grid->GetGrid().IsCellMerged(1, 2));
    EXPECT_EQ(Text(3, 1), "Odds");
    EXPECT_FALSE(grid->GetGrid().IsCellMerged(3, 2));
    EXPECT_FALSE(Text(4, 2).isEmpty());
    EXPECT_TRUE(grid->GetGrid().IsCellMerged(5, 2)) << "an empty pair stays merged";
    // Fewer channels later: the pair merges again.
    large->GetChannels().Clear();
    large->GetChannels().FindChannel(7, true);
    // The split made for the long text must be undone on refresh; otherwise the single channel 7
    // would sit in the upper half of a divided pair.
    grid->RefreshElement();
    EXPECT_TRUE(grid->GetGrid().IsCellMerged(3, 2));
    EXPECT_EQ(Text(3, 2), "7");
}

// ---- submasters, palettes, presets, snapshots, curves ----

TEST_F(ListRowsTest, SubmasterRowsShowModeAndTimes)
{
    struct CaseC {
        int dwell;
        QString text;
    };
    // Times are in milliseconds, 90000 reading "1:30" and 2500 "2.5", while negative values are
    // codes: -5 is "Hold ", with its trailing blank, and both -3 and -1 are "Man".
    const std::vector<CaseC> cases = {{-5, "Hold "}, {-3, "Man"}, {-1, "Man"}, {90000, "1:30"}, {2500, "2.5"}};
    int number = 1;
    for (const CaseC& c : cases) {
        SubMasterC* sub = showData.GetSubMasterList()->FindOrCreate(number, true);
        sub->SetDwellTime(c.dwell);
        // Submaster 1 alone is inhibitive and submaster 2 alone independent, so each flag is seen
        // both set and clear in rows 2 and 3.
        sub->SetInhibitive(number == 1);
        sub->SetIndependent(number == 2);
        sub->SetUpTime(1000);
        sub->SetDownTime(-3);
        ++number;
    }
    Make(GridCueListC::KIND_SUBMASTERS, 400);
    // Submaster 1 is in grid row 2: two header rows stand above the list, the upper one carrying
    // group titles such as "Timing".
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Text(static_cast<int>(i) + 2, 5), cases[i].text) << i;
    EXPECT_EQ(Text(2, 0), "1");
    EXPECT_EQ(Text(2, 2), "Inhibitive");
    EXPECT_EQ(Text(3, 2), "Additive");
    EXPECT_EQ(Text(3, 3), "Independent");
    EXPECT_EQ(Text(2, 3), "");
    EXPECT_EQ(Text(2, 4), "1");
    EXPECT_EQ(Text(2, 6), "Man");
    EXPECT_EQ(Text(0, 4), "Timing");
    EXPECT_EQ(grid->GetGrid().GetRowData(2), 2);
}

TEST_F(ListRowsTest, SnapshotFlagsShowOnOrOff)
{
    SnapshotDataC* snapshot = showData.GetSnapshotList()->FindOrCreate(Scaled(1), true);
    // Stored order: displays, encoders, faders, modules, numbers.
    snapshot->SetIncludeDisplays(true);
    snapshot->SetIncludeEncoders(false);
    snapshot->SetIncludeFaders(true);
    snapshot->SetIncludeModules(false);
    snapshot->SetIncludeNumbers(true);
    Make(GridCueListC::KIND_SNAPSHOTS, 300);
    // Monitors, Faders, Encoders, Direct Selects, Filters.
    const std::vector<QString> shown = {"ON", "ON", "OFF", "OFF", "ON"};
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(Text(1, static_cast<int>(i) + 2), shown[i]) << i;
    EXPECT_EQ(Text(0, 5), "Direct Selects");
}

TEST_F(ListRowsTest, ThePaletteTitleFollowsTheKindAtEveryLayout)
{
    showData.GetPaletteList()->FindOrCreate(2, true)->FindOrCreate(Scaled(4), true)->SetLabel("Center");
    // Only kind 2 holds a palette. Row 1 is the title, which puts the first palette in row 2.
    GridCueListC& g = Make(GridCueListC::KIND_PALETTES, 300, W, [](GridCueListC& grid) { grid.m_PaletteKind = 2; });
    EXPECT_EQ(Text(1, 0), "Focus Palette");
    EXPECT_EQ(Text(2, 0), "4");
    EXPECT_EQ(Text(2, 1), "Center");
    // Kinds 0 and 1 share the intensity title. None of these kinds has a palette here, so row 2
    // must lose the "4" left by the focus list.
    const std::vector<std::pair<int, QString>> titles = {
        {3, "Color Palette"}, {4, "Beam Palette"}, {1, "Intensity Palette"}, {0, "Intensity Palette"}};
    for (const auto& [kind, title] : titles) {
        g.m_PaletteKind = kind;
        g.RefreshElement();
        EXPECT_EQ(Text(1, 0), title) << kind;
        EXPECT_EQ(Text(2, 0), "") << kind;
    }
}

TEST_F(ListRowsTest, StripsFollowOnlyWithTheGrammarFlagClearAndListsOnlyWithItSet)
{
    for (int n = 1; n <= 12; ++n)
        showData.GetSubMasterList()->FindOrCreate(n, true);
    struct CaseC {
        int mode;
        bool grammar;
        bool follows;
    };
    // The grammar flag works in opposite ways: a strip that follows the workspace takes up the
    // target while the flag is clear, a fixed list while it is set.
    const std::vector<CaseC> cases = {{GridCueListC::MODE_FOLLOW_WORKSPACE, false, true},
                                      {GridCueListC::MODE_FOLLOW_WORKSPACE, true, false},
                                      {GridCueListC::MODE_FIXED, true, true},
                                      {GridCueListC::MODE_FIXED, false, false}};
    workspace.mode = GridCueListC::WORKSPACE_SUBMASTER;
    context.kind = GridCueListC::KIND_SUBMASTERS;
    context.target = TObjectId(9.0, -1.0, -1.0);
    context.selected = {9.0};
    for (const CaseC& c : cases) {
        context.grammar = c.grammar;
        // The strip gets a low height and the fixed list a tall one.
        const int h = c.mode == GridCueListC::MODE_FIXED ? 300 : 112;
        GridCueListC& g = Make(GridCueListC::KIND_SUBMASTERS, h, W, [&c](GridCueListC& grid) { grid.m_Mode = c.mode; });
        EXPECT_EQ(g.GetCurrent().number == 9.0, c.follows) << c.mode << c.grammar;
        if (c.mode != GridCueListC::MODE_FIXED) {
            // A following strip scrolls submaster 9 into its first row and marks it (row data 1).
            // Otherwise it stays at submaster 1, unmarked, although 9 is still selected in the
            // context.
            EXPECT_EQ(Text(2, 0), c.follows ? "9" : "1") << c.grammar;
            EXPECT_EQ(grid->GetGrid().GetRowData(2), c.follows ? 1 : 2) << c.grammar;
        }
    }
}

TEST_F(ListRowsTest, CurvesMarkInAnyKindAndCursorListsDoNotFollow)
{
    for (int n = 1; n <= 3; ++n) {
        showData.GetCurveList()->FindOrCreate(Scaled(n), true);
        showData.GetGroupList()->FindOrCreate(Scaled(n), true);
        showData.GetSnapshotList()->FindOrCreate(Scaled(n), true);
    }
    context.kind = 1;
    context.selected = {Scaled(2)};
    Make(GridCueListC::KIND_CURVES, 300);
    // Curves have a title in row 1, so curve 2 is in row 3. It is marked although the context's
    // kind is 1, unlike effects, which need their own kind.
    EXPECT_EQ(grid->GetGrid().GetRowData(3), 1);
    EXPECT_EQ(grid->GetGrid().GetRowData(2), 2);
    EXPECT_EQ(TextColour(3, 0), kBlack);
    context.target = TObjectId(Scaled(3), -1.0, -1.0);
    for (int kind : {GridCueListC::KIND_GROUPS, GridCueListC::KIND_SNAPSHOTS}) {
        context.kind = kind;
        GridCueListC& g = Make(kind, 300, W, [](GridCueListC& grid) { grid.SetCursorMode(true); });
        // In cursor mode the operator's cursor decides the position, so the target is not adopted.
        // Leaving the mode is not enough by itself; the next refresh takes up object 3.
        EXPECT_TRUE(g.GetCurrent().IsUnset()) << kind;
        g.SetCursorMode(false);
        g.RefreshElement();
        EXPECT_EQ(g.GetCurrent().number, Scaled(3)) << kind;
    }
}

TEST_F(ListRowsTest, TheCurrentObjectsRowIsItsPlaceInNumberOrder)
{
    for (int n : {2, 5, 9})
        showData.GetGroupList()->FindOrCreate(Scaled(n), true);
    GridCueListC& g = Make(GridCueListC::KIND_GROUPS, 300);
    // Unlike events, groups leave no gaps: of 2, 5 and 9 the last is index 2, and the row count is
    // 3. A number that does not exist and an unset id both give -1.
    EXPECT_EQ(g.FindObjectRow(TObjectId(Scaled(9), -1.0, -1.0)), 2);
    EXPECT_EQ(g.FindObjectRow(TObjectId(Scaled(3), -1.0, -1.0)), -1);
    EXPECT_EQ(g.FindObjectRow(TObjectId(-1.0, -1.0, -1.0)), -1);
    EXPECT_EQ(g.GetVertCount(), 3);
}
