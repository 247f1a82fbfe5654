// The two split list displays: their panes and identities, the split
// position on resizes and restores, the refresh of both panes, and the
// lower pane's operations.
#include "tests/Console/Displays/Grids/ListRowsFixture.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Lists/DisplayCueListIndexC.h"
#include "Console/Displays/Lists/DisplayShowControlC.h"
#include "Console/Displays/Lists/ListDisplays.h"

#include <memory>

class SplitListDisplaysTest : public ListRowsTest {
protected:
    // Returns a display that is already shown and has its events processed, so the layout is
    // settled before a case takes its first refresh count. The caller owns it, and the cast
    // requires one of the two split types.
    std::unique_ptr<SplitListDisplayC> Make(int type, int w = W, int h = 600)
    {
        auto display = std::unique_ptr<SplitListDisplayC>(static_cast<SplitListDisplayC*>(ListDisplays::Make(type, nullptr)));
        display->resize(w, h);
        display->show();
        QCoreApplication::processEvents();
        return display;
    }
};

TEST_F(SplitListDisplaysTest, BothDisplaysKeepTheirIdentitiesAndPanes)
{
    struct RowC {
        int type;
        QString title;
        bool cueLists;
        int lowerKind;
    };
    for (const RowC& row : {RowC{23, "Cue List Index", true, GridCueListC::KIND_CUES},
                            RowC{61, "Show Control", false, GridCueListC::KIND_SHOW_CONTROL}}) {
        auto display = Make(row.type);
        EXPECT_EQ(display->GetDisplayType(), row.type);
        EXPECT_EQ(display->GetTitle(), row.title);
        EXPECT_EQ(display->GetUpperList().m_CueListsView, row.cueLists);
        // The upper pane shows either cue lists or time code lists, never both, so one expected
        // flag serves for the two checks.
        EXPECT_EQ(display->GetUpperList().m_TimeCodeView, !row.cueLists);
        const GridCueListC& lower = display->GetLowerList();
        EXPECT_EQ(lower.m_Mode, GridCueListC::MODE_FIXED);
        EXPECT_EQ(lower.m_ListKind, row.lowerKind);
        EXPECT_TRUE(lower.m_Linked);
        EXPECT_FALSE(lower.m_ShowRunState);
        EXPECT_EQ(display->GetSplitter().geometry(), QRect(QPoint(5, 5), QPoint(W - 6, 600 - 6)));
        EXPECT_EQ(display->GetGridSize(), std::make_pair(lower.width(), lower.height()));
        // Of the height of 600, the margins take 10 and the upper pane 390. The lower pane gets
        // the remaining 200 less the thickness of the bar.
        EXPECT_EQ(lower.height(), 600 - 10 - 390 - QSplitterControl::kDefaultBarThickness);
        EXPECT_EQ(display->GetVisibleVertCount(), lower.GetVisibleVertCount());
        // Rows, visible count and grid size of the display refer to the lower pane, so setting the
        // top row has to scroll that pane.
        display->SetTopRow(4);
        EXPECT_EQ(lower.GetTopRow(), 4);
    }
    EXPECT_EQ(ListDisplays::SPLIT_TYPES, (std::array<int, 2>{23, 61}));
}

TEST_F(SplitListDisplaysTest, TheSplitFollowsHeightChangesAndRestoresOnce)
{
    auto display = Make(DisplayShowControlC::TYPE, W, 600);
    EXPECT_EQ(display->GetSplitPosition(), 390);
    display->resize(W, 700);
    // A change of height moves the split to the height less 210: 600 gives 390 and 700 gives 490.
    // The lower pane thus keeps its size and the upper one takes the difference.
    EXPECT_EQ(display->GetSplitPosition(), 490);
    // The operator's position survives a width-only resize.
    display->GetSplitter().SetPosition(250);
    display->resize(W + 100, 700);
    EXPECT_EQ(display->GetSplitPosition(), 250);
    // A restored position wins at the next resize, whatever the height.
    display->SetSplitPosition(300);
    // The restored position is applied at once and also stays pending for the next resize.
    EXPECT_EQ(display->GetSplitPosition(), 300);
    display->resize(W + 100, 760);
    // Without the pending position the new height would give 760 - 210 = 550. Using it clears it
    // to 0, so the resize to 800 follows the height again and gives 590.
    EXPECT_EQ(display->GetSplitPosition(), 300);
    EXPECT_EQ(display->GetPendingSplit(), 0);
    display->resize(W + 100, 800);
    EXPECT_EQ(display->GetSplitPosition(), 590);
    // Restored while hidden: applied at the first resize.
    auto hidden = std::unique_ptr<SplitListDisplayC>(
        static_cast<SplitListDisplayC*>(ListDisplays::Make(DisplayCueListIndexC::TYPE, nullptr)));
    // The position has to be set before the first resize. Otherwise the height of 650 would place
    // the split at 440.
    hidden->SetSplitPosition(200);
    hidden->resize(W, 650);
    hidden->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hidden->GetSplitPosition(), 200);
}

TEST_F(SplitListDisplaysTest, BothPanesRefreshWhileVisibleAndOnEverySplitterMove)
{
    auto display = Make(DisplayShowControlC::TYPE);
    GridCueListC& upper = display->GetUpperList();
    GridCueListC& lower = display->GetLowerList();
    const int upperBefore = upper.GetRefreshCount();
    const int lowerBefore = lower.GetRefreshCount();
    // The signal is emitted directly, without moving the bar, so the count shows the reaction to
    // the signal alone.
    Q_EMIT display->GetSplitter().positionChanged(123);
    EXPECT_EQ(upper.GetRefreshCount(), upperBefore + 1);
    EXPECT_EQ(lower.GetRefreshCount(), lowerBefore + 1);
    display->DoRefresh();
    EXPECT_EQ(upper.GetRefreshCount(), upperBefore + 2);
    display->hide();
    display->DoRefresh();
    // The two refreshes counted are the splitter move and the first DoRefresh; the call made while
    // hidden adds none.
    EXPECT_EQ(lower.GetRefreshCount(), lowerBefore + 2) << "hidden: nothing";
    // Shown again, the display owes a refresh.
    display->show();
    EXPECT_TRUE(display->IsPending());
    // The cue list index does not refill on a splitter move.
    auto index = Make(DisplayCueListIndexC::TYPE);
    const int indexBefore = index->GetLowerList().GetRefreshCount();
    Q_EMIT index->GetSplitter().positionChanged(200);
    // This is where the two displays differ: the same signal refilled both panes of the show
    // control display above.
    EXPECT_EQ(index->GetLowerList().GetRefreshCount(), indexBefore);
}

TEST_F(SplitListDisplaysTest, AnOwedRefreshKeepsTheKeyedKinds)
{
    auto index = Make(DisplayCueListIndexC::TYPE);
    GridCueListC& lower = index->GetLowerList();
    // Hiding and showing again is what creates the owed refresh. It stays pending until the
    // notifier dispatches.
    index->hide();
    index->show();
    ASSERT_TRUE(index->IsPending());
    const int before = lower.GetRefreshCount();
    notifier.DispatchNotifications();
    EXPECT_FALSE(index->IsPending());
    EXPECT_EQ(lower.GetRefreshCount(), before + 1);
    notifier.DispatchNotifications();
    EXPECT_EQ(lower.GetRefreshCount(), before + 1) << "owed once";
    // Settling the debt must leave the registration for these four kinds in place. If it were
    // lost, the change of kind 24 below would no longer reach the panes.
    EXPECT_EQ(notifier.KeyedKinds(index.get()), (std::vector<int>{0, 15, 23, 24}));
    notifier.Notify(24);
    notifier.DispatchNotifications();
    EXPECT_EQ(lower.GetRefreshCount(), before + 2);
}

TEST_F(SplitListDisplaysTest, TheShowControlPanesFollowTheTargetedEvent)
{
    // The lists get 4, 8 and 12 events, so the row count alone tells which list the lower pane
    // shows.
    for (int number = 1; number <= 3; ++number) {
        EventListC& list = MakeEventList(number, EventListC::TYPE_SMPTE_TIME_CODE);
        for (int event = 1; event <= number * 4; ++event)
            MakeEvent(list, event, event * 30);
    }
    context.kind = GridCueListC::KIND_SHOW_CONTROL;
    // The target holds the event number first and the list number second: event 3 of list 3.
    context.target = TObjectId(3.0, 3.0, -1.0);
    auto display = Make(DisplayShowControlC::TYPE);
    display->DoRefresh();
    EXPECT_EQ(display->GetVertCount(), 12);
    EXPECT_EQ(display->GetUpperList().GetCellStyle(3, 0), 1) << "list 3 marked";
    EXPECT_EQ(display->GetUpperList().GetCellStyle(1, 0), 2);
    QString third;
    display->GetLowerList().GetGrid().GetCellText(3, 0, third);
    EXPECT_EQ(third, "3");
    GroupCurrentObjectC current;
    current.target = context.target;
    // The result counts from zero, while the grid's cell rows are one higher: event 3 is row 2
    // here but stands in cell row 3 above.
    EXPECT_EQ(display->FindCurrentRow(current), 2);
    current.target = TObjectId(13.0, 3.0, -1.0);
    // List 3 ends at event 12, so event 13 has no row and the result is -1.
    EXPECT_EQ(display->FindCurrentRow(current), -1);
}

TEST_F(SplitListDisplaysTest, TheCueListIndexFindsTheCurrentCueInItsList)
{
    // Cue numbers are stored scaled, so both the creation here and the target below multiply by
    // OBJECT_NUMBER_SCALE. The list number is not scaled.
    for (double cue : {1.0, 2.0, 5.0})
        showData.FindCueList(1, true)->FindTarget(cue * OBJECT_NUMBER_SCALE, true, CueListC::NONE);
    auto display = Make(DisplayCueListIndexC::TYPE);
    display->DoRefresh();
    EXPECT_EQ(display->GetCueListNumber(), 1.0);
    EXPECT_EQ(display->GetVertCount(), 3);
    GroupCurrentObjectC current;
    current.target = TObjectId(5.0 * OBJECT_NUMBER_SCALE, 1.0, -1.0);
    // Cue 5 is the third cue of the list, hence row 2: the result is a position, not a cue number.
    EXPECT_EQ(display->FindCurrentRow(current), 2);
    QString first;
    display->GetUpperList().GetGrid().GetCellText(1, 0, first);
    EXPECT_EQ(first, "1");
}
