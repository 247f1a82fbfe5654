// The About container: the page it picks from the last command's target or
// the selection, ShowAboutFor's table, catching up when shown, and sizing.

#include "tests/Console/Displays/Base/DisplayFakes.h"
#include "tests/Console/Displays/Cia/AboutFakes.h"

#include "Console/Displays/Cia/DisplayCIAAboutC.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the real container over plain test data. A test changes the data, lets Follow() announce
// the change and run the dispatch passes, then asks OnlyShown() which page came up.
class AboutContainerTest : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        // A skip in the base returns only from the base's SetUp(), so without this check the
        // container would be built on services that are not ready.
        if (IsSkipped())
            return;
        about = std::make_unique<DisplayCIAAboutC>(nullptr, &data);
        about->resize(500, 289);
        about->show();
        // Lets the first refresh happen here, so that tests start from a settled page.
        Dispatch();
    }
    void TearDown() override
    {
        // Destroyed by hand because members outlive TearDown(), and the container must go while
        // the base's services still stand.
        about.reset();
        DisplayServicesTest::TearDown();
    }
    // Enough passes for an observer of divider 4 to refresh once.
    void Dispatch()
    {
        for (int pass = 0; pass < 4; ++pass)
            notifier.DispatchNotifications();
    }
    // A command-line change, then the passes.
    void Follow()
    {
        notifier.Notify(DisplayCIAAboutC::KIND_COMMAND_LINE);
        Dispatch();
    }
    // Exactly the page of the code is visible.
    bool OnlyShown(int code)
    {
        // Every page is compared with this one, so a second visible page fails the check just as a
        // hidden target does.
        DisplayC* shown = about->Page(code);
        // The casts give the pages, which are of different classes, the one pointer type a braced
        // list needs.
        for (DisplayC* page : {static_cast<DisplayC*>(&about->ChannelPage()), static_cast<DisplayC*>(&about->SystemPage()),
                               static_cast<DisplayC*>(&about->CuePage()), static_cast<DisplayC*>(&about->PalettePage()),
                               static_cast<DisplayC*>(&about->PresetPage()), static_cast<DisplayC*>(&about->SubPage()),
                               static_cast<DisplayC*>(&about->MacroPage()), static_cast<DisplayC*>(&about->EffectPage()),
                               static_cast<DisplayC*>(&about->FixturePage()),
                               static_cast<DisplayC*>(&about->ShowPageWidget())})
            if (page->isVisible() != (page == shown))
                return false;
        return about->GetCurrentPage() == code;
    }

    // Declared before the container, which reads it through a pointer, so it is destroyed after
    // it.
    FakeAboutDataC data;
    std::unique_ptr<DisplayCIAAboutC> about;
};

TEST_F(AboutContainerTest, StartsOnTheSystemPageWithItsTypeIds)
{
    EXPECT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_SYSTEM));
    EXPECT_EQ(about->GetDisplayType(), 65);
    EXPECT_EQ(about->ShowPageWidget().GetDisplayType(), 67);
    EXPECT_EQ(about->MacroPage().GetDisplayType(), 70);
    EXPECT_EQ(about->SubPage().GetDisplayType(), 69);
    EXPECT_EQ(about->SystemPage().GetDisplayType(), 48);
}

TEST_F(AboutContainerTest, CompletedTargetsPickTheirPage)
{
    struct CaseC {
        int type;
        double number;
        double list;
        int page;
        int paletteKind; // -1: not a palette
    };
    // For type 3 the list picks the page: lists 1 to 4 give pages 5 to 8 with kinds 2, 3, 1 and 4,
    // while list 5 has no page and ends on page 0, as does type 13. For type 24 the number is an
    // output address, 17.
    const CaseC cases[] = {
        {1, 50000, 1, 4, -1},  {3, 10000, 1, 5, 2},  {3, 10000, 2, 6, 3}, {3, 10000, 3, 7, 1},
        {3, 10000, 4, 8, 4},   {3, 10000, 5, 0, -1}, {4, 30000, 2, 9, 0}, {10, 70000, 1, 13, -1},
        {24, 17, 1, 2, -1},    {13, 3, 1, 0, -1},
    };
    for (const CaseC& item : cases) {
        SCOPED_TRACE(testing::Message() << "type " << item.type << " list " << item.list);
        // Each row starts from the System page, so a page left by the row before cannot pass for
        // this row's result.
        about->ShowPage(DisplayCIAAboutC::PAGE_SYSTEM, true);
        data.Complete(item.type, item.number, item.list);
        Follow();
        EXPECT_TRUE(OnlyShown(item.page));
        if (item.page == 4) {
            EXPECT_EQ(about->CuePage().GetTarget(), TObjectId(item.number, item.list, -1.0));
        }
        // Page 9 has a kind as well, but it belongs to the preset page and is checked in the next
        // block.
        if (item.paletteKind >= 0 && item.page != 9) {
            EXPECT_EQ(about->PalettePage().GetKind(), item.paletteKind);
            EXPECT_EQ(about->PalettePage().GetTarget(), TObjectId(item.number, item.list, -1.0));
        }
        if (item.page == 9) {
            EXPECT_EQ(about->PresetPage().GetKind(), 0);
            EXPECT_EQ(about->PresetPage().GetTarget(), TObjectId(item.number, item.list, -1.0));
        }
        if (item.page == 13) {
            EXPECT_EQ(about->EffectPage().GetEffectNumber(), item.number);
        }
        if (item.page == 2) {
            EXPECT_EQ(about->FixturePage().GetAddress(), 17);
        }
    }
}

TEST_F(AboutContainerTest, NoTargetFollowsTheSelectionAndIncompleteCommandsKeepThePage)
{
    // Complete but without a target type, so the choice falls to the selection: channel 12 first,
    // then -1 for no channel.
    data.command.complete = true;
    data.selectionChannel = 12;
    Follow();
    EXPECT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_CHANNEL));
    data.selectionChannel = -1;
    Follow();
    EXPECT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_SYSTEM));

    data.Complete(1, 50000, 1);
    Follow();
    ASSERT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_CUE));
    // The fresh command gets a palette target but is not marked complete, so the cue page has to
    // stay.
    data.command = AboutCommandC{};
    data.command.targetType = 3;
    data.command.target = TObjectId(10000, 1, -1.0);
    Follow();
    EXPECT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_CUE));
}

TEST_F(AboutContainerTest, ShowAboutForPointsThePageAndForcesIt)
{
    about->ShowAboutFor(9, 30000, 2);
    EXPECT_TRUE(OnlyShown(9));
    EXPECT_EQ(about->PresetPage().GetKind(), 0);
    EXPECT_EQ(about->PresetPage().GetTarget(), TObjectId(30000, 2, -1.0));

    about->ShowAboutFor(11, 3, -1);
    EXPECT_TRUE(OnlyShown(11));
    // Codes 10 and 11 both lead to the sub page. The kind tells them apart, while the fader number
    // 3 is passed the same way.
    EXPECT_EQ(about->SubPage().GetKind(), DisplayCIASubAboutC::KIND_PLAYBACK);
    EXPECT_EQ(about->SubPage().GetFaderNumber(), 3);
    about->ShowAboutFor(10, 3, -1);
    EXPECT_TRUE(OnlyShown(10));
    EXPECT_EQ(about->SubPage().GetKind(), DisplayCIASubAboutC::KIND_SUBMASTER);

    // These codes have no entry in the table of ShowAboutFor(), though some of them name real
    // pages. The cue page is brought up before each, so the System page has to be chosen anew.
    for (int code : {14, 3, 1, -1, 15}) {
        SCOPED_TRACE(code);
        about->ShowAboutFor(4, 50000, 1);
        about->ShowAboutFor(code, 1, 1);
        EXPECT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_SYSTEM));
    }

    // Forced: a page hidden behind the container's back comes back.
    about->SubPage().hide();
    about->ShowAboutFor(10, 3, -1);
    EXPECT_TRUE(about->SubPage().isVisible());
}

TEST_F(AboutContainerTest, AHiddenContainerCatchesUpWhenShown)
{
    about->hide();
    data.Complete(1, 50000, 1);
    Follow();
    // Only the code is compared, because no page counts as visible while its container is hidden.
    EXPECT_TRUE(about->GetCurrentPage() == DisplayCIAAboutC::PAGE_SYSTEM);
    about->show();
    Dispatch(); // no data change
    EXPECT_TRUE(OnlyShown(DisplayCIAAboutC::PAGE_CUE));
}

TEST_F(AboutContainerTest, ResizeSizesAllTenPages)
{
    about->resize(640, 325);
    // Codes that share a page are named once: 5 stands for the palette page's 5 to 8, and 10 for
    // the sub page that 11 also uses.
    for (int code : {0, 1, 2, 3, 4, 5, 9, 10, 13, 14})
        EXPECT_EQ(about->Page(code)->geometry(), QRect(0, 0, 640, 325)) << code;
}

} // namespace
