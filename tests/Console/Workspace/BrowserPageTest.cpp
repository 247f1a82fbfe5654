// The browser as the workspace's CIA home page: the marks of the display
// types the workspace opens, the console keys the workspace hands it, and
// the file choice the CIA gives the file commands.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"

namespace {

constexpr int BROWSER = 14;
constexpr int PATCH = 20;
constexpr int KEY_DELETE = 37;
constexpr int KEY_ENTER = 38;

class BrowserPage : public CiaWorkspaceFixture {
protected:
    void SetUp() override
    {
        CiaWorkspaceFixture::SetUp();
        if (IsSkipped())
            return;
        StartWith(1, {}, {{BROWSER, [this](const DisplayMakeArgsC& args) -> IDisplayC* {
                              BrowserHostC host;
                              host.commands = &queue;
                              host.countDisplays = [this](int type) { return workspace->CountDisplaysOfType(type); };
                              return new DisplayBrowserC(args.parent, std::move(host));
                          }}});
        ASSERT_NE(cia, nullptr);
        browser = dynamic_cast<DisplayBrowserC*>(cia->GetPage(BROWSER));
        ASSERT_NE(browser, nullptr);
    }

    BrowserHandle Find(const QString& text)
    {
        for (BrowserHandle h = 1; h < 2000; ++h) {
            if (browser->Tree().FindItem(h) != nullptr && browser->Tree().GetItemText(h) == text)
                return h;
        }
        return QBrowserControl::kNullHandle;
    }

    ChooserTestQueueC queue;
    DisplayBrowserC* browser = nullptr;
};

TEST_F(BrowserPage, MarksFollowTheDisplaysTheWorkspaceOpens)
{
    const BrowserHandle patch = Find("Patch");
    EXPECT_EQ(browser->Tree().GetItemColor(patch), QColor(Qt::transparent));
    IDisplayC* display = workspace->OpenDisplay(PATCH, true);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(browser->Tree().GetItemColor(patch), QColor(192, 192, 192));
}

TEST_F(BrowserPage, ConsoleKeysReachTheShownBrowser)
{
    cia->ShowDisplay(BROWSER, false, 0, false, false, QString(), 1, {}, {}, 1);
    ASSERT_TRUE(workspace->IsBrowserOpen());
    browser->Tree().SetCurrentItem(Find("Setup"));
    workspace->BrowserKey(KEY_ENTER);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k45 k48 k38"}));
    workspace->BrowserKey(KEY_DELETE);
    EXPECT_FALSE(browser->IsPromptPending());
}

TEST_F(BrowserPage, TheChoiceReachesTheFileCommandsRelativeToTheShowFolder)
{
    ContextWrapperC* context = ContextWrapperC::Existing();
    if (context == nullptr)
        GTEST_SKIP() << "no context wrapper";
    ShowArchiveDirC& archive = context->GetShowArchiveDir();
    const QString folder = archive.GetArchivePath();
    ASSERT_FALSE(folder.isEmpty());
    archive.SetBrowserPath(folder + "Tours\\Gala.zod");
    EXPECT_EQ(cia->GetChosenFile(), "Tours/Gala.zod");
    archive.SetBrowserPath(folder);
    EXPECT_EQ(cia->GetChosenFolder(), "");
    archive.SetBrowserPath(folder + "Tours\\");
    EXPECT_EQ(cia->GetChosenFolder(), "Tours");
    // A master's file is relative already.
    archive.SetBrowserPath("Tours/Gala.zod");
    EXPECT_EQ(cia->GetChosenFile(), "Tours/Gala.zod");
}

} // namespace
