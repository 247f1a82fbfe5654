// The CIA manager hands a fader's About target to the About container when
// it is the shown page, and to no other page.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Displays/Cia/DisplayCIAAboutC.h"

namespace {

// Registers a maker for the About page, so the manager can build it without the other pages. Each
// target is set through the manager and read back from the page that About() looks up by type.
// ShowDisplay must come first, since only the current page takes a target.
class AboutTarget : public CiaWorkspaceFixture {
protected:
    static constexpr int ABOUT_TYPE = 65;
    static constexpr int BROWSER_TYPE = 14;

    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so it must be tested again
        // before starting a workspace.
        if (IsSkipped())
            return;
        StartWith(1, {}, {{ABOUT_TYPE, [](const DisplayMakeArgsC& args) -> IDisplayC* {
                               return new DisplayCIAAboutC(args.parent);
                           }}});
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
    // The page behind the browser is still found by type and must keep its submaster target.
    cia->SetAboutTarget(DisplayCIAAboutC::PAGE_PLAYBACK, 2);
    EXPECT_EQ(About()->GetCurrentPage(), DisplayCIAAboutC::PAGE_SUBMASTER);
}

} // namespace
