// The colour picker: the command it sends, the slider and wheel brightness,
// the marks and reachable area of the selection, the outline cache and the
// layout.

#include "tests/Console/Displays/Editors/ColorPickerFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "tests/ShowDataObjects/Fixtures/FixtureTestSupport.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

#include "Console/Displays/Editors/DisplayColorPickerC.h"
#include "Console/Workspace/FixtureGelCatalogueC.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"

#include <QMouseEvent>

namespace {

// The picker gets pointers to the source and queue below, so a test changes the selection by
// writing to the source and then refreshing the picker.
class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }

    // Sets source and queue alone; the test that needs a gel catalogue adds it to its own copy.
    DisplayColorPickerC::ServicesC Services()
    {
        DisplayColorPickerC::ServicesC services;
        services.source = &source;
        services.queue = &queue;
        return services;
    }

    FakePickerSourceC source;
    PickerQueueC queue;
};

TEST_F(ColorPickerTest, SendsHueSaturationAndBrightnessWithTwoDigitsThenEnter)
{
    // Numbers are padded to two digits, so 5 becomes "05", while 100 keeps its three. The spaces
    // at both ends are part of the text.
    EXPECT_EQ(DisplayColorPickerC::ColourText(5, 100, 7), " Hue 05 Saturation 100 Brightness 07 ");
    DisplayColorPickerC picker(nullptr, Services());
    // SendColour takes just hue and saturation; the brightness of 07 in the command comes from the
    // slider.
    picker.Slider().SetPosition(7);
    picker.SendColour(5, 100);
    ASSERT_EQ(queue.queued.size(), 1u);
    EXPECT_EQ(queue.queued[0], "\" Hue 05 Saturation 100 Brightness 07 \" k38");

    // A gel pick always sends full brightness.
    picker.notifyGel(QColorPickerGelControl::NOTIFY_PICKED);
    // The slider still stood at 7, yet the command carries 100 and the slider moves there as well.
    // With no filter chosen, hue and saturation are both 0.
    ASSERT_EQ(queue.queued.size(), 2u);
    EXPECT_EQ(queue.queued[1], "\" Hue 00 Saturation 00 Brightness 100 \" k38");
    EXPECT_EQ(picker.Slider().ShownValue(), 100);
    EXPECT_EQ(picker.GetDisplayType(), 36);
}

TEST_F(ColorPickerTest, WheelBrightnessFollowsTheSlider)
{
    EXPECT_EQ(DisplayColorPickerC::WheelBrightness(0), 100);
    EXPECT_EQ(DisplayColorPickerC::WheelBrightness(100), 250);
    DisplayColorPickerC picker(nullptr, Services());
    // A new picker starts with the wheel at 250, the value that belongs to a slider at 100.
    EXPECT_EQ(picker.Wheel().Brightness(), 250);
    picker.Slider().SetPosition(0);
    // The move handler passes the slider's value on to the wheel and also sends a command, the one
    // counted at the end.
    picker.SliderMove();
    EXPECT_EQ(picker.Wheel().Brightness(), 100);
    EXPECT_EQ(queue.queued.size(), 1u);
}

TEST_F(ColorPickerTest, SelectionGivesMarksAndTheHighestBrightness)
{
    DisplayColorPickerC picker(nullptr, Services());
    // No selection: slider disabled at 100, no marks.
    picker.Slider().SetPosition(40);
    picker.RefreshChannels(false);
    EXPECT_FALSE(picker.Slider().isEnabled());
    EXPECT_EQ(picker.Slider().ShownValue(), 100);
    EXPECT_EQ(picker.Wheel().MarkCount(), 0);

    // The two brightness levels are 35 and 60, and the slider must take the higher. The third
    // channel has neither hue nor saturation, so three channels give two marks.
    FakePickerSourceC::ChannelC a = FakePickerSourceC::Channel(1, 30, 40);
    a.hasBrightness = true;
    a.brightness = 35;
    FakePickerSourceC::ChannelC b = FakePickerSourceC::Channel(2, 200, 80);
    b.hasBrightness = true;
    b.brightness = 60;
    FakePickerSourceC::ChannelC noColour;
    noColour.channel = 3;
    source.channels = {a, b, noColour};
    picker.RefreshChannels(false);
    EXPECT_EQ(picker.Wheel().MarkCount(), 2);
    EXPECT_TRUE(picker.Slider().isEnabled());
    EXPECT_EQ(picker.Slider().ShownValue(), 60);
    int hue = 0, saturation = 0;
    picker.Wheel().GetHueSat(hue, saturation);
    EXPECT_EQ(hue, 200); // the last channel with both levels
    EXPECT_EQ(saturation, 80);

    // Channels without brightness disable the slider at 100 again.
    source.channels = {FakePickerSourceC::Channel(1, 30, 40)};
    picker.RefreshChannels(false);
    EXPECT_FALSE(picker.Slider().isEnabled());
    EXPECT_EQ(picker.Slider().ShownValue(), 100);
}

TEST_F(ColorPickerTest, AreaIsBoundedByTheFixtureThatReachesLessAtEachHue)
{
    const auto small = FakePickerSourceC::RoundTable(0.02);
    const auto large = FakePickerSourceC::RoundTable(0.06);
    // Builds a separate picker for a set of channels and returns the bounds of its reachable area.
    // The source is declared before the picker that points to it, so it is destroyed later; the
    // rectangle is returned by value and outlives both.
    auto outlineWith = [&](std::vector<FakePickerSourceC::ChannelC> channels) {
        FakePickerSourceC own;
        own.channels = std::move(channels);
        DisplayColorPickerC::ServicesC services;
        services.source = &own;
        DisplayColorPickerC picker(nullptr, services);
        picker.resize(700, 400);
        // Qt holds back the resize event of a widget that is not shown, so the layout is run
        // directly to give the wheel its size before the outline is computed.
        picker.Layout(700, 400);
        picker.RefreshChannels(false);
        return picker.Wheel().GamutOutline().boundingRect();
    };
    // The two channels have different type indexes because outlines are cached by type; with a
    // shared index one table's outline would serve for both.
    const QRectF both = outlineWith({FakePickerSourceC::Channel(1, 10, 90, large.get(), 1),
                                     FakePickerSourceC::Channel(2, 10, 90, small.get(), 2)});
    const QRectF smallOnly = outlineWith({FakePickerSourceC::Channel(2, 10, 90, small.get(), 2)});
    const QRectF largeOnly = outlineWith({FakePickerSourceC::Channel(1, 10, 90, large.get(), 1)});
    ASSERT_FALSE(smallOnly.isEmpty());
    // Both gamuts are circles around the same white point, so the one of radius 0.02 lies inside
    // the one of 0.06 at every hue, and the common area equals the small one.
    EXPECT_EQ(both, smallOnly);
    // Shows that the two radii do give different outlines; without this the equality above could
    // hold for the wrong reason.
    EXPECT_GT(largeOnly.width(), smallOnly.width());
}

TEST_F(ColorPickerTest, OutlinesAreCachedByFixtureTypeUntilThePatchChanges)
{
    const auto table = FakePickerSourceC::RoundTable(0.03);
    const auto other = FakePickerSourceC::RoundTable(0.05);
    // Three channels but two fixture types: the first two share index 1, so two outlines are
    // cached while the wheel still gets three marks.
    source.channels = {FakePickerSourceC::Channel(1, 120, 100, table.get(), 1),
                       FakePickerSourceC::Channel(2, 120, 100, table.get(), 1),
                       FakePickerSourceC::Channel(3, 120, 100, other.get(), 2)};
    DisplayColorPickerC picker(nullptr, Services());
    picker.RefreshChannels(false);
    EXPECT_EQ(picker.CachedOutlines(), 2u);
    // A mark on a mixing fixture is pulled into what it reaches.
    EXPECT_EQ(picker.Wheel().MarkCount(), 3);
    // Changes of other kinds keep the outlines, so they need not be computed again.
    picker.NoteChangedKinds({9, 15});
    EXPECT_EQ(picker.CachedOutlines(), 2u);
    for (int kind : {DisplayColorPickerC::KIND_PATCH, DisplayColorPickerC::KIND_LIBRARY,
                     DisplayColorPickerC::KIND_NEW_SHOW}) {
        // Refreshing fills the cache again in each round, so the zero below is the work of the
        // kind being tested and not left over from the round before.
        picker.RefreshChannels(false);
        picker.NoteChangedKinds({kind});
        EXPECT_EQ(picker.CachedOutlines(), 0u) << kind;
    }
}

TEST_F(ColorPickerTest, LayoutLeavesWholeColumnsForSliderAndGels)
{
    DisplayColorPickerC picker(nullptr, Services());
    // Wide: the wheel takes the full height; the remainder of the columns
    // goes between wheel and slider.
    picker.Layout(1000, 400);
    // The wheel is a square of 400 less 5 pixels at either side.
    EXPECT_EQ(picker.Wheel().geometry(), QRect(5, 5, 390, 390));
    // The wheel ends at 395 and the slider starts at 463, which is where the leftover width went.
    // The gels follow directly at 463 + 70 = 533.
    EXPECT_EQ(picker.Slider().geometry(), QRect(463, 25, 70, 370));
    EXPECT_EQ(picker.Gels().geometry(), QRect(QPoint(533, 5), QPoint(994, 394)));
    // Narrower than height + 228: the wheel shrinks to leave 228 pixels.
    picker.Layout(500, 400);
    // The limit is 400 + 228 = 628, so a width of 500 is the narrow case. The wheel ends at 262
    // and the slider starts 5 further on. The gels start at 267 + 70 = 337 and keep 500 - 5 - 337
    // = 158 pixels.
    EXPECT_EQ(picker.Wheel().geometry(), QRect(5, 5, 257, 257));
    EXPECT_EQ(picker.Slider().geometry().x(), 267);
    EXPECT_EQ(picker.Gels().geometry().width(), 500 - 5 - 337);
}

TEST_F(ColorPickerTest, Gallery)
{
    const auto table = FakePickerSourceC::RoundTable(0.05);
    FakePickerSourceC::ChannelC a = FakePickerSourceC::Channel(1, 30, 60, table.get(), 1);
    a.hasBrightness = true;
    a.brightness = 80;
    source.channels = {a, FakePickerSourceC::Channel(2, 220, 40, table.get(), 1)};
    DisplayColorPickerC picker(nullptr, Services());
    picker.resize(900, 420);
    picker.show();
    picker.RefreshChannels(false);
    SaveGalleryShot(picker, "color_picker.png");
}

// The shipped library's "Generic Primaries" book: every filter shows a
// swatch ("Open White", which has no colour of its own, a white one) and
// its name in the same lettering as the others.
TEST_F(ColorPickerTest, EveryFilterOfTheGenericPrimariesShowsASwatchAndItsNameAlike)
{
    ShowDataTest::TestShowData show;
    // The library is loaded into the show before the catalogue is made over it, and a failed load
    // ends the test here.
    ASSERT_EQ(FixtureTest::LoadShippedLibrary(*show.GetFixtureLibrary(), *show.GetParameterTypeTable()), 0);
    FixtureGelCatalogueC gels(&show);
    int flat = -1;
    // index runs on across manufacturers, so flat is the book's position in one list of all books.
    // Two books of the first manufacturer and the second book of the next give 2 + 1 = 3. It stays
    // at -1 when the book is not found.
    for (int m = 0, index = 0; m < gels.ManufacturerCount() && flat < 0; ++m)
        for (int b = 0; b < gels.BookCount(m); ++b, ++index)
            if (gels.ManufacturerName(m) == "Generic" && gels.BookName(m, b) == "Primaries")
                flat = index;
    ASSERT_GE(flat, 0);

    DisplayColorPickerC::ServicesC services = Services();
    services.gels = &gels;
    DisplayColorPickerC picker(nullptr, services);
    picker.resize(900, 420);
    picker.show();
    // Lets the pending show and layout events run, since the row and column counts of the gel
    // control are read next.
    QCoreApplication::processEvents();
    QColorPickerGelControl& control = picker.Gels();
    // The bottom row is left out of the count. A book beyond the first page would make the
    // position computed below hit a different cell.
    ASSERT_LT(flat, (control.Rows() - 1) * control.Columns()) << "the book is on the first page";
    // Turns the list position into a cell, row by row: with 5 columns, position 7 is column 2 of
    // row 1. The 10 pixels move the point inside the cell.
    const QPoint book((flat % control.Columns()) * QColorPickerGelControl::kCellWidth + 10,
                      (flat / control.Columns()) * QColorPickerGelControl::kCellHeight + 10);
    // The press alone opens the book; no release is sent before the mode is checked.
    QMouseEvent press(QEvent::MouseButtonPress, book, control.mapToGlobal(book), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &press);
    QCoreApplication::processEvents();
    ASSERT_TRUE(control.IsFilterMode());

    std::vector<SoftSelectButtonC*> filters;
    // Leaves out the bottom row, as the page check above does, and takes the buttons that carry a
    // name, so unused cells drop out.
    for (int row = 0; row + 1 < control.Rows(); ++row)
        for (int column = 0; column < control.Columns(); ++column)
            if (SoftSelectButtonC* button = control.Button(row, column); !button->BottomText().isEmpty())
                filters.push_back(button);
    ASSERT_EQ(filters.size(), 5u);
    SaveGalleryShot(picker, "color_picker_generic_primaries.png");

    // Each name's lettering: the rows its light grey pixels take in the
    // band below the swatch, inside the frame.
    const auto lettering = [](SoftSelectButtonC& button) {
        const QImage shot = button.grab().toImage();
        constexpr int kBand = 19;
        constexpr int kFrame = 5;
        // The start values are the wrong way round on purpose: with no matching pixel, bottom
        // minus top is negative and the check that the name is drawn fails.
        int top = shot.height();
        int bottom = -1;
        for (int y = shot.height() - kBand; y < shot.height() - kFrame; ++y)
            for (int x = kFrame; x < shot.width() - kFrame; ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Light enough and with red close to blue counts as lettering, which keeps
                // strongly red or blue pixels out.
                if (qGray(c.rgb()) > 120 && std::abs(c.red() - c.blue()) < 24) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        return std::pair<int, int>(top, bottom);
    };
    const auto white = std::find_if(filters.begin(), filters.end(),
                                    [](SoftSelectButtonC* b) { return b->BottomText() == "Open White"; });
    // Stops the test before the iterator is dereferenced when the filter is missing.
    ASSERT_NE(white, filters.end());
    EXPECT_EQ((*white)->FaceColor(), QColor(Qt::white)) << "the open filter's swatch";
    // The open filter's rows become the measure for the other names, so they must first be shown
    // to hold real lettering.
    const auto [whiteTop, whiteBottom] = lettering(**white);
    ASSERT_GT(whiteBottom - whiteTop, 3) << "the name is drawn";
    for (SoftSelectButtonC* button : filters) {
        // A face still in the default colour would mean that the filter got no swatch.
        EXPECT_NE(button->FaceColor(), SoftSelectButtonC::kDefaultFace) << button->BottomText().toStdString();
        if (button == *white)
            continue;
        // Each name here takes one line at the bottom: the same rows.
        const auto [top, bottom] = lettering(*button);
        EXPECT_EQ(bottom, whiteBottom) << button->BottomText().toStdString();
        // The height may differ by one row between names, while the bottom row has to match
        // exactly.
        EXPECT_NEAR(bottom - top, whiteBottom - whiteTop, 1) << button->BottomText().toStdString();
    }
}

} // namespace
