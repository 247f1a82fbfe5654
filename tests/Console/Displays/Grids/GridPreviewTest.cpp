// The blind spreadsheet's shape and keys: rows and columns by size, the
// column entries by channel and category with their joined heads and
// separators, Return and Escape in cursor mode, live mode, the reload on
// data kind 31 and the row count of the list the fill shows.

#include "tests/Console/Displays/Grids/GridPreviewFixture.h"

#include "ShowDataObjects/Objects/PaletteC.h"

namespace {

using EntryC = GridPreviewSpreadsheetC::ColumnEntryC;

class GridPreviewShapeTest : public GridPreviewTest {};

TEST_F(GridPreviewShapeTest, RowsAndColumnsFollowTheSize)
{
    PatchRig();
    MakeCues();
    struct CaseC {
        int width;
        int height;
        int rows;
        int columns;
    };
    // Eight channels with intensity only in the set: eight entries.
    const std::vector<CaseC> cases = {
        {600, 99, 0, 0}, {600, 100, 1, 5}, {600, 160, 3, 5}, {383, 300, 7, 2}, {384, 300, 7, 3}, {2000, 300, 7, 8},
    };
    for (const CaseC& c : cases) {
        Make(c.width, c.height, {INTENSITY});
        EXPECT_EQ(preview->GetVisibleDataRows(), c.rows) << c.width << " x " << c.height;
        EXPECT_EQ(preview->GetVisibleVertCount(), c.rows) << c.width << " x " << c.height;
        EXPECT_EQ(preview->GetVisibleHorzCount(), c.columns) << c.width << " x " << c.height;
    }
    // A 99-pixel widget keeps no rows, not even the headers.
    Make(600, 99, {INTENSITY});
    EXPECT_EQ(preview->GetGrid().GetRowCount(), 0);
    // Never more columns than the entries from the left column on.
    Make(2000, 300, {INTENSITY});
    preview->SetLeftColumn(6);
    preview->RefreshElement();
    EXPECT_EQ(preview->GetVisibleHorzCount(), 2);
    EXPECT_EQ(Text(0, 1), QStringLiteral("7"));
}

TEST_F(GridPreviewShapeTest, ChannelEntriesByCategoryJoinedAndSeparated)
{
    PatchRig();
    MakeCues();
    Make(1000, 300, {INTENSITY, PAN, TILT, CYAN, GOBO});
    preview->m_Hidden = {true, false, false, false};
    preview->Rebuild({INTENSITY, PAN, TILT, CYAN, GOBO});
    preview->SetLeftColumn(preview->GetChannelIndex(3));
    preview->RefreshElement();
    // Channel 3 (a mover): intensity, two focus, one colour, in that order.
    std::vector<EntryC> three;
    for (const EntryC& entry : preview->GetColumnEntries()) {
        if (entry.channel == 3)
            three.push_back(entry);
    }
    ASSERT_EQ(three.size(), 4u);
    const std::vector<std::pair<int, int>> expected = {{INTENSITY, 0}, {PAN, 1}, {TILT, 1}, {CYAN, 2}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(three[i].parameter, expected[i].first) << i;
        EXPECT_EQ(three[i].category, expected[i].second) << i;
    }
    // Row 0 joins the channel's four cells; the next channel starts anew.
    EXPECT_EQ(Text(0, 1), QStringLiteral("3"));
    for (int column = 2; column <= 4; ++column)
        EXPECT_TRUE(preview->GetGrid().IsCellMerged(0, column)) << column;
    EXPECT_EQ(Text(0, 5), QStringLiteral("4"));
    EXPECT_EQ(Text(1, 2), QStringLiteral("Pan"));
    EXPECT_EQ(preview->GetCellTag(0, 1), GridPreviewSpreadsheetC::HEAD_DEVICE) << "a mover's head";
    EXPECT_EQ(preview->GetCellTag(0, 5), 0) << "a dimmer's head";

    // Separators stand between the categories and the channels, not inside
    // the focus box; the focus cells make one box (left end, right end).
    const QImage shot = preview->grab().toImage();
    const int y = 2 * GridPreviewSpreadsheetC::ROW_HEIGHT + 15;
    const QRgb line = shot.pixel(184, y);
    EXPECT_EQ(shot.pixel(384, y), line) << "focus | colour";
    EXPECT_EQ(shot.pixel(484, y), line) << "channel 3 | channel 4";
    EXPECT_NE(shot.pixel(284, y), line) << "inside the focus box";
    EXPECT_EQ(shot.pixel(280, y), shot.pixel(288, y)) << "one box across the two focus cells";

    // Intensity collapsed keeps parameter 1 only; open, the wash's second
    // intensity parameter gets its column.
    auto washParameters = [&] {
        std::vector<int> parameters;
        for (const EntryC& entry : preview->GetColumnEntries()) {
            if (entry.channel == 7)
                parameters.push_back(entry.parameter);
        }
        return parameters;
    };
    preview->Rebuild({INTENSITY, DIMMER_2, CYAN, GOBO});
    EXPECT_EQ(washParameters(), (std::vector<int>{INTENSITY, CYAN, GOBO}));
    preview->m_Hidden = {false, false, false, true};
    preview->Rebuild({INTENSITY, DIMMER_2, CYAN, GOBO});
    EXPECT_EQ(washParameters(), (std::vector<int>{INTENSITY, DIMMER_2, CYAN}));
}

class GridPreviewKeysTest : public GridPreviewTest {
protected:
    // Cue list 1 in blind cue mode, the cursor on cue 12 part 2 in the
    // column of channel 5.
    void CursorOnTwelvePartTwo()
    {
        PatchRig();
        MakeCues();
        Make(1200, 400, {INTENSITY, PAN});
        preview->SetCursorMode(true);
        preview->SetCurrentRow(3); // 1, 2, 12 P1, 12 P2
        preview->SetCurrentColumn(preview->GetChannelIndex(5));
        preview->RefreshElement();
        ASSERT_EQ(Label(3), QString());
        ASSERT_EQ(Part(3), QStringLiteral("P2"));
    }
};

TEST_F(GridPreviewKeysTest, ReturnQueuesTheRowsObjectAndKeepsTheCellInTheViewText)
{
    CursorOnTwelvePartTwo();
    preview->HandleKey(Qt::Key_Return);
    // The pending input is cleared first, then the one text item queued.
    EXPECT_EQ(context.resets, 1);
    ASSERT_EQ(context.texts.size(), 1u);
    EXPECT_EQ(context.texts[0].source, 6);
    EXPECT_EQ(context.texts[0].kind, CommandItemC::KIND_TEXT);
    EXPECT_EQ(context.texts[0].text, std::string(CommandKeyword(KW_Cue)) + " 12 Part 2 \r");
    EXPECT_EQ(preview->GetViewText(), CommandKeywordText(KW_Chan) + QStringLiteral(" 5 Intens"));
    EXPECT_TRUE(preview->IsCursorMode());
}

TEST_F(GridPreviewKeysTest, PaletteKindsChooseTheKeyword)
{
    PatchRig();
    workspace.mode = GridPreviewSpreadsheetC::MODE_BLIND_PALETTE;
    showData.FindPalette(TObjectId(N(3.0), 2.0, -1.0), true)->GetLevels().FindEntry(3, PAN, true)->SetLevel(30.0);
    Make(1000, 300, {INTENSITY, PAN});
    struct CaseC {
        double kind;
        const char* queued; // null: nothing
    };
    const std::vector<CaseC> cases = {{2.0, "Focus Palette 3 \r"}, {0.0, nullptr}};
    for (const CaseC& c : cases) {
        context.texts.clear();
        preview->m_Target = TObjectId(-1.0, c.kind, -1.0);
        preview->SetCursorMode(true);
        preview->SetCurrentRow(0);
        preview->SetCurrentColumn(preview->GetChannelIndex(3) + 1); // channel 3's pan
        preview->RefreshElement();
        preview->HandleKey(Qt::Key_Return);
        if (c.queued != nullptr) {
            ASSERT_EQ(context.texts.size(), 1u) << c.kind;
            EXPECT_EQ(context.texts[0].text, c.queued);
        } else {
            EXPECT_TRUE(context.texts.empty()) << c.kind;
        }
        EXPECT_EQ(preview->GetViewText(), CommandKeywordText(KW_Chan) + QStringLiteral(" 3 Pan")) << c.kind;
    }
}

TEST_F(GridPreviewKeysTest, ReturnOutsideTheEntriesAndWithoutEntries)
{
    CursorOnTwelvePartTwo();
    preview->SetViewText(QStringLiteral("kept"));
    preview->SetCurrentColumn(preview->GetHorzCount() + 3);
    preview->HandleKey(Qt::Key_Return);
    EXPECT_TRUE(context.texts.empty());
    EXPECT_EQ(context.resets, 0);
    EXPECT_EQ(preview->GetViewText(), QStringLiteral("kept"));
    EXPECT_TRUE(preview->IsCursorMode());
    // Without entries Return ends the cursor mode.
    preview->Rebuild({});
    preview->HandleKey(Qt::Key_Return);
    EXPECT_FALSE(preview->IsCursorMode());
    EXPECT_EQ(preview->GetCurrentRow(), -1);
    EXPECT_TRUE(preview->GetViewText().isEmpty());
}

TEST_F(GridPreviewKeysTest, EscapeRestoresTheFlexiList)
{
    PatchRig();
    MakeCues();
    Make(1000, 300, {INTENSITY});
    preview->SetFlexiMode(FlexiChannelInfoC::MODE_PATCHED);
    preview->RefreshElement();
    ChannelLevelListC* flexi = preview->GetFlexiInfo().GetFlexiList(FlexiChannelInfoC::MODE_PATCHED);
    ASSERT_NE(flexi, nullptr);
    EXPECT_EQ(preview->GetChannelList(), flexi);
    preview->SetCursorMode(true);
    preview->SetCurrentRow(0);
    preview->SetCurrentColumn(0);
    preview->HandleKey(Qt::Key_Return);
    EXPECT_NE(preview->GetChannelList(), flexi) << "frozen into the own copy";
    preview->RefreshElement();
    EXPECT_NE(preview->GetChannelList(), flexi) << "the cursor keeps the copy";
    preview->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(preview->IsCursorMode());
    EXPECT_EQ(preview->GetChannelList(), flexi);
    EXPECT_TRUE(preview->GetViewText().isEmpty());
}

TEST_F(GridPreviewKeysTest, LiveFillsNothingAndKeepsTheFlexiMode)
{
    PatchRig();
    MakeCues();
    workspace.mode = GridPreviewSpreadsheetC::MODE_LIVE;
    Make(1000, 300, {INTENSITY});
    EXPECT_EQ(preview->GetVertCount(), 0);
    for (int i = 0; i < preview->GetVisibleDataRows(); ++i)
        EXPECT_TRUE(Label(i).isEmpty()) << i;
    EXPECT_TRUE(Text(1, 0).isEmpty()) << "no caption";
    preview->SetFlexiMode(FlexiChannelInfoC::MODE_PATCHED);
    EXPECT_EQ(preview->GetFlexiMode(), FlexiChannelInfoC::MODE_PATCHED);
    EXPECT_EQ(preview->GetFlexiInfo().GetFlexiMode(), 0) << "not passed on in live";
}

TEST_F(GridPreviewKeysTest, KindThirtyOneReloadsOutsideCursorMode)
{
    PatchRig();
    MakeCues();
    Make(600, 300, {INTENSITY});
    preview->SetLeftColumn(3);
    preview->RefreshElement();
    const int changes = context.layoutChanges;
    preview->SetCursorMode(true);
    preview->Notified({GridPreviewSpreadsheetC::KIND_RELOAD});
    EXPECT_EQ(preview->GetLeftColumn(), 3) << "ignored in cursor mode";
    preview->SetCursorMode(false);
    preview->Notified({GridPreviewSpreadsheetC::KIND_RELOAD});
    EXPECT_EQ(preview->GetLeftColumn(), 0);
    EXPECT_EQ(Text(0, 1), QStringLiteral("1"));
    EXPECT_GT(context.layoutChanges, changes) << "the workspace hears of the new layout";
}

TEST_F(GridPreviewKeysTest, RowCountIsTheListTheFillShows)
{
    PatchRig();
    MakeCues(); // list 1: 1, 2, 12 P1..P3, 20: six rows
    CueListC* other = showData.FindCueList(2.0, true);
    other->FindTarget(N(5.0), true, CueListC::NONE);
    Make(1000, 300, {INTENSITY});
    // The console user works in cue list 2 elsewhere (live); the grid
    // keeps list 1.
    context.kind = GridPreviewSpreadsheetC::MODE_LIVE;
    context.target = TObjectId(N(5.0), 2.0, -1.0);
    preview->RefreshElement();
    EXPECT_EQ(preview->GetVertCount(), 6);
    EXPECT_EQ(Label(5), QStringLiteral("20"));
    // Taken over while the context works on cues.
    context.kind = GridPreviewSpreadsheetC::MODE_BLIND_CUE;
    preview->RefreshElement();
    EXPECT_EQ(preview->GetVertCount(), 1);
    EXPECT_EQ(Label(0), QStringLiteral("5"));
}

// Records the channel the spreadsheet hands on to be kept in view.
class ScrollWorkspaceC : public FakeDisplayWorkspaceC {
public:
    void SetPendingScrollChannel(int channel) override { pending.push_back(channel); }
    std::vector<int> pending;
};

TEST_F(GridPreviewKeysTest, AnInteractiveSheetKeepsItsLinkedDisplaysInStep)
{
    ScrollWorkspaceC scroll;
    scroll.mode = GridPreviewSpreadsheetC::MODE_BLIND_CUE;
    services.workspace = &scroll;
    PatchRig();
    MakeCues();
    Make(1000, 300, {INTENSITY});
    context.kind = GridPreviewSpreadsheetC::MODE_BLIND_CUE;
    context.target = TObjectId(N(12.0), 1.0, 2.0);
    context.selection.FindChannel(4, true);
    // Not interactive (the expanded display's): nothing is reported.
    preview->RefreshElement();
    EXPECT_TRUE(context.synced.empty());
    preview->m_Interactive = true;
    context.selection.Clear();
    context.selection.FindChannel(5, true);
    preview->RefreshElement();
    // The new target (-1: the row's object) and the new selected channel,
    // each once.
    EXPECT_EQ(context.synced, (std::vector<int>{5, -1}));
    preview->RefreshElement();
    EXPECT_EQ(context.synced.size(), 2u);
    // In cursor mode nothing follows.
    preview->SetCursorMode(true);
    context.target = TObjectId(N(20.0), 1.0, -1.0);
    preview->RefreshElement();
    EXPECT_EQ(context.synced.size(), 2u);
    preview->SetCursorMode(false);

    // Reload hands on the selected channel, else the left column's.
    ASSERT_TRUE(preview->Reload());
    context.selection.Clear();
    preview->SetLeftColumn(2);
    ASSERT_TRUE(preview->Reload());
    EXPECT_EQ(scroll.pending, (std::vector<int>{5, 3}));
}

} // namespace
