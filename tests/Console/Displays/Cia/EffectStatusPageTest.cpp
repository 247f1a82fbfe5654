// The effect status page: its rows and caption, the running effects with
// their values and colours, and the current cue's effects with the cue's
// settings.

#include "tests/Console/Displays/Cia/EffectPagesFixture.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Displays/Cia/DisplayCIAEffectStatusC.h"
#include "Controls/ControlFonts.h"
#include "Controls/QGridControl.h"

#include <QFontMetrics>
#include <QImage>

#include <cstdlib>

namespace {

using Page = DisplayCIAEffectStatusC;
// Checks the status page cell by cell: text, text colour and background. A test fills the fake
// source with running effects or a cue's effects, MakePage sizes and lists the page once, and Cell
// and Text read the result; later changes to the source need another DoRefresh. Row 0 is the
// caption, so effects start at row 1. The fake also expects the context lock to be held whenever
// the running effects are read, so every live listing tests that too.
constexpr int kPageWidth = 1024;
// Text colour of an ordinary value. Red marks changed effects, manual ones and live values taken
// from a cue's settings; purple marks what comes from an earlier cue.
const QColor kBlue(10, 130, 255);
const QColor kRed(180, 0, 0);
const QColor kPurple(110, 40, 100);
// Background of a column the effect's kind does not have. It wins over the current row's grey, but
// rows without an effect stay black.
const QColor kBlank(15, 25, 35);
const QColor kCurrentRow(40, 40, 40);
// Cue 12 of list 1, effect numbers as the show holds them.
const TObjectId kCue12(120000.0, 1.0, -1.0);
constexpr double kEffect5 = 50000.0;
constexpr double kEffect6 = 60000.0;
constexpr double kEffect7 = 70000.0;

class EffectStatusPage : public PatternEditorTest {
protected:
    // A shown page with the data rows, listed once.
    Page& MakePage(int dataRows)
    {
        // The page has to exist before it is sized, because the frame height in the next line
        // comes from the page itself. Showing it before the refresh matters too: a hidden page
        // lists nothing.
        page = std::make_unique<Page>(nullptr, &source);
        page->resize(kPageWidth, (dataRows * Page::ROW_PITCH) + Page::CAPTION_BASE + 1 + page->FrameHeight());
        page->show();
        page->DoRefresh();
        return *page;
    }
    const Page::CellC& Cell(int row, int column) const { return page->Cell(row, column); }
    std::string Text(int row, int column) const { return Cell(row, column).text.toStdString(); }

    FakeEffectPagesSourceC source{context.lock};
    // Declared after source so that it is destroyed first, as it holds the source's address.
    std::unique_ptr<Page> page;
};

TEST_F(EffectStatusPage, ItsFrameSkinsLoadAndAResizeRebuildsTheRows)
{
    page = std::make_unique<Page>(nullptr, &source);
    ASSERT_TRUE(page->SkinsLoaded());
    EXPECT_GT(page->FrameHeight(), 0);
    EXPECT_EQ(page->windowTitle(), "Effect Status");
    page->resize(kPageWidth, 225 + Page::CAPTION_BASE + 1 + page->FrameHeight());
    page->show();
    page->DoRefresh();
    EXPECT_EQ(page->DataRowCount(), 7);
    EXPECT_EQ(page->CaptionHeight(), 38);
    // The grid counts the caption as a row, so 7 data rows make 8.
    EXPECT_EQ(page->Grid()->GetRowCount(), 8);
    QString header;
    page->Grid()->GetCellText(0, 5, header);
    EXPECT_EQ(header, "H. Form");

    // 20 pixels are too few for a data row, and then the caption row goes as well.
    page->resize(kPageWidth, 20 + page->FrameHeight());
    page->DoRefresh();
    EXPECT_EQ(page->DataRowCount(), 0);
    EXPECT_EQ(page->Grid()->GetRowCount(), 0);
}

// The top bar names the page in white, centred over the frame (the black
// strip on the right left out), also when the workspace took the window
// title away as it does for every CIA page.
TEST_F(EffectStatusPage, TheTopBarCarriesTheTitleWhateverTheWindowTitle)
{
    MakePage(3);
    page->setWindowTitle(QString());
    const QImage shot = page->grab().toImage();
    // Everything above the grid is the top bar, so the scan below cannot pick up white from the
    // cells.
    const int bar = page->Grid()->geometry().top();
    ASSERT_GT(bar, 0);
    // Starts as a null rectangle, and uniting that with the first white pixel gives just the
    // pixel. It then grows to the bounds of all the white found.
    QRect white;
    for (int y = 0; y < bar; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::white))
                white |= QRect(x, y, 1, 1);
    ASSERT_FALSE(white.isEmpty()) << "no title in the top bar";
    const QFont font = ControlFont(QStringLiteral("Microsoft Sans Serif"), 10, QFont::Bold);
    const int textWidth = QFontMetrics(font).boundingRect(QStringLiteral("Effect Status")).width();
    // Only pure white pixels were counted, so the blended edges of the letters are missing and the
    // width needs some tolerance.
    EXPECT_NEAR(white.width(), textWidth, 6);
    const int frameCentre = (shot.width() - Page::RIGHT_STRIP) / 2;
    EXPECT_LE(std::abs(white.center().x() - frameCentre), 4);
}

TEST_F(EffectStatusPage, WithoutItsSkinsThePageStillSetsItsGridUpAndFollowsTheData)
{
    DataNotifierC notifier;
    source.AddLive(kEffect5, EffectC::TYPE_LINEAR);
    // The path leads to no skins, so the frame has no height and the size below leaves FrameHeight
    // out.
    page = std::make_unique<Page>(nullptr, &source, &notifier, QStringLiteral(":/no/such/skins/"));
    EXPECT_FALSE(page->SkinsLoaded());
    EXPECT_EQ(page->FrameHeight(), 0);
    EXPECT_EQ(page->RegisteredWith(), &notifier);
    page->resize(kPageWidth, (2 * Page::ROW_PITCH) + Page::CAPTION_BASE + 1);
    page->show();
    page->DoRefresh();
    EXPECT_EQ(page->DataRowCount(), 2);
    EXPECT_EQ(Text(1, Page::C_EFFECT), "5");
    QString written;
    page->Grid()->GetCellText(1, Page::C_EFFECT, written);
    EXPECT_EQ(written, "5");
}

TEST_F(EffectStatusPage, RunningEffectsFillTheRowsInOrderAndTheRestStaysBlack)
{
    source.targets[Page::TARGET_EFFECT] = TObjectId(kEffect6, -1.0, -1.0);
    // Added out of number order on purpose: rows follow the order of the source, 7, 5, 6, and are
    // not sorted.
    source.AddLive(kEffect7, EffectC::TYPE_LINEAR);
    source.AddLive(kEffect5, EffectC::TYPE_LINEAR);
    source.AddLive(kEffect6, EffectC::TYPE_LINEAR);
    MakePage(5);
    EXPECT_EQ(Text(1, Page::C_EFFECT), "7");
    EXPECT_EQ(Text(2, Page::C_EFFECT), "5");
    EXPECT_EQ(Text(3, Page::C_EFFECT), "6");
    // AddLive puts each effect on channels 1 to 3, shown as a range.
    EXPECT_EQ(Text(1, Page::C_CHANNELS), "1>3");
    for (int column = 0; column < Page::COLUMNS; ++column) {
        // Linear effects have no forms or axis.
        const bool blank = column >= Page::C_HFORM;
        // Row 3 is effect 6, the current one. Its form and axis columns still take the blank
        // colour, not the row's grey.
        EXPECT_EQ(Cell(3, column).background, blank ? kBlank : kCurrentRow) << column;
        EXPECT_EQ(Cell(2, column).background, blank ? kBlank : QColor(Qt::black)) << column;
        for (int row : {4, 5}) {
            EXPECT_TRUE(Cell(row, column).text.isEmpty());
            EXPECT_EQ(Cell(row, column).background, QColor(Qt::black));
        }
    }
    QString written;
    page->Grid()->GetCellText(1, Page::C_EFFECT, written);
    EXPECT_EQ(written, "7");

    // Makes eight effects for five rows: 7, 5, 6, 8 and 9 fit, while 10 to 12 are dropped.
    for (int n = 8; n <= 12; ++n)
        source.AddLive(n * 10000.0, EffectC::TYPE_LINEAR);
    page->DoRefresh();
    EXPECT_EQ(Text(5, Page::C_EFFECT), "9") << "the surplus is not shown";
}

TEST_F(EffectStatusPage, TheNumberAndCueColumnsShowChangesPlaybacksAndEarlierStarts)
{
    // Each record is filled before the next AddLive, which may move the vector's records and leave
    // this reference dangling.
    IEffectPagesSourceC::LiveEffectC& changed = source.AddLive(kEffect5, EffectC::TYPE_LINEAR);
    changed.changed = true;
    changed.playback = 3;
    IEffectPagesSourceC::LiveEffectC& earlier = source.AddLive(kEffect6, EffectC::TYPE_LINEAR);
    earlier.changed = true;
    earlier.playback = 4;
    TargetEffectC& entry = source.AddEntry();
    // Cue 10, while playback 4 stands in cue 12, so the effect counts as started earlier.
    entry.SetStartCue(100000.0);
    earlier.entry = &entry;
    source.AddLive(kEffect7, EffectC::TYPE_LINEAR);
    source.playbackCues[3] = kCue12;
    source.playbackCues[4] = TObjectId(120000.0, 2.0, -1.0);
    MakePage(4);

    EXPECT_EQ(Text(1, Page::C_EFFECT), "5*");
    EXPECT_EQ(Cell(1, Page::C_EFFECT).textColour, kRed);
    EXPECT_EQ(Text(1, Page::C_CUE), "12");
    EXPECT_EQ(Cell(1, Page::C_CUE).textColour, kBlue);
    EXPECT_EQ(Text(2, Page::C_EFFECT), "6*");
    // This effect is changed as well, but the earlier start decides the colour; the change shows
    // only in the asterisk.
    EXPECT_EQ(Cell(2, Page::C_EFFECT).textColour, kPurple);
    // A cue outside list 1 is written with its list in front, here list 2, cue 12. Cue 12 of list
    // 1 above is just "12".
    EXPECT_EQ(Text(2, Page::C_CUE), "2 / 12");
    // No playback: manual.
    EXPECT_EQ(Text(3, Page::C_CUE), "Man");
    EXPECT_EQ(Cell(3, Page::C_CUE).textColour, kRed);
    EXPECT_EQ(Cell(3, Page::C_CHANNELS).textColour, kRed);
    EXPECT_EQ(Cell(3, Page::C_EFFECT).textColour, kBlue);
}

TEST_F(EffectStatusPage, LiveValuesTakeTheCueSettingsInRedAndShowOnlyWhatTheKindHas)
{
    IEffectPagesSourceC::LiveEffectC& focus = source.AddLive(kEffect5, EffectC::TYPE_FOCUS);
    focus.rate = 0.5;
    focus.size = 1.25;
    focus.horizontalForm = 0.8;
    focus.verticalForm = 1.0;
    focus.axis = 45.7;
    IEffectPagesSourceC::LiveEffectC& set = source.AddLive(kEffect6, EffectC::TYPE_COLOR);
    TargetEffectC& entry = source.AddEntry();
    entry.SetRate(75);
    entry.SetAxis(270);
    entry.SetVerticalForm(30);
    // With an entry attached, its settings replace the record's values one by one, and those it
    // leaves unset still come from the record.
    set.entry = &entry;
    set.rate = 0.5;
    source.AddLive(kEffect7, EffectC::TYPE_STEP_BASED);
    source.AddLive(80000.0, EffectC::TYPE_ABSOLUTE);
    source.AddLive(90000.0, EffectC::TYPE_LINEAR).size = 0.4;
    source.AddLive(100000.0, 0);
    MakePage(6);

    EXPECT_EQ(Text(1, Page::C_RATE), "50");
    EXPECT_EQ(Text(1, Page::C_SIZE), "125");
    EXPECT_EQ(Text(1, Page::C_HFORM), "80");
    EXPECT_EQ(Text(1, Page::C_VFORM), "100");
    // The fraction is cut off, not rounded: 45.7 gives 45.
    EXPECT_EQ(Text(1, Page::C_AXIS), "45");
    EXPECT_EQ(Cell(1, Page::C_RATE).textColour, kBlue);

    // The entry's 75 wins over the record's 0.5, which would have shown as 50.
    EXPECT_EQ(Text(2, Page::C_RATE), "75");
    EXPECT_EQ(Cell(2, Page::C_RATE).textColour, kRed);
    // An axis of 270 in the settings is shown as 90.
    EXPECT_EQ(Text(2, Page::C_AXIS), "90");
    EXPECT_EQ(Cell(2, Page::C_AXIS).textColour, kRed);
    EXPECT_EQ(Text(2, Page::C_VFORM), "30");
    // The entry sets no horizontal form, so the record's own 0 shows, in blue.
    EXPECT_EQ(Text(2, Page::C_HFORM), "0");
    EXPECT_EQ(Cell(2, Page::C_HFORM).textColour, kBlue);

    // Step-based, absolute and unknown kinds have no size; the linear effect in row 5 has one, but
    // no forms or axis.
    for (int row : {3, 4, 6}) {
        EXPECT_TRUE(Cell(row, Page::C_SIZE).text.isEmpty()) << row;
        EXPECT_EQ(Cell(row, Page::C_SIZE).background, kBlank) << row;
    }
    EXPECT_EQ(Text(5, Page::C_SIZE), "40");
    for (int column : {Page::C_HFORM, Page::C_VFORM, Page::C_AXIS}) {
        EXPECT_TRUE(Cell(5, column).text.isEmpty());
        EXPECT_EQ(Cell(5, column).background, kBlank);
    }
}

TEST_F(EffectStatusPage, InCueModeItListsTheCuesEffectsWithTheCuesSettings)
{
    source.mode = Page::MODE_CUES;
    source.targets[Page::TARGET_CUE] = kCue12;
    source.targets[Page::TARGET_EFFECT] = TObjectId(kEffect7, -1.0, -1.0);
    source.showKinds = {{kEffect5, EffectC::TYPE_FOCUS}, {kEffect6, EffectC::TYPE_COLOR}, {kEffect7, EffectC::TYPE_ABSOLUTE}};
    // Effect 5 started in cue 10 with a rate of 80 that cue 12 holds too;
    // 6 runs from cue 12 with nothing set; 7 runs from cue 12 too.
    TargetEffectC* five = source.cueRunning.FindOrCreate(kEffect5, true);
    five->SetStartCue(100000.0);
    five->SetRate(80);
    five->SetAxis(270);
    // The cue's own list holds the rate but not the axis, which is what gives the two cells
    // different colours below.
    source.cueOwn.FindOrCreate(kEffect5, true)->SetRate(80);
    source.cueRunning.FindOrCreate(kEffect6, true)->SetStartCue(120000.0);
    source.cueRunning.FindOrCreate(kEffect7, true)->SetStartCue(120000.0);
    // Also running live, yet it adds no row: in cue mode the list comes from the cue alone, and
    // row 4 stays empty.
    source.AddLive(kEffect6, EffectC::TYPE_COLOR);
    MakePage(4);

    EXPECT_EQ(Text(1, Page::C_EFFECT), "5");
    EXPECT_EQ(Cell(1, Page::C_EFFECT).textColour, kPurple);
    // In cue mode this column names the cue the effect started in, not the current cue 12.
    EXPECT_EQ(Text(1, Page::C_CUE), "10");
    EXPECT_EQ(Text(1, Page::C_RATE), "80");
    EXPECT_EQ(Cell(1, Page::C_RATE).textColour, kBlue) << "the cue holds the same setting";
    EXPECT_EQ(Text(1, Page::C_AXIS), "90");
    // The axis was set in cue 10 and cue 12 does not repeat it, so it is purple.
    EXPECT_EQ(Cell(1, Page::C_AXIS).textColour, kPurple);
    // Settings made nowhere show as 100 here, while live mode falls back to the running record's
    // values.
    EXPECT_EQ(Text(1, Page::C_SIZE), "100");
    EXPECT_EQ(Text(1, Page::C_HFORM), "100");

    EXPECT_EQ(Text(2, Page::C_EFFECT), "6");
    EXPECT_EQ(Cell(2, Page::C_EFFECT).textColour, kBlue);
    EXPECT_EQ(Text(2, Page::C_RATE), "100");
    EXPECT_EQ(Text(2, Page::C_SIZE), "100");
    // Colour effects show no forms or axis in the cue list.
    EXPECT_TRUE(Cell(2, Page::C_AXIS).text.isEmpty());
    EXPECT_EQ(Cell(2, Page::C_AXIS).background, kBlank);

    EXPECT_TRUE(Cell(3, Page::C_SIZE).text.isEmpty());
    EXPECT_EQ(Cell(3, Page::C_SIZE).background, kBlank);
    EXPECT_EQ(Cell(3, Page::C_EFFECT).background, kCurrentRow);
    EXPECT_TRUE(Cell(4, Page::C_EFFECT).text.isEmpty());

    source.targets[Page::TARGET_CUE] = TObjectId(130000.0, 1.0, -1.0);
    // The fake now refuses the cue and hands back no effects, so the refresh has to clear the rows
    // filled before.
    source.cueExists = false;
    page->DoRefresh();
    EXPECT_TRUE(Cell(1, Page::C_EFFECT).text.isEmpty()) << "no cue: every row empty";
    EXPECT_EQ(Cell(1, Page::C_EFFECT).background, QColor(Qt::black));
}

TEST_F(EffectStatusPage, AHiddenPageListsNothingUntilShownAgain)
{
    MakePage(3);
    page->hide();
    source.AddLive(kEffect5, EffectC::TYPE_LINEAR);
    // The effect arrived while the page was hidden, and this refresh leaves the empty list from
    // MakePage as it was.
    page->DoRefresh();
    EXPECT_TRUE(Cell(1, Page::C_EFFECT).text.isEmpty());
    page->show();
    // Showing the page marks its data as changed without listing anything yet; the next refresh
    // does the listing.
    EXPECT_FALSE(page->ChangedKinds().empty());
    page->DoRefresh();
    EXPECT_EQ(Text(1, Page::C_EFFECT), "5");
}

} // namespace
