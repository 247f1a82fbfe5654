// The start-up's monitor configuration: one area per monitor with the
// CIA's band left free, and the two first displays once their classes
// exist.

#include "tests/Console/Workspace/FakeDisplayWidgetC.h"
#include "tests/Console/Workspace/WorkspaceFixture.h"

#include "Console/Workspace/CiaLayout.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"
#include "Platform/Desktop/MonitorList.h"

namespace {

class MonitorConfiguration : public WorkspaceFixture {
protected:
    void UseTwoMonitors()
    {
        MonitorList list({{QRect(0, 0, 800, 600), true}, {QRect(800, 0, 640, 480), false}});
        monitors = list.Monitors();
    }

    // Registers a fake display of the type (null when failing).
    void RegisterDisplay(int type, bool failing = false)
    {
        workspace->GetDisplayFactory().RegisterMaker(type, [type, failing](const DisplayMakeArgsC& args) -> IDisplayC* {
            return failing ? nullptr : new FakeDisplayWidgetC(type, args.parent);
        });
    }
};

TEST_F(MonitorConfiguration, OneAreaPerMonitorPrimaryFirstWithTheCiaBandFree)
{
    UseTwoMonitors();
    Start();
    ASSERT_TRUE(workspace->LoadMonitorConfiguration()) << "no display class registered: nothing to open";

    ASSERT_EQ(workspace->GetAreas().size(), 2U);
    WorkspaceAreaC* primary = workspace->GetOwnArea(0);
    WorkspaceAreaC* other = workspace->GetOwnArea(1);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(workspace->GetAreas()[0], primary);
    EXPECT_TRUE(primary->IsPrimary());
    EXPECT_FALSE(other->IsPrimary());
    EXPECT_EQ(primary->GetMonitorNumber(), 1);
    EXPECT_EQ(other->GetMonitorNumber(), 2);
    EXPECT_EQ(workspace->GetActiveArea(), primary);
    EXPECT_EQ(primary->windowTitle().toStdString(), "Qel Console");
    EXPECT_EQ(other->windowTitle().toStdString(), "Vek : 2");
    EXPECT_EQ(primary->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(other->geometry(), QRect(800, 0, 640, 480));
    EXPECT_TRUE(primary->isVisible());
    EXPECT_TRUE(other->isVisible());
    // The displays sit above the CIA's open height; the second monitor is
    // the slider monitor, whose bottom 36 rows hold the fader status row.
    EXPECT_EQ(primary->GetTabControl()->geometry(), QRect(0, 0, 800, 600 - CIA_HEIGHT_LARGE));
    EXPECT_EQ(other->GetTabControl()->geometry(), QRect(0, 0, 640, 480 - 36));
    EXPECT_TRUE(primary->GetPages().empty());
    EXPECT_TRUE(other->GetPages().empty());

    workspace->Teardown();
    EXPECT_EQ(workspace->GetOwnArea(0), nullptr) << "the windows go with the teardown";
}

TEST_F(MonitorConfiguration, RegisteredChannelAndPlaybackStatusDisplaysOpenAsFixedTabs)
{
    UseTwoMonitors();
    Start();
    RegisterDisplay(DisplayFactoryC::TYPE_CHANNEL);
    RegisterDisplay(DisplayFactoryC::TYPE_PLAYBACK_STATUS);
    ASSERT_TRUE(workspace->LoadMonitorConfiguration());

    EXPECT_EQ(workspace->CountDisplaysOfType(DisplayFactoryC::TYPE_CHANNEL), 1);
    EXPECT_EQ(workspace->CountDisplaysOfType(DisplayFactoryC::TYPE_PLAYBACK_STATUS), 1);
    // With two monitors new displays go to the second one's area.
    EXPECT_TRUE(workspace->GetOwnArea(0)->GetPages().empty());
    const std::vector<IDisplayC*> pages = workspace->GetOwnArea(1)->GetPages();
    ASSERT_EQ(pages.size(), 2U);
    EXPECT_EQ(pages[0]->GetDisplayType(), DisplayFactoryC::TYPE_CHANNEL);
    EXPECT_EQ(pages[1]->GetDisplayType(), DisplayFactoryC::TYPE_PLAYBACK_STATUS);
    EXPECT_FALSE(pages[0]->IsClosable());
    EXPECT_FALSE(pages[1]->IsClosable());
}

TEST_F(MonitorConfiguration, ADisplayThatCannotBeOpenedFailsTheStart)
{
    UseTwoMonitors();
    Start();
    RegisterDisplay(DisplayFactoryC::TYPE_CHANNEL);
    RegisterDisplay(DisplayFactoryC::TYPE_PLAYBACK_STATUS, true);
    EXPECT_FALSE(workspace->LoadMonitorConfiguration());
}

} // namespace
