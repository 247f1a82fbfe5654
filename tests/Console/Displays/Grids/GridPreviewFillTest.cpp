// The blind spreadsheet's fills: cue and part labels and their fonts, the
// marked rows of the selected targets and parts, the inhibitive submaster,
// the boxes of dimmer-only channels, the absent parameter and the cursor,
// the grammar flag, palette kind 0, and that showing creates nothing.

#include "tests/Console/Displays/Grids/GridPreviewFixture.h"

#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

namespace {

using Preview = GridPreviewSpreadsheetC;

// Checks the cells the blind spreadsheet fills from cues, submasters, palettes and presets. Each
// test first puts its objects into the show, then makes the sheet, then changes the selection,
// target or mode in the context and refreshes, since the cells keep the last fill until then.
// Label, Part and Tag count rows from the first data row on screen, while Text takes the grid row
// itself. Cell tags combine a box piece with a state times PIECE_STATE_STEP, so tests divide for
// the state and take the remainder for the piece.
class GridPreviewFillTest : public GridPreviewTest {
protected:
    void MakeCueSheet()
    {
        PatchRig();
        MakeCues();
        // Each channel gets an intensity column followed by a pan column, which is why ColumnOf(n)
        // + 1 is used for pan below.
        Make(1200, 400, {INTENSITY, PAN});
    }
};

TEST_F(GridPreviewFillTest, CuePartsLabelTheirRows)
{
    MakeCueSheet();
    struct RowC {
        const char* label;
        const char* part;
    };
    // 1, 2, 12 P1, P2, P3, 20.
    const std::vector<RowC> rows = {{"1", ""}, {"2", ""}, {"12", "P1"}, {"", "P2"}, {"", "P3"}, {"20", ""}};
    // The cue number stands on the first part's row only; the rows of parts 2 and 3 leave it
    // blank.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(Label(static_cast<int>(i)), QString::fromLatin1(rows[i].label)) << i;
        EXPECT_EQ(Part(static_cast<int>(i)), QString::fromLatin1(rows[i].part)) << i;
    }
    EXPECT_EQ(preview->GetLabelFont(preview->GetFirstDataRow() + 2), 2) << "\"12 P1\": Arial 11 bold";
    EXPECT_EQ(Tag(6, 0), Preview::LABEL_CLEARED) << "past the list";
    // Scrolled to part 2: its row shows the cue number again.
    preview->SetTopRow(3);
    preview->RefreshElement();
    // Six rows follow the cue order, so index 3 is part 2 of cue 12.
    EXPECT_EQ(Label(0), QStringLiteral("12"));
    EXPECT_EQ(Part(0), QStringLiteral("P2"));
    EXPECT_EQ(Label(1), QString());
    // A long label takes the small font.
    CueListC* list = showData.FindCueList(1.0, false);
    // The new target sorts behind the six existing rows and becomes index 6, which the next scroll
    // brings to the top.
    list->FindTarget(N(1000.123), true, 12.0);
    preview->SetTopRow(6);
    preview->RefreshElement();
    EXPECT_EQ(Label(0), QStringLiteral("1000.123"));
    EXPECT_EQ(Part(0), QStringLiteral("P12"));
    // The length counts number, space and part together: 8 + 1 + 3.
    EXPECT_EQ(preview->GetLabelFont(preview->GetFirstDataRow()), 4) << "12 characters: Arial 8";
}

TEST_F(GridPreviewFillTest, SelectedTargetsAndPartsMarkTheirRows)
{
    MakeCueSheet();
    context.kind = Preview::MODE_BLIND_CUE;
    context.target = TObjectId(N(12.0), 1.0, -1.0);
    context.targets = {N(12.0)};
    context.selection.FindChannel(3, true);
    struct CaseC {
        std::set<double> parts;
        std::vector<int> marked; // rows 0..5
    };
    // A 1 is a marked row. With no parts chosen the whole of cue 12 is marked, rows 2 to 4; with
    // part 2 chosen only row 3 is.
    const std::vector<CaseC> cases = {
        {{}, {2, 2, 1, 1, 1, 2}},
        {{2.0}, {2, 2, 2, 1, 2, 2}},
    };
    const int three = ColumnOf(3);
    for (const CaseC& c : cases) {
        context.parts = c.parts;
        preview->RefreshElement();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Tag(i, 0), c.marked[static_cast<std::size_t>(i)]) << i;
            // The mark also reaches the cells of the selected channel, and only on the marked
            // rows; elsewhere their state stays 0.
            const bool marked = c.marked[static_cast<std::size_t>(i)] == Preview::LABEL_MARKED;
            EXPECT_EQ(Tag(i, three) / Preview::PIECE_STATE_STEP, marked ? Preview::STATE_MARKED : 0) << i;
        }
    }
    // Part 2 is still the chosen part from the last case, so row 3 is the marked one.
    EXPECT_EQ(preview->GetGrid().GetCellTextColor(preview->GetFirstDataRow() + 3, 0), QColor(0, 0, 0));
    // The head tag is a sum of flags, so a selected channel with a device shows both.
    EXPECT_EQ(preview->GetCellTag(0, three), Preview::HEAD_SELECTED + Preview::HEAD_DEVICE);

    // With the grammar flag set nothing is marked or followed.
    context.parts.clear();
    context.grammar = true;
    context.target = TObjectId(N(20.0), 1.0, -1.0);
    // The count is taken before the sheet becomes interactive, so that the grammar flag alone can
    // hold back the move to cue 20. Clearing the flag without touching the target must then be
    // enough to follow it.
    const std::size_t synced = context.synced.size();
    preview->m_Interactive = true;
    preview->RefreshElement();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Tag(i, 0), Preview::LABEL_PLAIN) << i;
    EXPECT_EQ(context.synced.size(), synced);
    context.grammar = false;
    preview->RefreshElement();
    EXPECT_GT(context.synced.size(), synced) << "followed once the flag is clear";
}

TEST_F(GridPreviewFillTest, CueLevelsTrackAndTheirBoxes)
{
    MakeCueSheet();
    const int row12 = preview->GetFirstDataRow() + 2;
    // Channel 3's intensity is held in cue 12 and tracks into cue 20.
    EXPECT_FALSE(Text(row12, ColumnOf(3)).isEmpty());
    // Three rows below part 1 is cue 20, behind parts 2 and 3.
    EXPECT_EQ(Text(row12 + 3, ColumnOf(3)), Text(row12, ColumnOf(3)));
    EXPECT_TRUE(Text(preview->GetFirstDataRow(), ColumnOf(3)).isEmpty()) << "nothing before cue 12";
    // A dimmer-only channel has no box under a non-intensity column: make
    // mover 5 count as a dimmer.
    const int pan5 = ColumnOf(5) + 1;
    EXPECT_EQ(Tag(1, pan5) % Preview::PIECE_STATE_STEP, Preview::PIECE_MIDDLE);
    EXPECT_EQ(Tag(0, pan5) % Preview::PIECE_STATE_STEP, Preview::PIECE_TOP);
    EXPECT_EQ(Tag(5, pan5) % Preview::PIECE_STATE_STEP, Preview::PIECE_BOTTOM) << "the list's last row";
    // The context's moving set decides whether a channel counts as dimmer-only. The whole tag
    // becomes PIECE_NONE, so the state goes with the box.
    context.moving.erase(5);
    preview->RefreshElement();
    EXPECT_EQ(Tag(1, pan5), Preview::PIECE_NONE);
    EXPECT_EQ(Tag(1, ColumnOf(5)) % Preview::PIECE_STATE_STEP, Preview::PIECE_MIDDLE) << "intensity keeps its box";
}

TEST_F(GridPreviewFillTest, AbsentParameterExceptOnTheCursorCell)
{
    MakeCueSheet();
    const int pan3 = ColumnOf(3) + 1;
    // Channel 3 becomes a dimmer after the columns were built.
    PatchCollectionC* patch = showData.GetPatch();
    // The old entry is removed and a dimmer patched in its place, while the sheet keeps the pan
    // column it built earlier. Channel 3 is not taken out of the moving set, so the cell keeps its
    // box and only gains the absent state.
    const auto range = patch->EntriesOfChannel(3);
    ASSERT_NE(range.first, range.second);
    ASSERT_TRUE(patch->RemoveEntry(range.first->second));
    ASSERT_NE(Patch(3, "dimmer"), nullptr);
    preview->RefreshElement();
    EXPECT_EQ(Tag(1, pan3), Preview::PIECE_MIDDLE + Preview::STATE_ABSENT * Preview::PIECE_STATE_STEP);
    EXPECT_EQ(Tag(1, ColumnOf(3)), Preview::PIECE_MIDDLE) << "intensity is never absent";
    preview->SetCursorMode(true);
    preview->SetCurrentRow(1);
    // The cursor column is counted in data columns, hence GetChannelIndex rather than ColumnOf;
    // one further is pan.
    preview->SetCurrentColumn(preview->GetChannelIndex(3) + 1);
    preview->RefreshElement();
    EXPECT_EQ(Tag(1, pan3), Preview::PIECE_MIDDLE + Preview::STATE_CURSOR * Preview::PIECE_STATE_STEP);
    // The cursor state replaces the absent one in its own cell only; the row below stays absent.
    EXPECT_EQ(Tag(2, pan3), Preview::PIECE_MIDDLE + Preview::STATE_ABSENT * Preview::PIECE_STATE_STEP);
}

TEST_F(GridPreviewFillTest, InhibitiveSubmasterShowsINOnItsChannels)
{
    PatchRig();
    SubMasterC* inhibitive = showData.FindSubMaster(4.0, true);
    inhibitive->SetInhibitive(true);
    inhibitive->GetLevels().FindEntry(3, INTENSITY, true)->SetLevel(60.0);
    // An ordinary submaster with the same channel and parameter serves as the contrast: its cell
    // must show a level, not the inhibitive text.
    showData.FindSubMaster(7.0, true)->GetLevels().FindEntry(3, INTENSITY, true)->SetLevel(25.0);
    // The mode is set before Make, so the sheet is built for submasters from the start.
    workspace.mode = Preview::MODE_BLIND_SUBMASTER;
    Make(1200, 300, {INTENSITY, PAN});
    const int row = preview->GetFirstDataRow();
    EXPECT_EQ(Label(0), QStringLiteral("4"));
    EXPECT_EQ(Text(1, 0), GetText(9, 62));
    EXPECT_EQ(Text(row, ColumnOf(3)), GetText(9, 24));
    // The text depends on the channel being in the submaster's list, not on a level for that
    // parameter: pan has none here.
    EXPECT_EQ(Text(row, ColumnOf(3) + 1), GetText(9, 24)) << "also without a level there";
    EXPECT_TRUE(Text(row, ColumnOf(1)).isEmpty()) << "a channel outside its list";
    EXPECT_EQ(Label(1), QStringLiteral("7"));
    EXPECT_NE(Text(row + 1, ColumnOf(3)), GetText(9, 24));
    EXPECT_FALSE(Text(row + 1, ColumnOf(3)).isEmpty());
}

TEST_F(GridPreviewFillTest, MissingListsClearEveryRowAndCreateNothing)
{
    PatchRig();
    MakeCues();
    showData.FindPalette(TObjectId(N(1.0), 3.0, -1.0), true);
    showData.FindPreset(N(2.0), true)->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(50.0);
    Make(1000, 300, {INTENSITY});
    // Counted after the cues exist, so that any list added by the refreshes below shows as a
    // difference.
    const std::size_t cueLists = showData.cueLists.Count();
    struct CaseC {
        int mode;
        double list;
        bool rows;
    };
    // Cue list 9 and palette kind 2 do not exist, and 0 names no list in either mode. Presets show
    // their rows with a list of -1, as they need none.
    const std::vector<CaseC> cases = {
        {Preview::MODE_BLIND_CUE, 1.0, true},      {Preview::MODE_BLIND_CUE, 0.0, false},
        {Preview::MODE_BLIND_CUE, 9.0, false},     {Preview::MODE_BLIND_PALETTE, 3.0, true},
        {Preview::MODE_BLIND_PALETTE, 0.0, false}, {Preview::MODE_BLIND_PALETTE, 2.0, false},
        {Preview::MODE_BLIND_PRESET, -1.0, true},
    };
    for (const CaseC& c : cases) {
        workspace.mode = c.mode;
        // The second value of the target chooses the cue list or palette kind to show.
        preview->m_Target = TObjectId(-1.0, c.list, -1.0);
        preview->RefreshElement();
        EXPECT_EQ(!Label(0).isEmpty(), c.rows) << c.mode << " " << c.list;
        if (!c.rows) {
            // Rows filled by an earlier case must be cleared too, so every visible row is checked,
            // not just the first.
            for (int i = 0; i < preview->GetVisibleDataRows(); ++i)
                EXPECT_EQ(Tag(i, 0), Preview::LABEL_CLEARED) << c.mode << " " << c.list << " row " << i;
        }
    }
    EXPECT_EQ(showData.cueLists.Count(), cueLists);
    // The false argument makes these lookups search without creating, so they cannot hide or cause
    // the result they test.
    EXPECT_EQ(showData.FindCueList(9.0, false), nullptr);
    EXPECT_EQ(showData.FindPaletteKindList(2.0, false), nullptr);
    EXPECT_EQ(showData.FindPaletteKindList(0.0, false), nullptr);
}

} // namespace
