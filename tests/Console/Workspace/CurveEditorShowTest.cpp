// The curve editor and the gel picker over the real show: the current curve
// of the console's context, its points and outputs in the table, the
// data notifier's refresh after a change of the curve list, the editor's
// commands in the input processor's queue; the filter books of the fixture
// library with the 3200 K pick of a filter's transmission curve.
#include "WorkspaceTestApp.h"

#include "../Core/ContextWrapperFixture.h"

#include "Console/Core/DataNotifierC.h"
#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Workspace/FixtureGelCatalogueC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/ShowCurveEditorDataC.h"
#include "Controls/QColorPickerGelControl.h"
#include "Controls/QCurveEditorControl.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "Text/CommandKeywords.h"

#include <QMouseEvent>

#include <memory>
#include <string>
#include <vector>

namespace {

// A press of the left button at the point, delivered at once.
void Press(QWidget& widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

class CurveEditorOverTheShow : public ContextWrapperTest {
protected:
    static void SetUpTestSuite()
    {
        EnsureWorkspaceApplication();
        ContextWrapperTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        wrapper = Make();
        wrapper->Initialize();
    }

    // Each queued record as its items (keys by id, texts and numbers as
    // text), blank-separated.
    std::vector<std::string> Queued()
    {
        std::vector<std::string> records;
        for (const QueuedCommandC& record : processor.QueuedCommands()) {
            std::string text;
            for (const CommandItemC& item : record.items.Items()) {
                text += text.empty() ? "" : " ";
                text += item.GetKind() == CommandItemC::KIND_KEY ? "K" + std::to_string(item.GetNumber())
                                                                  : std::string(item.GetText());
            }
            EXPECT_EQ(record.source, 6);
            records.push_back(text);
        }
        return records;
    }

    std::unique_ptr<ContextWrapperC> wrapper;
    ConsoleInputProcessorC processor;
};

TEST_F(CurveEditorOverTheShow, ShowsTheCurrentCurveAndQueuesItsCommands)
{
    CurveC* curve = wrapper->GetShowDocument()->FindCurve(5, true);
    ASSERT_NE(curve, nullptr);
    curve->SetPoint(50, 20);
    DataNotifierC notifier;
    ShowCurveEditorDataC data(*wrapper, &notifier);
    ProcessorControlCommandsC queue(&processor);

    ASSERT_EQ(data.CurrentCurve(), 5);
    EXPECT_EQ(data.NeighbourLevel(5, 50, true), 55);
    EXPECT_EQ(data.FirstSelected(), -1);
    EXPECT_EQ(data.CurrentCurve() == 5 ? data.Evaluate(5, 25) : -1.0, 10.0);

    QCurveEditorControl editor(nullptr, &data, &queue);
    editor.resize(600, 360);
    editor.show();
    EXPECT_EQ(editor.ShownCurve(), 5);
    QString cell;
    editor.Table().GetCellText(1, 11, cell); // level 50
    EXPECT_EQ(cell, "20");

    // A change of the curve list reaches the table on the next dispatch.
    curve->SetPoint(50, 60);
    notifier.Notify(ShowCurveEditorDataC::kKindCurveList);
    notifier.DispatchNotifications();
    editor.Table().GetCellText(1, 11, cell);
    EXPECT_EQ(cell, "60");

    EXPECT_TRUE(editor.OnKeyDown(Qt::Key_Left));
    editor.OnButton(QCurveEditorControl::AREA_CLEAR);
    const std::string at = CommandKeyword(KW_AT_SIGN);
    QGridControl& table = editor.Table();
    Press(table, table.CellRect(0, 11).center());
    EXPECT_EQ(Queued(), (std::vector<std::string>{"K552", "0 K38", "K552", "K425 K38", "K552", "50" + at}));
    EXPECT_EQ(notifier.IsKeyed(&data), true);
}

// A library of one maker with a book of two filters: a red one with a
// transmission curve and an amber one without.
TEST_F(CurveEditorOverTheShow, GelCatalogueReadsTheFilterIndexAndPicksUnderTungsten)
{
    FixtureDescListC library;
    ColorFilterDescC red;
    red.SetManufacturer("Lumen");
    red.SetSeries("Cinegel");
    red.SetName("Primary Red");
    red.SetColor(255, 0, 0);
    red.SetLibrary(true); // filed under its maker, not under "Custom"
    ColorSpectrum transmission = NewSpectrum();
    for (std::size_t i = 0; i < transmission.size(); ++i)
        transmission[i] = i >= 60 ? 0.9 : 0.02; // passes from 620 nm up
    red.SetSpectrum(&transmission);
    ColorFilterDescC amber;
    amber.SetManufacturer("Lumen");
    amber.SetSeries("Cinegel");
    amber.SetName("Amber");
    amber.SetLibrary(true);
    ASSERT_TRUE(library.AddDesc(red));
    ASSERT_TRUE(library.AddDesc(amber));
    ShowDocumentC* show = wrapper->GetShowDocument();
    FixtureDescListC* before = show->GetFixtureLibrary();
    show->SetFixtureLibrary(&library);

    FixtureGelCatalogueC catalogue(show);
    ASSERT_EQ(catalogue.ManufacturerCount(), 1);
    EXPECT_EQ(catalogue.ManufacturerName(0), "Lumen");
    ASSERT_EQ(catalogue.BookCount(0), 1);
    EXPECT_EQ(catalogue.BookName(0, 0), "Cinegel");
    ASSERT_EQ(catalogue.FilterCount(0, 0), 2);
    const GelFilterC first = catalogue.Filter(0, 0, 0);
    EXPECT_TRUE(first.colourFilter);
    EXPECT_EQ(first.name, "Primary Red");
    EXPECT_EQ(first.rgb, QColor(255, 0, 0));
    // Neither colour nor curve: drawn as an open filter, white.
    EXPECT_EQ(catalogue.Filter(0, 0, 1).rgb, QColor(Qt::white));
    EXPECT_FALSE(catalogue.Filter(0, 0, 2).colourFilter) << "past the end";
    EXPECT_EQ(catalogue.BookCount(3), 0);

    // The pick is the filter's colour in front of a 3200 K lamp, not in
    // front of the daylight white.
    double hue = -1.0;
    double saturation = -1.0;
    ASSERT_TRUE(catalogue.FilterHueSat(0, 0, 0, hue, saturation));
    const ColorHsv tungsten = FilterToHueSat(transmission, BlackbodySpectrum(3200.0));
    const ColorHsv daylight = FilterToHueSat(transmission, WhiteSpectrum());
    EXPECT_DOUBLE_EQ(hue, tungsten.hue);
    EXPECT_DOUBLE_EQ(saturation, tungsten.saturation);
    EXPECT_NE(saturation, daylight.saturation);
    EXPECT_FALSE(catalogue.FilterHueSat(0, 0, 1, hue, saturation)) << "no transmission curve";

    // Through the picker: the book, then the red filter picks; the amber
    // one gives nothing.
    QColorPickerGelControl picker(nullptr, &catalogue);
    picker.resize(380, 240);
    picker.show();
    std::vector<int> codes;
    QObject::connect(&picker, &QColorPickerGelControl::notify, [&codes](int code) { codes.push_back(code); });
    Press(picker, QPoint(10, 10));
    ASSERT_TRUE(picker.IsFilterMode());
    picker.resize(380, 241);
    Press(picker, QPoint(10 + QColorPickerGelControl::kCellWidth, 10));
    Press(picker, QPoint(10, 10));
    EXPECT_EQ(codes, (std::vector<int>{QColorPickerGelControl::NOTIFY_MODE_CHANGED,
                                       QColorPickerGelControl::NOTIFY_PICKED}));
    int pickedHue = 0;
    int pickedSaturation = 0;
    picker.GetPick(pickedHue, pickedSaturation);
    EXPECT_EQ(pickedHue, int(tungsten.hue));
    EXPECT_EQ(pickedSaturation, int(tungsten.saturation * 100));

    show->SetFixtureLibrary(before);
}

} // namespace
