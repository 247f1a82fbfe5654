// The encoder display: frames of parameter groups, value pages, what the
// panels queue, names, descriptions and the expansion layout.

#include "tests/Console/Displays/Editors/EncoderDisplayFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Editors/DisplayEncoderInfoC.h"
#include "Console/Displays/Editors/EncoderExpandButtonC.h"
#include "Console/Displays/Editors/EncoderInfoC.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

// Each test fills the fake source and then builds its own display or panel on it. The source is a
// member, so it outlives displays that are locals of a test body.
class EncoderDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets cannot be created without a QApplication, so the tests are skipped instead of
        // ending the whole run.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }

    // Sends both halves of a click, because the Mode button queues a list for each of them. The
    // point is in the widget's own coordinates and must lie inside it.
    static void Click(QWidget& widget, QPoint at)
    {
        SendMouse(widget, QEvent::MouseButtonPress, at);
        SendMouse(widget, QEvent::MouseButtonRelease, at);
    }
    static void ClickInfo(EncoderInfoC& panel) { Click(panel, EncoderInfoC::InfoArea().center()); }

    FakeEncoderSourceC source;
};

TEST_F(EncoderDisplayTest, GroupsShareFramesAndAlternateColours)
{
    // Entry 3 is the bottom slot (element 0 of the panels).
    source.entries = {FakeEncoderSourceC::Named("Top", 7), FakeEncoderSourceC::Named("Third", 0),
                      FakeEncoderSourceC::Named("Second", 5), FakeEncoderSourceC::Named("Bottom", 5)};
    DisplayEncoderInfoC display(nullptr, source);
    // Panels take their data from the source only in a pass, so each change below is followed by
    // another Activity.
    display.Activity();
    // Walked from the bottom up: panels 0 and 1 are both group 5 and share frame 1, open where
    // they meet (0 at its top, 1 at its bottom). Panel 2 has group 0 and no frame. Panel 3 starts
    // group 7, so it gets the other colour, 2, and is closed on both sides.
    EXPECT_EQ(display.Panel(0)->FrameState(), 1);
    EXPECT_TRUE(display.Panel(0)->OpenTop());
    EXPECT_FALSE(display.Panel(0)->OpenBottom());
    EXPECT_EQ(display.Panel(1)->FrameState(), 1);
    EXPECT_TRUE(display.Panel(1)->OpenBottom());
    EXPECT_FALSE(display.Panel(1)->OpenTop());
    EXPECT_EQ(display.Panel(2)->FrameState(), 0);
    EXPECT_EQ(display.Panel(3)->FrameState(), 2);
    EXPECT_FALSE(display.Panel(3)->OpenTop());
    EXPECT_FALSE(display.Panel(3)->OpenBottom());
    EXPECT_EQ(EncoderInfoC::FrameColour(1), QColor(100, 60, 75));
    EXPECT_EQ(EncoderInfoC::FrameColour(2), QColor(70, 60, 105));

    // With a pan/tilt assignment the running state starts at 2.
    source.panTilt.unavailable = false;
    // The pan/tilt panel takes colour 2 itself, so group 5 above it alternates to 1 and group 7 to
    // 2 again, the same as without the assignment.
    source.panTilt.assignment = 3;
    display.Activity();
    EXPECT_EQ(display.PanTiltPanel()->FrameState(), 2);
    EXPECT_EQ(display.Panel(0)->FrameState(), 1);
    EXPECT_EQ(display.Panel(1)->FrameState(), 1);
    EXPECT_EQ(display.Panel(3)->FrameState(), 2);

    // An unavailable encoder has no frame and does not split its group.
    source.panTilt.assignment = -1;
    // Entry 2 is panel 1, in the middle of what is now a group 5 of three. It loses its frame, but
    // panel 2 keeps colour 1 and its open bottom, so the group carries on across the gap.
    source.entries[2]->unavailable = true;
    source.entries[1] = FakeEncoderSourceC::Named("Third", 5);
    display.Activity();
    EXPECT_EQ(display.Panel(1)->FrameState(), 0);
    EXPECT_EQ(display.Panel(1)->NameColour(), QColor(80, 74, 94));
    EXPECT_EQ(display.Panel(2)->FrameState(), 1);
    EXPECT_TRUE(display.Panel(2)->OpenBottom());
}

TEST_F(EncoderDisplayTest, ValuePagesHoldEighteenAndWrap)
{
    struct CaseC {
        int count;
        bool nextButton;
        int pages;
    };
    // The cases sit on the edges of a page of 18: 18 values fill one page, 19 need a second for a
    // single value, 36 fill two exactly. Every case has its own source and display, so no page or
    // expansion carries over.
    for (const CaseC& c : {CaseC{18, false, 1}, CaseC{19, true, 2}, CaseC{36, true, 2}}) {
        FakeEncoderSourceC own;
        own.entries[0] = FakeEncoderSourceC::Named("Gobo");
        own.entries[0]->values = FakeEncoderSourceC::Values(c.count);
        DisplayEncoderInfoC display(nullptr, own);
        display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
        // isVisible is false for a child whose window is not shown, so the display must be shown
        // before the Next button can be checked.
        display.show();
        display.Activity();
        EncoderInfoC& top = *display.Panel(3);
        // Value pages belong to the expanded panel; the click on the info area opens it, which
        // works only because the entry has values.
        ClickInfo(top);
        ASSERT_TRUE(top.IsExpanded()) << c.count;
        EXPECT_EQ(top.NextPageButton().isVisible(), c.nextButton) << c.count;
        EXPECT_EQ(top.LastValuePage() + 1, c.pages) << c.count;
        // Every press steps a page; past the last page the first comes back.
        for (int press = 1; press <= c.pages; ++press) {
            top.ExpandNextPagePressed();
            // With two pages the presses give 1, then 0; with one page the single press gives 1 %
            // 1 = 0 and stays where it is.
            EXPECT_EQ(top.ValuePage(), press % c.pages) << c.count << " press " << press;
        }
    }
}

TEST_F(EncoderDisplayTest, SecondPageShowsTheRestAndAShorterListGoesBackToTheFirst)
{
    source.entries[0] = FakeEncoderSourceC::Named("Gobo");
    source.entries[0]->values = FakeEncoderSourceC::Values(19);
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();
    display.Activity();
    EncoderInfoC& top = *display.Panel(3);
    ClickInfo(top);
    top.ExpandNextPagePressed();
    // The pass refills the value buttons for page 1. Button 0 then shows value 1 * 18 + 0 = 18,
    // the last of the 19, and button 1 has nothing left to show.
    display.Activity();
    EXPECT_EQ(top.ValueButton(0)->Text(), "v18");
    EXPECT_TRUE(top.ValueButton(0)->isVisible());
    EXPECT_FALSE(top.ValueButton(1)->isVisible());

    // The list shrinks to one page: the panel does not stay on page 1
    // with nothing but empty buttons.
    source.entries[0]->values = FakeEncoderSourceC::Values(5);
    // Five values have only page 0, so the page kept from before is out of range and must be reset
    // in this pass. Buttons 0 to 4 then hold v0 to v4.
    display.Activity();
    EXPECT_EQ(top.ValuePage(), 0);
    EXPECT_EQ(top.ValueButton(0)->Text(), "v0");
    EXPECT_TRUE(top.ValueButton(4)->isVisible());
}

TEST_F(EncoderDisplayTest, ValueButtonsSelectByParameterAndValue)
{
    // The button works without a panel around it: its two numbers and the source are enough to
    // build the list.
    EncoderExpandButtonC button(nullptr, &source);
    button.m_ParameterNumber = 12;
    button.m_ValueNumber = 7;
    // Gives the button a real area, so that the clicks at (5, 5) fall inside it.
    button.resize(76, 59);
    Click(button, QPoint(5, 5));
    button.m_ValueNumber = 12;
    Click(button, QPoint(5, 5));
    // A whole click sends one list, with edge -1. Value 7 goes out as the two-digit text "07",
    // while 12 goes out as a number; the parameter is a number in both lists.
    EXPECT_EQ(source.queued,
              (std::vector<std::string>{"e-1 k223v1 #12 \"07\" k38", "e-1 k223v1 #12 #12 k38"}));
}

TEST_F(EncoderDisplayTest, ButtonsQueueTheirListsAndModeItsKeyWithEdges)
{
    source.entries = {FakeEncoderSourceC::Named("A"), FakeEncoderSourceC::Named("B"), FakeEncoderSourceC::Named("C"),
                      FakeEncoderSourceC::Named("D")};
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();
    display.Activity();
    EncoderInfoC& bottom = *display.Panel(0);
    // Panel 0 is the bottom slot and carries entry 3, which is why the lists below end in 3.
    EXPECT_EQ(bottom.Index(), 3);
    Click(*bottom.HomeButton(), QPoint(5, 5));
    Click(*bottom.LeftButton(), QPoint(5, 5));
    Click(*bottom.RightButton(), QPoint(5, 5));
    Click(*bottom.ModeButton(), QPoint(5, 5));
    // Home, Left and Right send one list per click. Mode sends two, edge 2 for the press and edge
    // 1 for the release, so whoever receives it can tell how long the key is held.
    EXPECT_EQ(source.queued,
              (std::vector<std::string>{"home 3", "left 3", "right 3", "e2 k643", "e1 k643"}));

    // Without a page the panels are emptied with index -1 and send nothing.
    source.queued.clear();
    // Page 5 of 2 does not exist, so HasPage turns false and the next pass empties the panels.
    source.page = 5;
    display.Activity();
    EXPECT_EQ(bottom.Index(), -1);
    // The handlers are called directly, without the buttons. The fake has no page check in
    // QueueControl, so for Mode it is the panel that must hold the key back when its index is -1.
    bottom.HomePressed();
    bottom.ModePressed();
    EXPECT_TRUE(source.queued.empty());
}

TEST_F(EncoderDisplayTest, NamesShowBlanksForCaretsAndUnderscoresAndTheResolution)
{
    // One name holds both characters, and each becomes a blank. Entry 0 is shown by panel 3, and
    // fineIndex 0 points at the same entry, hence "Fine" there.
    source.entries[0] = FakeEncoderSourceC::Named("Gobo_1^Rot");
    source.fineIndex = 0;
    DisplayEncoderInfoC display(nullptr, source);
    display.Activity();
    EXPECT_EQ(display.Panel(3)->Name(), "Gobo 1 Rot");
    EXPECT_EQ(display.Panel(3)->NameColour(), QColor(Qt::white));
    EXPECT_EQ(display.Panel(3)->BottomRightText(), "Fine");
    EXPECT_EQ(display.Panel(3)->RangeText(), "Open");
    // The page argument counts from 0 and is shown from 1. A category without a title, such as 9,
    // or a page count of 0 gives an empty title.
    EXPECT_EQ(DisplayEncoderInfoC::PageTitle(1, 0, 2), "Color Page 1 of 2");
    EXPECT_EQ(DisplayEncoderInfoC::PageTitle(9, 0, 2), "");
    EXPECT_EQ(DisplayEncoderInfoC::PageTitle(1, 0, 0), "");
    EXPECT_EQ(display.GetDisplayType(), 7);
    EXPECT_EQ(source.listeners.size(), 1u);
}

TEST_F(EncoderDisplayTest, ExpansionCoversTheFourSlotsAndAPageChangeCollapses)
{
    source.entries = {FakeEncoderSourceC::Named("A"), FakeEncoderSourceC::Named("B"), FakeEncoderSourceC::Named("C"),
                      FakeEncoderSourceC::Named("D")};
    // Only entry 2, which is panel 1, gets values, so it is the only one that can expand.
    source.entries[2]->values = FakeEncoderSourceC::Values(4);
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();
    display.Activity();

    // Without a value list a click changes nothing but is still announced.
    ClickInfo(*display.Panel(3));
    EXPECT_FALSE(display.Panel(3)->IsExpanded());
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(display.Panel(j)->isVisible()) << j;
        EXPECT_EQ(display.Panel(j)->geometry(), DisplayEncoderInfoC::SlotRect(j)) << j;
    }

    EncoderInfoC& second = *display.Panel(1); // entry 2
    ClickInfo(second);
    EXPECT_TRUE(second.IsExpanded());
    // The expanded panel takes over the area of all four slots, so the other three are hidden. The
    // pan/tilt panel lies outside that area and stays, while the panel's own Left button goes.
    EXPECT_EQ(second.geometry(), QRect(0, 10, 240, 504));
    EXPECT_FALSE(display.Panel(0)->isVisible());
    EXPECT_FALSE(display.Panel(3)->isVisible());
    EXPECT_TRUE(display.PanTiltPanel()->isVisible());
    EXPECT_FALSE(second.LeftButton()->isVisible());

    // Collapsing must not wait for the next pass: the four panels are visible and back in their
    // slots as soon as PageChanged returns.
    display.PageChanged();
    EXPECT_FALSE(second.IsExpanded());
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(display.Panel(j)->isVisible()) << j;
        EXPECT_EQ(display.Panel(j)->geometry(), DisplayEncoderInfoC::SlotRect(j)) << j;
    }

    // An encoder that loses its list collapses in the pass.
    ClickInfo(second);
    ASSERT_TRUE(second.IsExpanded());
    // An expanded panel without values would have nothing to show and would keep the others
    // hidden, so the pass has to collapse it and bring them back.
    source.entries[2]->values.clear();
    display.Activity();
    EXPECT_FALSE(second.IsExpanded());
    EXPECT_TRUE(display.Panel(0)->isVisible());
}

TEST_F(EncoderDisplayTest, SwatchShowsAFilterColourOrAGoboImageFromTheWorkingDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The gobo path is relative to the working directory, which belongs to the whole process, so
    // the old one is kept here and put back at the end for the tests that follow.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QDir().mkpath("Gobos");
    QImage gobo(40, 40, QImage::Format_RGB32);
    gobo.fill(Qt::yellow);
    ASSERT_TRUE(gobo.save("Gobos/0A1B2C3D-0000-0000-0000-000000000001.png"));

    EncoderDescriptionC red;
    red.kind = EncoderDescriptionC::KindE::COLOUR_FILTER;
    red.colour = QColor(200, 0, 0);
    EncoderDescriptionC image;
    image.kind = EncoderDescriptionC::KindE::IMAGE;
    image.hasImage = true;
    image.keyText = "0A1B2C3D-0000-0000-0000-000000000001";
    // A copy of the image description with another key: it claims an image, but no file of that
    // name is in Gobos.
    EncoderDescriptionC missing = image;
    missing.keyText = "0A1B2C3D-0000-0000-0000-000000000002";
    source.descriptions = {{"red", red}, {"gobo", image}, {"missing", missing}};

    EncoderInfoC panel(nullptr, &source);
    panel.SetSwatch("red");
    EXPECT_TRUE(panel.HasSwatch());
    EXPECT_EQ(panel.SwatchColour(), QColor(200, 0, 0));
    panel.SetSwatch("gobo");
    // Behind an image the swatch has a fixed dark colour; the filter's red from the call before
    // must not remain.
    EXPECT_EQ(panel.SwatchColour(), QColor(15, 25, 35));
    EXPECT_EQ(panel.SwatchImage().size(), QSize(40, 40));
    panel.SetSwatch("missing");
    // A known description whose file cannot be loaded still has a swatch, just without a picture.
    // Only a key that Describe does not find removes the swatch.
    EXPECT_TRUE(panel.HasSwatch());
    EXPECT_TRUE(panel.SwatchImage().isNull());
    panel.SetSwatch("unknown");
    EXPECT_FALSE(panel.HasSwatch());

    // A filter on the Left button colours its face and moves the label down.
    panel.SetLeftButton("Next", true, "red");
    // The label moves from the button's main text to its bottom text, so the main text must be
    // empty or it would be shown twice.
    EXPECT_EQ(panel.LeftButton()->BottomText(), "Next");
    EXPECT_EQ(panel.LeftButton()->Text(), "");
    // Must come before dir goes out of scope, since QTemporaryDir deletes the directory then.
    QDir::setCurrent(before);
}

TEST_F(EncoderDisplayTest, Gallery)
{
    // Covers the looks in one picture: entry 0 without a frame, entries 1 and 2 sharing one, entry
    // 3 with a frame of its own and a filter swatch.
    source.entries = {FakeEncoderSourceC::Named("Pan Speed", 0), FakeEncoderSourceC::Named("Gobo_Wheel", 3),
                      FakeEncoderSourceC::Named("Gobo^Rotate", 3), FakeEncoderSourceC::Named("Iris", 4)};
    // 22 values are four more than a page holds, so the expanded picture includes the Next button.
    source.entries[1]->values = FakeEncoderSourceC::Values(22);
    source.panTilt.unavailable = false;
    source.panTilt.firstText = "12.500";
    source.panTilt.secondText = "-30.000";
    source.panTilt.rightText = "Flip";
    EncoderDescriptionC amber;
    amber.kind = EncoderDescriptionC::KindE::COLOUR_FILTER;
    amber.colour = QColor(255, 160, 20);
    source.descriptions = {{"amber", amber}};
    source.entries[3]->swatchDescription = "amber";
    DisplayEncoderInfoC display(nullptr, source);
    display.resize(DisplayEncoderInfoC::WIDTH, DisplayEncoderInfoC::HEIGHT);
    display.show();
    display.Activity();
    SaveGalleryShot(display, "encoder_display.png");
    // Panel 2 shows entry 1, the one with the values.
    ClickInfo(*display.Panel(2));
    display.Activity();
    SaveGalleryShot(display, "encoder_display_expanded.png");
}

} // namespace
