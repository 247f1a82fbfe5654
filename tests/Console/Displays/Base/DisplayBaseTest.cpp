// The display base: the plain defaults every display answers with, the
// wheel as workspace arrow steps, the children that follow the monitor
// offset, the enclosing display of a view and the parameter set object.

#include "tests/Console/Displays/Base/DisplayFakes.h"

#include "Console/Displays/Base/DisplayC.h"

#include <QCoreApplication>
#include <QPalette>

namespace {

using DisplayBase = DisplayServicesTest;

// These are the answers a display gives when no subclass overrides them, so a change here reaches
// each display that relies on the default. A channel index of -1 means not found, even for
// plausible channels such as 1.
TEST_F(DisplayBase, BareDisplayAnswersWithThePlainDefaults)
{
    DisplayC display(nullptr);
    EXPECT_TRUE(display.inherits("DisplayC"));
    EXPECT_STREQ(display.metaObject()->className(), "DisplayC");
    EXPECT_EQ(display.GetDisplayType(), -1);
    EXPECT_EQ(display.GetTitle(), QString());
    EXPECT_EQ(display.GetScrollStep(), 1);
    EXPECT_EQ(display.GetGridSize(), std::make_pair(0, 0));
    for (int channel : {-1, 0, 1, 512})
        EXPECT_EQ(display.GetChannelIndex(channel), -1) << channel;
    EXPECT_FALSE(display.IsCursorMode());
    EXPECT_FALSE(display.HasCursorMode());
    EXPECT_FALSE(display.IsClosable());
    EXPECT_EQ(display.GetNumber(), 0);
    EXPECT_FALSE(display.TakesFocus());
    EXPECT_FALSE(display.IsInWorkspace());
    // The console's palette: black window, grey bright text, painted by Qt.
    EXPECT_EQ(display.palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(display.palette().color(QPalette::BrightText), QColor(165, 155, 170));
    EXPECT_EQ(display.palette().color(QPalette::Button), QColor(255, 255, 255));
    EXPECT_TRUE(display.autoFillBackground());
}

// The sign gives the direction and the size gives the number of arrow steps: -2 becomes two "down"
// calls, and 0 makes no call.
TEST_F(DisplayBase, WheelStepsBecomeWorkspaceArrowSteps)
{
    struct CaseC {
        int steps;
        std::vector<std::string> arrows;
    };
    const CaseC cases[] = {
        {3, {"up", "up", "up"}},
        {-2, {"down", "down"}},
        {0, {}},
    };
    DisplayC display(nullptr);
    for (const CaseC& c : cases) {
        // One fake workspace serves all cases, so the steps of the previous case must go first.
        workspace.steps.clear();
        display.OnWheel(c.steps);
        EXPECT_EQ(workspace.steps, c.arrows) << c.steps;
    }
}

// A child's place is recorded when it is added, and each offset is applied to that place, not to
// the current position. Offsets therefore do not add up: 10 and then 0 brings the first child from
// 20 back to 10.
TEST_F(DisplayBase, ChildrenFollowTheOffsetFromTheirRegisteredPlaces)
{
    PaintCountingC<DisplayC> display(nullptr);
    display.resize(200, 100);
    QWidget* first = new QWidget(&display);
    first->move(10, 20);
    QWidget* second = new QWidget(&display);
    second->move(30, 5);
    display.AddChild(first);
    display.AddChild(nullptr); // skipped when moving
    display.AddChild(second);
    ASSERT_EQ(display.GetChildren().size(), 3u);
    EXPECT_EQ(display.GetChildren()[1].widget, nullptr);

    display.SetChildOffset(10, 0);
    EXPECT_EQ(first->pos(), QPoint(20, 20));
    EXPECT_EQ(second->pos(), QPoint(40, 5));
    display.SetChildOffset(0, 0);
    EXPECT_EQ(first->pos(), QPoint(10, 20));
    EXPECT_EQ(second->pos(), QPoint(30, 5));

    // The stored offset again: nothing moves, nothing repaints.
    display.show();
    // Moved by hand, away from its registered place. If setting the same offset placed the
    // children again, this one would jump back to (10, 20).
    first->move(50, 50);
    QCoreApplication::processEvents();
    const int paints = display.paints;
    display.SetChildOffset(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->pos(), QPoint(50, 50));
    EXPECT_EQ(display.paints, paints);
    // A new offset repaints.
    display.SetChildOffset(0, 7);
    QCoreApplication::processEvents();
    // The hand move to (50, 50) is forgotten: the registered (10, 20) plus the offset (0, 7) gives
    // (10, 27).
    EXPECT_EQ(first->pos(), QPoint(10, 27));
    EXPECT_GT(display.paints, paints);
}

// The search starts at the parent, so a display never finds itself, and it passes plain widgets
// such as the frame. The nearest display wins: the view gets inner, not outer.
TEST_F(DisplayBase, AViewFindsTheDisplayThatEmbedsIt)
{
    DisplayC outer(nullptr);
    QWidget* frame = new QWidget(&outer);
    DisplayC* inner = new DisplayC(frame);
    QWidget* view = new QWidget(inner);
    EXPECT_EQ(FindParentDisplay(inner), &outer);
    EXPECT_EQ(FindParentDisplay(view), inner);
    EXPECT_EQ(FindParentDisplay(frame), &outer);
    EXPECT_EQ(FindParentDisplay(&outer), nullptr);
    EXPECT_EQ(FindParentDisplay(nullptr), nullptr);
}

// Repeated calls return the same pointer, and a bare display answers with an empty set instead of
// null, so callers can read it without a check.
TEST_F(DisplayBase, ParameterSetIsOneObject)
{
    DisplayC display(nullptr);
    const std::set<int>* first = display.GetParameterSet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(display.GetParameterSet(), first);
    EXPECT_TRUE(first->empty());
}

TEST_F(DisplayBase, WithoutServicesTheWheelDoesNothing)
{
    // Uninstalls the services before the display is used. TearDown resets the same pointer again,
    // which does nothing once it is empty.
    installed.reset();
    DisplayC display(nullptr);
    display.OnWheel(2);
    EXPECT_TRUE(workspace.steps.empty());
}

} // namespace
