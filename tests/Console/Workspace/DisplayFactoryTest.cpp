/*
 * Checks how DisplayFactoryC numbers displays, picks an area for them and keeps track of them. The
 * fixture gives the factory pointers to its own lists of displays, tab numbers, areas and
 * monitors, so a test can set up or read that shared state directly. Makers registered in SetUp
 * build FakeDisplayWidgetC objects in place of real displays. A test either calls SetMonitors and
 * then opens displays through the factory, or passes its own parent widget to CreateDisplay and
 * hands the result to RegisterDisplay.
 */
#include "tests/Console/Workspace/FakeDisplayWidgetC.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/IWorkspaceAreaC.h"
#include "Controls/QTabControl.h"
#include "Platform/Desktop/MonitorInfoC.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// An area with a real tab control; it can refuse tabs by handing out a
// control whose pages are not its children (the displays' parent).
class TabAreaC : public IWorkspaceAreaC {
public:
    // The tab control gets no Qt parent, so the unique_ptr is its sole owner.
    explicit TabAreaC(int monitor) : monitorNumber(monitor), tabs(std::make_unique<QTabControl>(nullptr)) {}
    int GetMonitorNumber() const override { return monitorNumber; }
    std::vector<IDisplayC*> GetPages() const override { return displays; }
    IDisplayC* GetCurrentPage() const override { return nullptr; }
    bool IsVisible() const override { return visible; }
    void SetAreaEnabled(bool) override {}
    void SetTabControlEnabled(bool) override {}
    void SetTabControlActive(bool) override {}
    void ActivateWindow(bool) override {}
    QWidget* GetWindow() const override { return nullptr; }
    bool IsPrimary() const override { return monitorNumber == 0; }
    QTabControl* GetTabControl() const override { return tabs.get(); }
    // The list holds plain pointers and owns nothing; a display is deleted by its parent widget.
    void AddDisplay(IDisplayC* display) override { displays.push_back(display); }
    void RemoveDisplay(IDisplayC* display) override { std::erase(displays, display); }

    int monitorNumber;
    bool visible = true;
    std::unique_ptr<QTabControl> tabs;
    std::vector<IDisplayC*> displays;
};

// Holds all the state the factory works on. The lists start empty, so a test has no area until it
// calls SetMonitors.
class DisplayFactory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp here, so factory stays null. The test body does not run
        // after a skip, but TearDown still does and must cope with empty lists.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        numbers.fill(0);
        factory = std::make_unique<DisplayFactoryC>(Sources());
        for (const DisplayTypeC& row : DisplayFactoryC::TypeTable()) {
            // The type is captured by value because row ends with each loop pass. Capturing this
            // lets the maker read refuseParent when it is called, so a test can set it after
            // SetUp.
            factory->RegisterMaker(row.type, [this, type = row.type](const DisplayMakeArgsC& args) -> IDisplayC* {
                if (refuseParent != nullptr) {
                    // A display that is not a child of the tab control.
                    return new FakeDisplayWidgetC(type, refuseParent);
                }
                return new FakeDisplayWidgetC(type, args.parent, QString("Type %1").arg(type));
            });
        }
    }
    // Drops the plain pointers before the objects behind them. Clearing owned last deletes the tab
    // controls, and no list still points at an area by then.
    void TearDown() override
    {
        // The displays went with their tab controls.
        displays.clear();
        areas.clear();
        owned.clear();
    }
    // The sources point into this fixture, so a factory built from them must not outlive it.
    // Calling this again gives a second factory working on the same lists.
    DisplayFactorySourcesC Sources()
    {
        DisplayFactorySourcesC sources;
        sources.displays = &displays;
        sources.tabNumbers = &numbers;
        sources.areas = &areas;
        sources.monitors = &monitors;
        sources.log = [this](const QString& text) { logged.push_back(text); };
        return sources;
    }
    // Adds count monitors to those already there rather than setting the total, each with its own
    // area. Two calls with 1 give monitors 0 and 1.
    void SetMonitors(int count)
    {
        // Numbering goes on from the current size: with one monitor present, i starts at 1 and the
        // new screen lies at x = 1920.
        for (int i = static_cast<int>(monitors.size()); count > 0; ++i, --count) {
            monitors.push_back(MonitorInfoC{i, QRect(i * 1920, 0, 1920, 1080)});
            owned.push_back(std::make_unique<TabAreaC>(i));
            // The plain pointer stays valid when owned grows, since only the unique_ptr moves and
            // not the area.
            areas.push_back(owned.back().get());
        }
    }
    // Passes false for the start-up types 11 and 10 and true for the rest. A null from OpenDisplay
    // stays null through the cast, which RefusedTabIsUndone relies on.
    FakeDisplayWidgetC* Open(int type)
    {
        return dynamic_cast<FakeDisplayWidgetC*>(factory->OpenDisplay(type, type != 11 && type != 10));
    }

    std::vector<IDisplayC*> displays;
    // Number n is kept at index n - 1; 0 means free.
    std::array<int, DisplayFactorySourcesC::TAB_NUMBERS> numbers{};
    std::vector<IWorkspaceAreaC*> areas;
    std::vector<std::unique_ptr<TabAreaC>> owned;
    std::vector<MonitorInfoC> monitors;
    std::vector<QString> logged;
    // When set, the makers use it as parent in place of the one the factory asked for.
    QWidget* refuseParent = nullptr;
    // Declared last so that it is destroyed first, while the lists it points into still exist.
    std::unique_ptr<DisplayFactoryC> factory;
};

TEST_F(DisplayFactory, StartUpDisplaysNumbersAndClosing)
{
    SetMonitors(1);
    QTabControl* tabs = owned[0]->tabs.get();
    FakeDisplayWidgetC* channel = Open(11);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->number, 1);
    EXPECT_FALSE(channel->closable);
    EXPECT_TRUE(channel->inWorkspace);
    EXPECT_TRUE(channel->takesFocus);
    EXPECT_EQ(*tabs->GetTabText(0), "1. Type 11");
    EXPECT_EQ(channel->windowTitle(), "1. Type 11");
    // The tab's value is the display's number, while its index counts from 0.
    EXPECT_EQ(tabs->GetValue(0), 1);

    FakeDisplayWidgetC* playback = Open(10);
    ASSERT_NE(playback, nullptr);
    EXPECT_EQ(playback->number, 2);
    EXPECT_FALSE(playback->closable);
    // Opening a display also brings its tab to the front; index 1 is the second tab.
    EXPECT_EQ(tabs->CurrentTab(), 1);

    FakeDisplayWidgetC* patch = Open(20);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->number, 3);
    EXPECT_TRUE(patch->closable);
    EXPECT_EQ(factory->FindDisplayByNumber(3), patch);

    // Closing 3 frees it for the next display.
    factory->UnregisterDisplay(patch);
    EXPECT_FALSE(factory->IsNumberUsed(3));
    EXPECT_EQ(factory->FirstFreeTabNumber(), 3);
    EXPECT_EQ(factory->FindDisplayByNumber(3), nullptr);
}

// Closable after creation, by type and number.
TEST_F(DisplayFactory, ClosableRules)
{
    // Serves as parent without any area. Its displays die with it at the end of the body, and
    // TearDown then clears the pointers left in the list.
    QTabControl tabs(nullptr);
    // Types 10 and 11 stay open only at their start-up numbers 2 and 1; at 5 and 6 they can be
    // closed. Types 28 and 78 are not closable here even though true is passed. The numbers all
    // differ because the earlier displays stay registered.
    struct Case {
        int type;
        int number;
        bool closable;
    } cases[] = {{10, 2, false}, {10, 5, true}, {11, 1, false}, {11, 6, true},
                 {28, 7, false}, {78, 8, false}, {4, 9, true},  {26, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        QString title;
        int number = c.number;
        IDisplayC* display = factory->CreateDisplay(c.type, &tabs, title, number, true);
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(display->IsClosable(), c.closable);
        factory->RegisterDisplay(display);
    }
}

// Outside a tab control a display keeps number 0, stays out of the workspace and shows its title
// without a number prefix.
TEST_F(DisplayFactory, ParentThatIsNoTabControlGivesNoNumber)
{
    QWidget parent;
    QString title = "Faders";
    int number = 0;
    IDisplayC* module = factory->CreateDisplay(4, &parent, title, number, true);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(module->GetNumber(), 0);
    EXPECT_FALSE(module->IsClosable());
    EXPECT_FALSE(module->IsInWorkspace());
    EXPECT_EQ(module->GetWidget()->windowTitle(), "Faders");
    factory->RegisterDisplay(module);
    // The count leaves out this display, although the lookup by type still finds it.
    EXPECT_EQ(factory->CountDisplaysOfType(4), 0);
    EXPECT_EQ(factory->FindDisplayOfType(4), module);
    EXPECT_EQ(factory->FirstFreeTabNumber(), 1);
}

TEST_F(DisplayFactory, UnknownTypeOrNoFreeNumberTakesNothing)
{
    QTabControl tabs(nullptr);
    QString title;
    int number = 0;
    EXPECT_EQ(factory->CreateDisplay(99, &tabs, title, number, true), nullptr);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(factory->FirstFreeTabNumber(), 1);
    // A maker is refused for a type the factory does not know.
    EXPECT_FALSE(factory->RegisterMaker(99, [](const DisplayMakeArgsC&) { return nullptr; }));

    // Marks every number as used directly in the shared array, without making any displays.
    for (int n = 1; n <= DisplayFactoryC::MAX_NUMBER; ++n)
        numbers[static_cast<size_t>(n - 1)] = 1;
    // 0 is the answer when no number is free.
    EXPECT_EQ(factory->FirstFreeTabNumber(), 0);
    EXPECT_EQ(factory->CreateDisplay(20, &tabs, title, number, true), nullptr);
    EXPECT_EQ(number, 0);
    // The array has room beyond MAX_NUMBER; the failed create must not fall back on that last
    // entry.
    EXPECT_EQ(numbers[DisplayFactorySourcesC::TAB_NUMBERS - 1], 0);
}

// A number from a file or a snapshot: kept when free, replaced (and logged)
// when taken or out of range.
TEST_F(DisplayFactory, GivenNumbersAreChecked)
{
    QTabControl tabs(nullptr);
    // The rows build on each other. The first 7 is kept, the second is taken and becomes 1, the
    // lowest free number. 0 asks for any number and gets 2 without a log entry. 512 and -4 are out
    // of range and become 3 and 4, while 511 is still accepted.
    struct Case {
        int given;
        int expected;
        bool logs;
    } cases[] = {{7, 7, false}, {7, 1, true}, {0, 2, false}, {512, 3, true}, {-4, 4, true}, {511, 511, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const size_t logsBefore = logged.size();
        QString title;
        // An in-out argument: it carries the wanted number in and the assigned one out.
        int number = c.given;
        IDisplayC* display = factory->CreateDisplay(26, &tabs, title, number, false);
        ASSERT_NE(display, nullptr);
        factory->RegisterDisplay(display);
        EXPECT_EQ(number, c.expected);
        EXPECT_EQ(display->GetNumber(), c.expected);
        EXPECT_EQ(title, QString("%1. Type 26").arg(c.expected));
        EXPECT_EQ(logged.size() > logsBefore, c.logs);
    }
    EXPECT_EQ(factory->CountDisplaysOfType(26), 6);
}

TEST_F(DisplayFactory, NextNumberOfTypeWrapsToTheFirst)
{
    QTabControl tabs(nullptr);
    // Registered out of order, so that the first of the list (4) differs from the lowest number
    // (1).
    for (int n : {4, 1, 9}) {
        QString title;
        int number = n;
        factory->RegisterDisplay(factory->CreateDisplay(11, &tabs, title, number, false));
    }
    EXPECT_EQ(factory->NextNumberOfType(11, 1), 4);
    // The next higher number counts, not the next entry: 1 follows 4 in the list but is passed
    // over for 9.
    EXPECT_EQ(factory->NextNumberOfType(11, 4), 9);
    EXPECT_EQ(factory->NextNumberOfType(11, 9), 4); // the first of the list
    EXPECT_EQ(factory->LowestNumberOfType(11), 1);
    // With no display of the type the answer is 0.
    EXPECT_EQ(factory->NextNumberOfType(20, 0), 0);
    EXPECT_EQ(factory->CountDisplaysOfType(11), 3);
}

TEST_F(DisplayFactory, RefusedTabIsUndone)
{
    SetMonitors(1);
    QWidget stranger;
    refuseParent = &stranger;
    EXPECT_EQ(Open(20), nullptr);
    EXPECT_TRUE(owned[0]->displays.empty());
    EXPECT_TRUE(displays.empty());
    EXPECT_EQ(factory->FirstFreeTabNumber(), 1);
    // The rejected display must be deleted at once, not merely forgotten, or it would still be a
    // child here.
    EXPECT_TRUE(stranger.findChildren<QWidget*>().isEmpty());
}

// One monitor: area 0; two: area 1; three or more: area 2; hidden areas
// and the encoder's monitor are passed over.
TEST_F(DisplayFactory, AreaForNewDisplays)
{
    // Without monitors there is no area to offer.
    EXPECT_EQ(factory->AreaForNewDisplay(), nullptr);
    SetMonitors(1);
    EXPECT_EQ(factory->AreaForNewDisplay(), areas[0]);
    SetMonitors(1);
    EXPECT_EQ(factory->AreaForNewDisplay(), areas[1]);
    SetMonitors(1);
    EXPECT_EQ(factory->AreaForNewDisplay(), areas[2]);
    // With the preferred area 2 hidden, the choice falls back to area 0.
    owned[2]->visible = false;
    EXPECT_EQ(factory->AreaForNewDisplay(), areas[0]);
    EXPECT_EQ(factory->FindAreaByMonitor(1), areas[1]);
    EXPECT_EQ(factory->FindAreaByMonitor(7), nullptr);

    // A second factory on the same lists. Area 2 is still hidden and area 0 is on the encoder's
    // monitor, which leaves area 1.
    DisplayFactorySourcesC sources = Sources();
    sources.encoderMonitor = [] { return 0; };
    DisplayFactoryC withEncoder(sources);
    EXPECT_EQ(withEncoder.AreaForNewDisplay(), areas[1]);
}

} // namespace
