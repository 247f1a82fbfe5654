// The setup page as the program registers it: made by the display factory
// for type 60 in place of a stand-in, its desk page on the console core's
// store and the workspace's switches and monitor records.

#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/App/SetupPageRegistration.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Cia/DisplayCIASetupC.h"
#include "Console/Displays/Cia/DisplayCIAShowSettingsC.h"
#include "Console/Input/QueuedCommandC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Controls/SliderControlC.h"

#include <memory>

namespace {

class SetupPageRegistration : public WorkspaceFixture {};

TEST_F(SetupPageRegistration, TheSetupPageReachesTheCoresStoreAndTheWorkspace)
{
    // Both monitors start with offsets of 50, so the 80 and 50 checked at the end show which one
    // has moved.
    monitors = {{0, QRect(0, 0, 1920, 1080), 50, 50}, {2, QRect(1920, 0, 1280, 1024), 50, 50}};
    Start();
    VekProgram::RegisterSetupPage(*workspace);
    QString title;
    int number = 0;
    IDisplayC* made = workspace->GetDisplayFactory().CreateDisplay(DisplayCIASetupC::TYPE, nullptr, title, number,
                                                                   true);
    ASSERT_NE(made, nullptr);
    // The widget is owned from here on, so the page is destroyed when the test body ends, also
    // when a later ASSERT returns early.
    std::unique_ptr<QWidget> owner(made->GetWidget());
    auto* setup = dynamic_cast<DisplayCIASetupC*>(made);
    ASSERT_NE(setup, nullptr);
    DisplayCIADeskSettingsC& desk = setup->DeskSettingsPage();
    // Addresses are compared, so a store that is merely an equal copy fails.
    EXPECT_EQ(&desk.Store(), &workspace->GetCore().GetDeskSettings());

    desk.DoDisplays();
    // The state is read first so that the test holds from either start: with true before, the
    // switch must read false and the ini "0".
    const bool before = workspace->GetHighContrast();
    desk.DoHiContrast();
    EXPECT_EQ(workspace->GetHighContrast(), !before);
    EXPECT_EQ(Ini("HighContrast"), before ? "0" : "1");

    const int slider = workspace->GetMonitorAssignment().slider;
    const int primary = workspace->GetMonitorAssignment().primary;
    ASSERT_NE(workspace->FindMonitor(slider), nullptr);
    // On one shared monitor the last two expectations, 80 and 50, would contradict each other.
    ASSERT_NE(slider, primary);
    desk.OffsetSlider(3)->SetPosition(80); // the slider monitor's vertical offset
    desk.DisplayOffsetMoved(3);
    EXPECT_EQ(workspace->FindMonitor(slider)->offsetY, 80);
    EXPECT_EQ(workspace->FindMonitor(primary)->offsetY, 50);
}

// The pages' keys as the console's input processor holds them in its queue.
TEST_F(SetupPageRegistration, PressedSettingsReachTheInputQueue)
{
    Start();
    VekProgram::RegisterSetupPage(*workspace);
    QString title;
    int number = 0;
    IDisplayC* made = workspace->GetDisplayFactory().CreateDisplay(DisplayCIASetupC::TYPE, nullptr, title, number,
                                                                   true);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<QWidget> owner(made->GetWidget());
    auto* setup = dynamic_cast<DisplayCIASetupC*>(made);
    ASSERT_NE(setup, nullptr);
    ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    ASSERT_NE(processor, nullptr);
    // Drops whatever was queued up to now, so the list below holds only what the two presses add.
    processor->ClearQueue();
    setup->ShowSettingsPage().DoAutoMark();
    setup->DeskSettingsPage().DoAutoSave();
    std::vector<std::string> queued;
    for (const QueuedCommandC& record : processor->QueuedCommands()) {
        // Each record becomes "source user:" and its items; "+" marks an extra and "=" a value
        // other than zero, so item 539 with value 1 followed by a plain 38 reads "539=1 38".
        std::string text = std::to_string(record.source) + " " + std::to_string(record.user) + ":";
        for (const CommandItemC& item : record.items.Items())
            text += " " + std::to_string(item.GetNumber()) + (item.GetExtra() ? "+" : "") +
                    (item.GetValue() != 0 ? "=" + std::to_string(item.GetValue()) : "");
        queued.push_back(text);
    }
    // The whole list is compared, so an additional, missing or reordered record fails too.
    EXPECT_EQ(queued, (std::vector<std::string>{"6 -1: 552", "6 -1: 500+ 38", "6 -1: 552", "6 -1: 539=1 38"}));
}

} // namespace
