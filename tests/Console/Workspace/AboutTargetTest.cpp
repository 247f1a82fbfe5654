// The CIA manager hands a fader's About target to the About container when
// it is the shown page, and to no other page.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Displays/Cia/DisplayCIAAboutC.h"

namespace {

class AboutTarget : public CiaWorkspaceFixture {
protected:
    static constexpr int ABOUT_TYPE = 65;
    static constexpr int BROWSER_TYPE = 14;

    void SetUp() override
    {
        std::vector<MonitorList::ScreenC> screens{{QRect(0, 0, WIDTH, HEIGHT), true}};
        monitors = MonitorList(screens).Monitors();
        adjust = [this](WorkspaceServicesC& services) {
            services.contextMode = [this] { return mode; };
            services.ciaClock = [this] { return now; };
            services.later = [this](std::function<void()> call) { later.push_back(std::move(call)); };
        };
        Start();
        DisplayFactoryC& factory = workspace->GetDisplayFactory();
        factory.RegisterMaker(ABOUT_TYPE, [](const DisplayMakeArgsC& args) -> IDisplayC* {
            return new DisplayCIAAboutC(args.parent);
        });
        StandInDisplayC::RegisterMissing(factory);
        ASSERT_TRUE(workspace->LoadMonitorConfiguration());
        cia = workspace->GetCIAManager();
    }
    DisplayCIAAboutC* About() { return dynamic_cast<DisplayCIAAboutC*>(cia->GetPage(ABOUT_TYPE)); }
};

TEST_F(AboutTarget, FaderTargetsReachTheShownContainer)
{
    cia->ShowDisplay(ABOUT_TYPE);
    ASSERT_EQ(cia->GetCurrentDisplayType(), ABOUT_TYPE);
    ASSERT_NE(About(), nullptr);
    cia->SetAboutTarget(DisplayCIAAboutC::PAGE_SUBMASTER, 3);
    EXPECT_EQ(About()->GetCurrentPage(), DisplayCIAAboutC::PAGE_SUBMASTER);
    EXPECT_EQ(About()->SubPage().GetKind(), DisplayCIASubAboutC::KIND_SUBMASTER);
    EXPECT_EQ(About()->SubPage().GetFaderNumber(), 3);

    cia->ShowDisplay(BROWSER_TYPE);
    cia->SetAboutTarget(DisplayCIAAboutC::PAGE_PLAYBACK, 2);
    EXPECT_EQ(About()->GetCurrentPage(), DisplayCIAAboutC::PAGE_SUBMASTER);
}

} // namespace
