// The channel display: its start, the view toggle through the magic sheets
// and the kinds, the formats, the live/blind switch with the data kinds it
// observes by mode, the title strip and the areas.

#include "tests/Console/Displays/Grids/DisplayChannelFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>

namespace {

// Counts the paints of a widget that reach into a band of it.
class TopPaintsC : public QObject {
public:
    // The filter does not own the widget it watches. The test resets count itself once the paints
    // it does not care about are over.
    explicit TopPaintsC(QRect band) : m_band(band) {}
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A repaint that stays below the band leaves count alone. The cast is valid because Qt
        // delivers a Paint event as a QPaintEvent, and the type is tested first.
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().intersects(m_band))
            ++count;
        // The base filter returns false, so the widget still gets the event and paints as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    QRect m_band;
};

TEST_F(DisplayChannelTest, StartsAsTheLiveChannelGrid)
{
    EXPECT_EQ(display->GetDisplayType(), DT_CHANNELS);
    EXPECT_EQ(display->GetTitle(), QStringLiteral("Live Channel"));
    EXPECT_EQ(display->GetKind(), DisplayChannelC::KIND_LIVE_CHANNEL);
    EXPECT_EQ(display->GetLiveFormat(), 0);
    EXPECT_EQ(display->GetBlindFormat(), 0);
    const MarginsC& margins = display->GetMargins();
    EXPECT_EQ(std::vector<int>({margins.m_left, margins.m_right, margins.m_top, margins.m_bottom}),
              std::vector<int>({5, 5, 20, 5}));
    EXPECT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_GRID);
    EXPECT_TRUE(display->IsCommandLineVisible());
    EXPECT_TRUE(display->IsPlainFormat());
    EXPECT_EQ(display->GetCueList()->GetOptionA(), 3);
    EXPECT_EQ(display->GetCueList()->GetOptionB(), 6);
    // The grid starts with short cells: 52 x 77.
    EXPECT_EQ(display->GetChannelGrid()->GetCellWidth(), 52);
    EXPECT_EQ(display->GetChannelGrid()->GetCellHeight(), 77);
    // The display itself is refreshed on each pass, while its helper observers are registered for
    // particular data kinds.
    EXPECT_TRUE(notifier.IsEveryPass(display.get()));
    EXPECT_EQ(notifier.KeyedKinds(&display->CueListObserver()), std::vector<int>({0, 15, 24}));
    EXPECT_EQ(notifier.KeyedKinds(&display->MagicSheetObserver()), std::vector<int>({30}));
    EXPECT_EQ(notifier.KeyedKinds(&display->RepaintObserver()), std::vector<int>({31}));
    // The grid's operations go to the grid: rows are counted in channels.
    EXPECT_EQ(display->GetVertCount(), 48);
    // One scroll step is a whole row, which counted in channels is the number of columns.
    EXPECT_EQ(display->GetScrollStep(), display->GetChannelGrid()->GetColumns());
}

TEST_F(DisplayChannelTest, ViewToggleShowsEachMagicSheetThenTheLiveKinds)
{
    struct StepC {
        DisplayChannelC::View view;
        int kind;
        int sheet; // index of the shown sheet, -1 none
    };
    // From the grid the toggle walks through the two fake sheets while the kind stays 4, then
    // through kinds 5 and 25 without a sheet, and the fifth step closes the circle at the grid.
    const StepC steps[] = {
        {DisplayChannelC::VIEW_MAGIC_SHEET, 4, 0}, {DisplayChannelC::VIEW_MAGIC_SHEET, 4, 1},
        {DisplayChannelC::VIEW_TABLE, 5, -1},      {DisplayChannelC::VIEW_TABLE, 25, -1},
        {DisplayChannelC::VIEW_GRID, 4, -1},
    };
    for (const StepC& step : steps) {
        display->ToggleViewMode();
        EXPECT_EQ(display->GetCurrentView(), step.view) << step.kind;
        EXPECT_EQ(display->GetKind(), step.kind);
        EXPECT_EQ(sheets.Index(display->GetMagicSheet()), step.sheet);
        // The hosted view must hold the same sheet as the display, including no sheet at all in
        // the last three steps.
        EXPECT_EQ(display->GetMagicSheetView()->GetSheet(), display->GetMagicSheet());
    }
    // The packed table is the table in summary mode.
    display->ToggleViewMode();
    display->ToggleViewMode();
    display->ToggleViewMode();
    display->ToggleViewMode();
    // The four toggles from the grid pass both sheets and kind 5 before they arrive at 25.
    EXPECT_EQ(display->GetKind(), 25);
    EXPECT_TRUE(display->GetTable()->IsPackedMode());
}

TEST_F(DisplayChannelTest, NextFormatCyclesAndLeavesFiveAlone)
{
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        display->NextFormat();
        seen.push_back(display->GetLiveFormat());
    }
    // Format 6 comes directly after 0, then 1 to 4 follow and 4 wraps to 0, so six presses return
    // to the start and never touch 5.
    EXPECT_EQ(seen, std::vector<int>({6, 1, 2, 3, 4, 0}));
    EXPECT_EQ(display->GetBlindFormat(), 0);
    // Format 5 can be set directly, but it is outside the cycle and NextFormat does not leave it.
    display->SetFormat(5);
    display->NextFormat();
    EXPECT_EQ(display->GetLiveFormat(), 5);
    // Both formats reach the views.
    display->SetFormat(2);
    EXPECT_EQ(display->GetTable()->GetLiveFlexiMode(), 2);
    EXPECT_EQ(display->GetChannelGrid()->GetLiveFlexiIndex(), 2);
    EXPECT_FALSE(display->IsPlainFormat());
    ChangeMode(MODE_BLIND_CUE);
    // In a blind mode the key moves the blind format, which has its own place in the cycle: it is
    // still 0 here although the live one is 2, so it goes to 6.
    display->NextFormat();
    EXPECT_EQ(display->GetBlindFormat(), 6);
    EXPECT_EQ(display->GetSpreadsheet()->GetFlexiMode(), 6);
    EXPECT_EQ(display->GetTable()->GetBlindFlexiMode(), 6);
    EXPECT_EQ(display->GetChannelGrid()->GetBlindFlexiIndex(), 6);
}

TEST_F(DisplayChannelTest, EachModeRegistersItsDataKinds)
{
    // One row is a mode with what must be registered after switching to it. Live mode uses the
    // pass refresh and leaves displayKinds empty; the blind modes do the opposite.
    struct RowC {
        int mode;
        bool everyPass;
        std::vector<int> displayKinds;
        std::vector<int> cueListKinds;
        int optionA;
        int optionB;
    };
    // The four blind rows share kinds 19 and 23 for the display and differ in one more, 0, 22, 1
    // or 2, which the cue list observes too. Option B counts from 1 to 4 along with them.
    const RowC rows[] = {
        {MODE_BLIND_CUE, false, {0, 19, 23}, {0, 23}, 2, 1},
        {MODE_BLIND_SUB, false, {19, 22, 23}, {22, 23}, 2, 2},
        {MODE_BLIND_PALETTE, false, {1, 19, 23}, {1, 23}, 2, 3},
        {MODE_BLIND_PRESET, false, {2, 19, 23}, {2, 23}, 2, 4},
        {MODE_LIVE, true, {}, {0, 15, 24}, 3, 6},
        // Any other mode: nothing registered; the options are the blind
        // ones of the switch to blind, and stay.
        {5, false, {}, {}, 2, 0},
        {0, false, {}, {}, 2, 0},
    };
    // The rows run in order on one display, so a mode must also remove what the one before it
    // registered. Mode 5 comes straight after live mode and has to clear the pass refresh and the
    // cue list's 0, 15 and 24.
    for (const RowC& row : rows) {
        ChangeMode(row.mode);
        EXPECT_EQ(notifier.IsEveryPass(display.get()), row.everyPass) << row.mode;
        EXPECT_EQ(notifier.KeyedKinds(display.get()), row.displayKinds) << row.mode;
        EXPECT_EQ(notifier.KeyedKinds(&display->CueListObserver()), row.cueListKinds) << row.mode;
        EXPECT_EQ(display->GetCueList()->GetOptionA(), row.optionA) << row.mode;
        EXPECT_EQ(display->GetCueList()->GetOptionB(), row.optionB) << row.mode;
    }
}

TEST_F(DisplayChannelTest, OutsideTheKnownModesNoNotificationArrives)
{
    ChangeMode(5);
    // The registrations are checked after these notifications, so an observer that registered
    // itself again in response would fail the test.
    notifier.Notify(DisplayChannelC::KIND_SELECTION);
    notifier.Notify(DisplayChannelC::KIND_CUE_LISTS);
    EXPECT_FALSE(notifier.IsKeyed(display.get()));
    EXPECT_FALSE(notifier.IsEveryPass(display.get()));
    EXPECT_FALSE(notifier.IsKeyed(&display->CueListObserver()));
    // The next known mode registers again.
    ChangeMode(MODE_BLIND_CUE);
    EXPECT_TRUE(notifier.IsKeyed(display.get()));
}

TEST_F(DisplayChannelTest, LiveAndBlindSwitchKeepTheirTwinKinds)
{
    // The twins are live 4 and blind 1, live 5 and blind 3, and live 25 and blind 24. Kind 2, the
    // spreadsheet, is the one without a partner.
    ChangeMode(MODE_LIVE);
    display->SetKind(24);
    ChangeMode(MODE_LIVE, 0); // the same mode again: the packed blind table goes live
    EXPECT_EQ(display->GetKind(), 25);
    ChangeMode(MODE_BLIND_CUE);
    EXPECT_EQ(display->GetKind(), 24);

    // The spreadsheet has no live twin: the live kind it was left from,
    // and back to the spreadsheet on the next blind mode.
    display->SetKind(4);
    ChangeMode(MODE_LIVE);
    ChangeMode(MODE_BLIND_CUE);
    EXPECT_EQ(display->GetKind(), 1);
    display->ToggleViewMode(); // no sheet selected: first sheet
    display->ToggleViewMode();
    display->ToggleViewMode(); // past the last sheet: kind 2
    // The rest of the test only means something when it starts from the spreadsheet, hence an
    // assertion that stops here.
    ASSERT_EQ(display->GetKind(), 2);
    EXPECT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_SPREADSHEET);
    ChangeMode(MODE_LIVE);
    EXPECT_EQ(display->GetKind(), 4);
    EXPECT_EQ(display->GetCueList()->GetOptionA(), 3);
    // This is a different blind mode from the one the spreadsheet was left in, so the return to it
    // does not depend on coming back to the same mode.
    ChangeMode(MODE_BLIND_PRESET);
    EXPECT_EQ(display->GetKind(), 2);
    EXPECT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_SPREADSHEET);
}

TEST_F(DisplayChannelTest, PaletteModeShowsItsCategoryInTheTable)
{
    // True hides a category. Categories count from 1 and the flags from 0, so palette category 3
    // is index 2, and {false, true, true, true} becomes {false, true, false, true} while the
    // palette mode lasts.
    display->SetTableFlags({false, true, true, true});
    ChangeMode(MODE_LIVE);
    display->SetKind(5);
    ChangeMode(MODE_BLIND_PALETTE, 3);
    EXPECT_EQ(display->GetKind(), 3);
    EXPECT_EQ(display->GetTableFlags(false), (CategoryFlagsC{false, true, false, true}));
    // With true the getter returns the flags as they were set, which the palette mode leaves
    // alone. That is why the blind cue mode below can show them again.
    EXPECT_EQ(display->GetTableFlags(true), (CategoryFlagsC{false, true, true, true}));
    ChangeMode(MODE_BLIND_CUE);
    EXPECT_EQ(display->GetTableFlags(false), (CategoryFlagsC{false, true, true, true}));
}

TEST_F(DisplayChannelTest, TitleStripShowsTheFormatAndTheTrackingMode)
{
    // The strip is as high as the top margin, 20. The format label or sheet name is looked for in
    // the right half and the tracking text in the left, so one cannot be mistaken for the other.
    const QRect right(W / 2, 0, W / 2, 20);
    const QRect left(0, 0, W / 2, 20);
    // Amber marks live text, blue blind text and green the name of a magic sheet.
    const QColor amber(199, 139, 7);
    const QColor blue(10, 130, 255);
    const QColor green(0, 128, 0);

    display->SetFormat(1);
    QImage shot = display->grab().toImage();
    // A count above 10 shows that text was drawn without tying the test to the exact pixels of a
    // font.
    EXPECT_GT(CountColour(shot, right, amber), 10) << "live format label";
    EXPECT_GT(CountColour(shot, left, amber), 10) << "Tracking";
    EXPECT_EQ(CountColour(shot, QRect(0, 0, W, 20), blue), 0);

    ChangeMode(MODE_BLIND_CUE);
    display->SetFormat(4);
    show.cueOnly = true;
    shot = display->grab().toImage();
    EXPECT_GT(CountColour(shot, right, blue), 10) << "blind format label";
    EXPECT_GT(CountColour(shot, left, blue), 10) << "Cue Only";
    EXPECT_EQ(CountColour(shot, QRect(0, 0, W, 20), amber), 0);
    // "Cue Only" is wider than "Tracking".
    show.cueOnly = false;
    // A grab renders the widget again, so the changed flag shows up without a refresh call. The
    // two texts are told apart by their number of blue pixels.
    const int tracking = CountColour(display->grab().toImage(), left, blue);
    show.cueOnly = true;
    EXPECT_NE(CountColour(display->grab().toImage(), left, blue), tracking);

    display->ToggleViewMode(); // the first magic sheet
    shot = display->grab().toImage();
    EXPECT_GT(CountColour(shot, right, green), 10) << "sheet name";
    EXPECT_EQ(CountColour(shot, right, blue), 0) << "no format label beside a sheet";
}

TEST_F(DisplayChannelTest, TheTitleStripRepaintsOnlyWhenWhatItShowsChanged)
{
    // The live display is refreshed every pass; at rest its title stays.
    TopPaintsC paints(QRect(0, 0, W, 10));
    // The band covers only the top 10 pixels, clear of the views, which start at 20 and may
    // repaint on a pass.
    display->installEventFilter(&paints);
    // One refresh and one run of the event loop let outstanding paints finish before the count
    // starts from 0.
    display->DoRefresh();
    QCoreApplication::processEvents();
    paints.count = 0;
    for (int pass = 0; pass < 3; ++pass) {
        display->DoRefresh();
        // Qt queues a requested repaint until events are processed. Without this call the count
        // could stay 0 even if the title had asked for a repaint.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints.count, 0) << "nothing changed";
    show.cueOnly = !show.cueOnly;
    display->DoRefresh();
    QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0) << "Cue Only / Tracking changed";
    display->removeEventFilter(&paints);
}

TEST_F(DisplayChannelTest, ADeletedMagicSheetIsDroppedAtTheNextRefresh)
{
    display->ToggleViewMode();
    ASSERT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_MAGIC_SHEET);
    // The toggle above selected the sheet at index 0, so this erases the very sheet on display.
    sheets.sheets.erase(sheets.sheets.begin());
    // Until the refresh: neither a sheet name nor a format label.
    display->SetFormat(1);
    const QImage shot = display->grab().toImage();
    // Amber is the colour to look for, because format 1 in live mode would draw an amber label if
    // the display already counted as having no sheet.
    EXPECT_EQ(CountColour(shot, QRect(W / 2, 0, W / 2, 20), QColor(199, 139, 7)), 0);
    // The refresh is where the display notices the loss. It clears its sheet and falls back to the
    // view of its kind, which is still the channel grid.
    display->DoRefresh();
    EXPECT_EQ(display->GetMagicSheet(), nullptr);
    EXPECT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_GRID);
    EXPECT_TRUE(display->GetChannelGrid()->isVisible());
}

TEST_F(DisplayChannelTest, AreasFollowTheCommandLine)
{
    // The view's last row is 600 - 1 - 5 - 149 = 445, where 1 accounts for inclusive edges and 5
    // is the bottom margin. Below it the command line takes rows 451 to 482 and the cue list 483
    // to 594.
    const int bottom = H - 1 - 5 - 149;
    EXPECT_EQ(display->GetCurrentWidget()->geometry(), QRect(QPoint(5, 20), QPoint(W - 1 - 5, bottom)));
    EXPECT_EQ(display->GetCommandLine()->geometry(), QRect(QPoint(0, H - 1 - 5 - 143), QPoint(W - 1, H - 1 - 5 - 112)));
    EXPECT_EQ(display->GetCueList()->geometry(), QRect(QPoint(5, H - 1 - 5 - 111), QPoint(W - 1 - 5, H - 1 - 5)));

    display->SetCommandLineVisible(false);
    EXPECT_FALSE(display->GetCommandLine()->isVisible());
    // Qt sends no resize event for a size the widget already has, so the height goes up by one and
    // back to force a new layout at the original size.
    display->resize(W, H + 1);
    display->resize(W, H);
    // The view gains the 32 rows of the hidden command line and ends at 477.
    EXPECT_EQ(display->GetCurrentWidget()->geometry().bottom(), bottom + 32);
    // A view switch places the new view for a shown command line.
    display->ToggleViewMode();
    display->ToggleViewMode();
    display->ToggleViewMode();
    ASSERT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_TABLE);
    EXPECT_EQ(display->GetCurrentWidget()->geometry().bottom(), bottom);
    // Both edges count, so the height is 445 - 20 + 1 = 426, and the width is 800 less two margins
    // of 5.
    EXPECT_EQ(display->GetGridSize(), std::make_pair(W - 10, bottom - 20 + 1));
}

TEST_F(DisplayChannelTest, ZoomReachesOnlyTheShownGrid)
{
    // One step widens the cells from 52 to 56. The second call comes while the table is shown and
    // must leave the hidden grid at 56.
    display->Zoom(1);
    EXPECT_EQ(display->GetChannelGrid()->GetCellWidth(), 56);
    display->SetKind(5);
    display->Zoom(1);
    EXPECT_EQ(display->GetChannelGrid()->GetCellWidth(), 56);
}

TEST_F(DisplayChannelTest, SwitchesReachTheHostedViews)
{
    display->SetAltView1(false);
    display->SetAltView2(true);
    EXPECT_FALSE(display->GetChannelGrid()->m_AltView1);
    EXPECT_TRUE(display->GetChannelGrid()->m_AltView2);
    EXPECT_TRUE(display->GetChannelGrid()->m_RefreshPending);
    EXPECT_TRUE(display->GetTable()->m_AltView2);
    EXPECT_TRUE(display->GetSpreadsheet()->m_AltView2);

    // Setting the toggle is not what changes the grid; applying it is. The first call brings the
    // fixed grid with cells 31 wide, and the second gives back the width of 52.
    display->SetGlobalToggle(true);
    EXPECT_FALSE(display->GetChannelGrid()->IsHighContrast());
    display->ApplyGlobalToggle();
    EXPECT_TRUE(display->GetChannelGrid()->IsFixedGrid());
    EXPECT_EQ(display->GetChannelGrid()->GetCellWidth(), 31);
    display->ApplyGlobalToggle();
    EXPECT_EQ(display->GetChannelGrid()->GetCellWidth(), 52);
    display->SetGroupBy5(true);
    EXPECT_TRUE(display->GetChannelGrid()->IsGroupBy5());
    // A category key on the grid switches its short cells.
    display->ToggleCategory(2, true);
    // Short cells are on at the start with a height of 77, so one press turns them off and the
    // height becomes 117.
    EXPECT_FALSE(display->GetShortCells());
    EXPECT_EQ(display->GetChannelGrid()->GetCellHeight(), 117);
}

} // namespace
