// The magic sheet view: its grid, the live symbols' rows and colours, the
// click that toggles a channel, the refresh that draws only what changed,
// and the edit tools.

#include "MagicSheetFixture.h"

#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetSymbolC.h"
#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRows.h"
#include "Console/Displays/MagicSheets/MagicSheetPainterC.h"
#include "Console/Displays/MagicSheets/MagicSheetServicesC.h"

#include <QMouseEvent>

namespace {

// The event goes through sendEvent, so the widget's handler has finished by the time this returns
// and a test can check the result on the next line. The point is in the widget's own coordinates.
// No release follows a press, so a test that needs one must send it itself.
void Press(QWidget& widget, QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
{
    // Qt reports no changed button on a move, while the left button stays in the set of held
    // buttons, so a move sent here reads as a drag.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Counts the pixels brighter than grey 200. QRect's bottom and right are the last row and column
// inside the rectangle, hence the <= in both loops. The area must lie within the image.
int Lit(const QImage& image, const QRect& area)
{
    int lit = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            lit += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
    return lit;
}

} // namespace

// The samples sit away from the crossings, so a grid line is not mistaken for an axis.
TEST_F(MagicSheetTest, TheGridHasOneLineEachSideOfEachAxisThirtyPixelsOut)
{
    const QImage image = MakeView(200, 100).Image();
    const QColor grid(81, 81, 132), axis(128, 128, 255);
    // The centre is (99, 49).
    EXPECT_EQ(image.pixelColor(10, 49), axis);
    EXPECT_EQ(image.pixelColor(99, 10), axis);
    // With the centre at (99, 49), the rows are 49 - 30 = 19 and 49 + 30 = 79, the columns 99 - 30
    // = 69 and 99 + 30 = 129.
    for (QPoint on : {QPoint(10, 19), QPoint(10, 79), QPoint(69, 5), QPoint(129, 5)})
        EXPECT_EQ(image.pixelColor(on), grid) << on.x() << "," << on.y();
    // No second line: min(200, 100) / 60 is 1.
    for (QPoint off : {QPoint(39, 5), QPoint(159, 5), QPoint(10, 20)})
        EXPECT_EQ(image.pixelColor(off), QColor(Qt::black)) << off.x() << "," << off.y();
}

// The queued text shows the toggle: the first number is 40 while channel 5 is in the selection and
// 41 once the selection is cleared. The 5 in the middle is the channel.
TEST_F(MagicSheetTest, AClickTogglesTheChannelInTheSelection)
{
    MagicSheetChannelC* item = AddChannel(5, 0, 0);
    context.selection.FindChannel(5, true);
    QMagicSheetControl& sheetView = MakeView(400, 300);
    const QPoint on = OnImage(*item).center();
    Press(sheetView, on);
    context.selection.Clear();
    // The refresh lets the view take in the emptied selection before the second click.
    sheetView.RefreshElement();
    Press(sheetView, on);
    EXPECT_EQ(context.queued, (std::vector<std::string>{"kind 8: 40 5 38", "kind 8: 41 5 38"}));

    // Channels outside 1 to the show's count queue nothing.
    context.queued.clear();
    // The item keeps its place while its channel changes, so the click still lands on the symbol
    // and it is the channel number that stops the command. 0 and count + 1 are the first values
    // outside the range on either side.
    item->SetChannel(0);
    Press(sheetView, on);
    item->SetChannel(show.channels + 1);
    Press(sheetView, on);
    Press(sheetView, QPoint(2, 2)); // no symbol there
    EXPECT_TRUE(context.queued.empty());
}

TEST_F(MagicSheetTest, TheIntensityRowWritesTheLevelByTheReferenceView)
{
    AddChannel(5, 0, 0);
    QMagicSheetControl& sheetView = MakeView(400, 300);
    struct CaseC {
        double level;
        bool reference;
        const char* text;
    };
    // With the reference view on, the level is rounded to a whole number: 33.333 gives 33, and
    // 12.5 gives 13, so a half goes up and not to the even 12. With it off, the decimals stay.
    for (const CaseC& test : {CaseC{50.0, false, "50"}, CaseC{50.0, true, "50"}, CaseC{33.333, false, "33.333"},
                              CaseC{33.333, true, "33"}, CaseC{12.5, true, "13"}, CaseC{12.5, false, "12.5"}}) {
        context.Live(5, 1, test.level);
        // Both the level and the view flag are set before the refresh, which rewrites the row's
        // text.
        sheetView.SetAltView1(test.reference);
        sheetView.RefreshElement();
        EXPECT_EQ(sheetView.Records().at(0)->rows[0].text.toStdString(), test.text) << test.level;
    }
}

TEST_F(MagicSheetTest, AnIntensityOnlyChannelShowsTwoRowsAndItsLowerMarkHigher)
{
    MagicSheetChannelC* item = AddChannel(5, -100, -50);
    context.Live(5, 1, 40.0).SetTime(2000); // a time of its own: the lower mark
    QMagicSheetControl& sheetView = MakeView(400, 300);
    const MagicSheetLiveRecordC& record = *sheetView.Records().at(0);
    // The checks below hold for the intensity-only layout alone, so the test stops here if the
    // record has another one.
    ASSERT_TRUE(record.intensityOnly);
    EXPECT_TRUE(record.lowerMark);
    const QRect symbol = OnImage(*item);
    EXPECT_EQ(symbol.size(), MagicSheetSymbolC::CONVENTIONAL_FRAME);
    const QRect lower = MagicSheetPainterC::LowerIndicator(symbol, true);
    EXPECT_EQ(lower.top() - symbol.top(), 65);
    // Asking for some bright pixels instead of an exact count keeps the check independent of how
    // the font draws the letter.
    EXPECT_GT(Lit(sheetView.Image(), lower), 0); // the white "t"
}

TEST_F(MagicSheetTest, CategoryRowsSummariseTheirParametersColours)
{
    context.moving = {5};
    AddChannel(5, 0, 0);
    context.Live(5, 11, 50.0).SetState(2); // blue
    QMagicSheetControl& sheetView = MakeView(400, 300);
    // The reference is read again after each refresh below, so a refresh has to update this record
    // in place and not replace it.
    const MagicSheetLiveRecordC& record = *sheetView.Records().at(0);
    EXPECT_FALSE(record.intensityOnly);
    EXPECT_EQ(record.rows[0].text, QString());
    EXPECT_EQ(record.rows[1].text, "more");
    EXPECT_EQ(record.rows[2].text, QString());
    EXPECT_EQ(record.rows[3].text, QString());

    // Two parameters of one category now differ in colour. The row has one colour to show, and the
    // blue of parameter 11 wins over the green of parameter 12.
    context.Live(5, 12, 20.0).SetState(3); // green
    sheetView.RefreshElement();
    EXPECT_EQ(record.rows[1].textColour, LevelColour::Blue());
    // Parameter 11 is still blue, so this shows that red outranks blue as well.
    context.Live(5, 12, 20.0).SetValueB(23); // a manual level: red
    sheetView.RefreshElement();
    EXPECT_EQ(record.rows[1].textColour, LevelColour::Red());
}

TEST_F(MagicSheetTest, ARefreshRepaintsOnlyTheChangedSymbol)
{
    // The symbols stand at x = -90, -30 and 30 with levels 10, 20 and 30, so a change to one of
    // them can be told from the others.
    for (int channel = 1; channel <= 3; ++channel) {
        AddChannel(channel, -150 + 60 * channel, 0);
        context.Live(channel, 1, 10.0 * channel);
    }
    QMagicSheetControl& sheetView = MakeView(400, 300);
    // Nothing has changed since the view was made, so this refresh sets the baseline of no
    // repainted symbols.
    sheetView.RefreshElement();
    EXPECT_EQ(sheetView.RepaintedSymbols(), 0);
    context.Live(2, 1, 99.0);
    sheetView.RefreshElement();
    EXPECT_EQ(sheetView.RepaintedSymbols(), 1);
    EXPECT_EQ(sheetView.Records().at(1)->rows[0].text, "99");
    // A channel that becomes a moving light changes its image: all is drawn.
    context.moving = {3};
    // A full redraw does not count as repainting single symbols, hence 0 below and not 1 or 3.
    sheetView.RefreshElement();
    EXPECT_EQ(sheetView.RepaintedSymbols(), 0);
    EXPECT_FALSE(sheetView.IsRefreshPending());

    // A sheet with more symbols than records: a redraw before the next
    // refresh leaves the symbols without a record out.
    MagicSheetC* other = list->GetSheet("Other", true, false);
    // Five symbols, at x = -120 to 120, against the three records left from the first sheet.
    for (int channel = 1; channel <= 5; ++channel)
        other->AddItem(std::make_unique<MagicSheetChannelC>(QPoint(-180 + 60 * channel, 60), channel,
                                                            list->FindSymbol("Default")),
                       true);
    sheetView.SetSheet(other);
    // The redraw has to come before the refresh: after it there is a record for all five symbols
    // and the case is gone.
    sheetView.Redraw();
    sheetView.RefreshElement();
    EXPECT_EQ(sheetView.Records().size(), 5u);
}

TEST_F(MagicSheetTest, EditToolsPlaceSelectAndDragItems)
{
    QMagicSheetControl& sheetView = MakeView(400, 300, true);
    int changed = 0;
    QObject::connect(&sheetView, &QMagicSheetControl::propertyChanged, [&changed] { ++changed; });
    const QPoint centre = sheetView.Centre();
    sheetView.SetTool(QMagicSheetControl::TOOL_BOX);
    Press(sheetView, centre);
    ASSERT_EQ(sheet->Items().size(), 1u);
    // The click at the view's centre gives a box at (0, 0), so the centre of the view is the
    // origin of the sheet.
    EXPECT_EQ(sheet->Items()[0]->Rect(), QRect(0, 0, 100, 100));
    EXPECT_EQ(sheet->Selected(), sheet->Items()[0].get());

    // Selecting nothing, then dragging: nothing moves, the signal still comes.
    sheetView.SetTool(QMagicSheetControl::TOOL_SELECT);
    // This point is inside the 100 by 100 box but not on its frame, and a box is picked by its
    // frame, so the selection is cleared.
    Press(sheetView, centre + QPoint(50, 50));
    EXPECT_EQ(sheet->Selected(), nullptr);
    // Earlier steps may have sent the signal too, so the test compares with the count taken here.
    const int before = changed;
    Press(sheetView, centre + QPoint(60, 60), QEvent::MouseMove);
    EXPECT_EQ(sheet->Items()[0]->Rect(), QRect(0, 0, 100, 100));
    EXPECT_EQ(changed, before + 1);

    // Selecting the frame and dragging moves the box.
    Press(sheetView, centre + QPoint(1, 50));
    ASSERT_EQ(sheet->Selected(), sheet->Items()[0].get());
    // The drag runs from (1, 50) to (11, 45), a step of (10, -5), and the box moves by that step
    // instead of jumping to the pointer.
    Press(sheetView, centre + QPoint(11, 45), QEvent::MouseMove);
    EXPECT_EQ(sheet->Items()[0]->Rect(), QRect(10, -5, 100, 100));

    // The channel tool places a symbol of the "Default" style.
    sheetView.SetTool(QMagicSheetControl::TOOL_CHANNEL);
    Press(sheetView, centre + QPoint(-120, -100));
    ASSERT_EQ(sheet->Channels().size(), 1u);
    EXPECT_EQ(sheet->Channels()[0]->Symbol(), list->FindSymbol("Default"));
}

TEST_F(MagicSheetTest, TheChannelDisplayStepsTheActiveSheetsThroughTheInstalledServices)
{
    list->GetSheet("Balcony", true, false);
    list->GetSheet("Apron", true, false);
    // "Apron" stays inactive, so the walk below has a sheet to pass over.
    list->SetSheetActive("Balcony", true, false);
    MagicSheetServicesC installer(*list);
    // The sheet list and the view factory are read from the services below, so the installation
    // comes first.
    installer.Install(services);
    const IMagicSheetListC& active = *services.magicSheets;
    std::vector<QString> names;
    for (IMagicSheetListC::SheetC at = active.First(); at != nullptr; at = active.Next(at))
        names.push_back(active.Name(at));
    EXPECT_EQ(names, (std::vector<QString>{"Stage", "Balcony"}));
    EXPECT_FALSE(active.Contains(list->GetSheet("Apron", false, false)));

    // The factory hands back a plain pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<IMagicSheetViewC> made(services.makeMagicSheetView(nullptr));
    made->SetSheet(active.First());
    EXPECT_EQ(made->GetSheet(), sheet);
    // The view takes a sheet as an untyped handle. One that the list does not know leaves the view
    // without a sheet, so the pointer must be checked against the list before it is used as a
    // sheet.
    made->SetSheet(&names); // not a sheet of the list
    EXPECT_EQ(made->GetSheet(), nullptr);
}
