// The CIA's key help page: scrolling limits, Close and its return request,
// the Close button's place and what a key without help paints.

#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Cia/DisplayCIAKeyHelpC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/KeyHelpManager.h"

#include <QImage>

namespace {

constexpr int KEY_GO = 62;          // has help
constexpr int KEY_WITHOUT_HELP = 100;

class KeyHelpPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        manager = KeyHelpManager::Instance();
        manager->m_ScrollOffset = 0;
        manager->m_AtEnd = false;
        DisplayCIAKeyHelpC::HostC host;
        host.helpModeOff = [this] { ++helpOff; };
        host.showHome = [this] { ++homes; };
        host.show = [this](const CIARequestC& request) { shown.push_back(request); };
        page = std::make_unique<DisplayCIAKeyHelpC>(nullptr, std::move(host), manager);
        page->resize(600, 289);
    }

    void TearDown() override
    {
        if (manager != nullptr) {
            manager->m_ScrollOffset = 0;
            manager->m_AtEnd = false;
        }
    }

    // Points the manager at the key and paints the page once.
    void ShowKey(int key)
    {
        manager->m_CurrentKey = key;
        KeyHelpEntryC entry;
        manager->GetEntry(entry);
        page->show();
        QCoreApplication::processEvents();
        page->grab();
    }

    KeyHelpManager* manager = nullptr;
    int helpOff = 0;
    int homes = 0;
    std::vector<CIARequestC> shown;
    std::unique_ptr<DisplayCIAKeyHelpC> page;
};

TEST_F(KeyHelpPageTest, PagingStopsAtTheTopAndAtTheEnd)
{
    // A short page, so that the text runs past its end.
    page->resize(600, 150);
    ShowKey(KEY_GO);
    ASSERT_TRUE(manager->m_HasHelp);
    EXPECT_GT(page->LinesPerPage(), 0);
    // At the top PageUp does nothing.
    page->HandleKey(Qt::Key_PageUp);
    EXPECT_EQ(manager->m_ScrollOffset, 0);
    // Scroll down until the end shows; PageDown then does nothing.
    for (int i = 0; i < 200 && !manager->m_AtEnd; ++i)
        page->HandleKey(Qt::Key_Down);
    ASSERT_TRUE(manager->m_AtEnd);
    const int end = manager->m_ScrollOffset;
    page->HandleKey(Qt::Key_PageDown);
    EXPECT_EQ(manager->m_ScrollOffset, end);
    // Every scroll asks the CIA to keep the key help page.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().type, DisplayCIAKeyHelpC::TYPE);
    EXPECT_TRUE(shown.back().force);
    SaveGalleryShot(*page, "cia_key_help.png");
}

TEST_F(KeyHelpPageTest, CloseReturnsToTheRequestOrTheHomePage)
{
    ShowKey(KEY_GO);
    manager->m_ScrollOffset = 2;
    page->DoClose();
    EXPECT_EQ(homes, 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(helpOff, 1);
    EXPECT_EQ(manager->m_ScrollOffset, 0);

    CIARequestC patch;
    patch.type = 0x32;
    patch.argument = 7;
    patch.text = "x";
    page->SetReturnRequest(patch);
    page->CloseButton()->show();
    SendMouse(*page->CloseButton(), QEvent::MouseButtonPress, QPoint(5, 5));
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].type, 0x32);
    EXPECT_EQ(shown[0].argument, 7);
    EXPECT_EQ(page->ReturnRequest().type, CIARequestC::NONE);

    // Opened while already shown: the request names the page itself and
    // clears the stored one.
    page->SetReturnRequest(patch);
    CIARequestC self;
    self.type = DisplayCIAKeyHelpC::TYPE;
    page->SetReturnRequest(self);
    EXPECT_EQ(page->ReturnRequest().type, CIARequestC::NONE);
}

TEST_F(KeyHelpPageTest, CloseFollowsTheRightEdgeAndAKeyWithoutHelpPaintsOnlyClose)
{
    ShowKey(KEY_WITHOUT_HELP);
    EXPECT_FALSE(manager->m_HasHelp);
    EXPECT_TRUE(page->CloseButton()->isVisible());
    EXPECT_EQ(page->CloseButton()->geometry(), QRect(500, 15, 70, 25));
    page->resize(900, 289);
    page->grab();
    EXPECT_EQ(page->CloseButton()->geometry(), QRect(800, 15, 70, 25));
    EXPECT_EQ(page->DashesDrawn(), 0);
    // Nothing but the Close button is drawn: the text area stays background.
    const QImage shot = page->grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 150), shot.pixelColor(200, 200));
}

} // namespace
