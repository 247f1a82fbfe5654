// Two workspace areas of one size side by side, grouped and expanded: the
// live channel display in the first area continues on the expand display
// of the second, written to the build tree's gallery
// (gallery/area_group_continued.png) for the developer to look at.

#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"

#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/IAreaGroupHostC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"

namespace {

// Builds two equal areas on one widget, puts a live channel display in the first and lets an
// AreaGroupC expand over both. The group asks the host for the display in the second area, takes
// the channel display as master and, on SyncGroup, sets the linked top row from the master's.
// Events are processed between these steps so that the row counts come from widgets already laid
// out. The finished widget is then saved as a picture.
constexpr int AREA_WIDTH = 640;
constexpr int AREA_HEIGHT = 420;

class GalleryGroupHostC : public IAreaGroupHostC {
public:
    IWorkspaceAreaC* GetActiveArea() const override { return nullptr; }
    IDisplayC* CreateLinkedDisplay(IWorkspaceAreaC* area) override
    {
        // The test casts the group's second display to this type, so the host must create exactly
        // this one.
        return new DisplayExpandC(area->GetWindow(), true);
    }
    void RegisterDisplay(IDisplayC*) override {}
    void UnregisterDisplay(IDisplayC*) override {}
    bool ShowDisplayByNumber(int) override { return true; }
    void QueueResetKey() override {}
    void QueueText(const QString&) override {}
    GroupCurrentObjectC CurrentObject() const override { return {}; }
    bool IsAddressState() const override { return false; }
    int LastAddress() const override { return -1; }
    int ParameterKind(int) const override { return 0; }
};

class AreaGroupGallery : public ChannelArrayTest {
protected:
    void SetUp() override
    {
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye";
        ChannelArrayTest::SetUp();
    }
};

TEST_F(AreaGroupGallery, AChannelDisplayContinuedOnTheFurtherArea)
{
    show.channels = 240;
    // Every third channel gets a level that varies with its number: channel 1 gets 7, channel 16
    // gets 112 % 100 = 12.
    for (int channel = 1; channel <= 240; channel += 3)
        context.Live(channel, 1, (channel * 7) % 100);

    // Declared before the areas so that it is destroyed after them. The other way round, the
    // parent widget would delete children that the unique_ptrs still own.
    QWidget screen;
    screen.resize(2 * AREA_WIDTH, AREA_HEIGHT);
    std::vector<std::unique_ptr<WorkspaceAreaC>> areas;
    for (int i = 0; i < 2; ++i) {
        areas.push_back(std::make_unique<WorkspaceAreaC>(i, i == 0, WorkspaceAreaServicesC{}));
        WorkspaceAreaC& area = *areas.back();
        area.setParent(&screen);
        area.setGeometry(i * AREA_WIDTH, 0, AREA_WIDTH, AREA_HEIGHT);
        area.ShowTabs(QRect(0, 0, AREA_WIDTH, AREA_HEIGHT));
    }
    auto* channels = new DisplayChannelC(areas[0]->GetTabControl(), true);
    channels->setWindowTitle(QStringLiteral("1. Live"));
    areas[0]->AddDisplay(channels);
    QTabControl* tabs = areas[0]->GetTabControl();
    tabs->SetTabValue(tabs->AddTab(0, QStringLiteral("1. Live"), channels), 1);
    screen.show();
    QCoreApplication::processEvents();

    GalleryGroupHostC host;
    AreaGroupC group(host);
    group.AddArea(areas[0].get());
    group.AddArea(areas[1].get());
    // Expanding needs both areas in the group; it is this call that adds the linked display at
    // index 1.
    group.SetExpanded(true, false);
    ASSERT_EQ(group.GetDisplays().size(), 2U);
    group.SetMaster(channels);
    ASSERT_EQ(group.GetLinkKind(), DisplayChannelC::KIND_LIVE_CHANNEL);
    auto* linked = dynamic_cast<DisplayExpandC*>(group.GetDisplays()[1]);
    ASSERT_NE(linked, nullptr);
    QCoreApplication::processEvents();
    group.SyncGroup({false, false, false, false, true, true, true, true});
    EXPECT_EQ(linked->GetTopRow(), channels->GetTopRow() + channels->GetVisibleVertCount())
        << "the expand display starts where the channel display ends";
    // With no visible rows the check above would pass with both displays on the same row.
    EXPECT_GT(channels->GetVisibleVertCount(), 0);
    SaveGalleryShot(screen, QStringLiteral("area_group_continued.png"));
}

} // namespace
