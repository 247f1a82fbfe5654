// The lamp controls page: the commands of the selected channel's fixture
// type, twenty at a time, what a button queues, and the names never queued.

#include "tests/Console/Displays/Cia/AboutShowFixture.h"
#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Editors/DisplayLampControlsC.h"
#include "Console/Displays/Editors/LampControlButtonC.h"

#include <string>
#include <vector>

namespace {

// Each test gives a channel a fixture type with lamp commands, selects it and reads the page's
// buttons. What a button sends goes to the queue and what the page reports goes to logged, so both
// can be compared as text.
class LampControlsPageTest : public AboutShowTest {
protected:
    static constexpr const char* LAMP_KEY = "5B0C7C3E-2222-4A2B-9C3D-0123456789AB";

    void SetUp() override
    {
        AboutShowTest::SetUp();
        // The base may have skipped the test; the page is a widget and must not be built then.
        if (IsSkipped())
            return;
        page = std::make_unique<DisplayLampControlsC>(nullptr, &queue, [this](const QString& text) {
            logged.push_back(text.toStdString());
        });
    }

    // Links the whole chain the page follows: the description goes into the library under a key,
    // the channel's patch entry names that key as its fixture type, and the channel becomes the
    // selection. A second fixture in the same test needs its own key and channel, as the defaults
    // are taken by the first.
    void AddLampFixture(const std::vector<std::string>& commands, int channel = 7, const char* keyText = LAMP_KEY)
    {
        FixtureDescC fixture;
        fixture.SetManufacturer("Vek");
        fixture.SetModel("Wash 700");
        fixture.SetLampCommands(commands);
        const CUUID key = CUUID::CUUIDFromText(keyText);
        fixture.SetKey(&key);
        ASSERT_TRUE(showData.GetFixtureLibrary()->AddDesc(fixture));
        PatchDefC& entry = Patch(channel, 1, 10);
        entry.SetLabel("FOH");
        entry.SetFixtureType(key);
        Select(channel);
    }
    void Select(int channel)
    {
        // Cleared first, so that exactly one channel is selected. The page does not notice by
        // itself; a test has to refresh or show it.
        context.lastSelection.Clear();
        context.lastSelection.FindChannel(channel, true);
    }
    static std::vector<std::string> Numbered(int count)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
            names.push_back("Cmd_" + std::to_string(i));
        return names;
    }
    // Asks isHidden, not isVisible, so the answer depends on what the page did to each button and
    // not on whether the page itself is on screen.
    std::vector<QString> ShownTexts() const
    {
        std::vector<QString> texts;
        for (int i = 0; i < DisplayLampControlsC::BUTTON_COUNT; ++i) {
            if (!page->Button(i)->isHidden())
                texts.push_back(page->Button(i)->Text());
        }
        return texts;
    }
    static void Press(QWidget& button)
    {
        SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5));
    }

    // The page holds a pointer to the queue and a callback that writes to logged. Members are
    // destroyed in reverse order, so it must stay declared after both.
    ChooserTestQueueC queue;
    std::vector<std::string> logged;
    std::unique_ptr<DisplayLampControlsC> page;
};

TEST_F(LampControlsPageTest, TwentyCommandsShowNoMoreAndTwentyOnePageAndWrap)
{
    AddLampFixture(Numbered(20));
    Shown(*page);
    EXPECT_EQ(ShownTexts().size(), 20U);
    EXPECT_TRUE(page->MoreButton()->isHidden());
    EXPECT_EQ(page->Button(19)->Text(), "Cmd 20");
    // Button 6 is one place right and one place down from the first at (20, 48), with places of 78
    // by 48: x = 98, y = 96.
    EXPECT_EQ(page->Button(6)->geometry(), QRect(20 + 78, 48 + 48, 78, 48));

    AddLampFixture(Numbered(21), 8, "5B0C7C3E-3333-4A2B-9C3D-0123456789AB");
    page->DoRefresh();
    EXPECT_FALSE(page->MoreButton()->isHidden());
    // Four places right and four down from the first button: 20 + 4 * 78 = 332 and 48 + 4 * 48 =
    // 240.
    EXPECT_EQ(page->MoreButton()->geometry(), QRect(332, 240, 78, 48));
    Press(*page->MoreButton());
    // The second page starts at command 20, counted from 0, so only "Cmd 21" is left; the next
    // press wraps to the full first page.
    EXPECT_EQ(ShownTexts(), std::vector<QString>{"Cmd 21"});
    Press(*page->MoreButton());
    EXPECT_EQ(ShownTexts().size(), 20U);
    EXPECT_EQ(page->Button(0)->Text(), "Cmd 1");
    // Showing the page again starts at the first command.
    Press(*page->MoreButton());
    page->hide();
    page->show();
    EXPECT_EQ(page->FirstCommand(), 0);
}

TEST_F(LampControlsPageTest, AButtonShowsBlanksAndQueuesLampControlTheNameAndEnter)
{
    AddLampFixture({"Lamp_On", "Douse"});
    Shown(*page);
    EXPECT_EQ(page->Button(0)->Text(), "Lamp On");
    EXPECT_EQ(page->Texts().m_Channel, "7");
    EXPECT_EQ(page->Texts().m_Label, "FOH");
    EXPECT_EQ(page->Texts().m_FixtureType, "Vek Wash 700");
    Press(*page->Button(0));
    // The blank is only for display: the queued text keeps the underscore, so the name stays one
    // keyword. Press and release together queue a single list.
    EXPECT_EQ(queue.queued, std::vector<std::string>{"k234 \"Lamp_On\" k38"});
    // An empty button queues nothing.
    queue.queued.clear();
    // With two commands button 5 is hidden, but events sent straight to it still arrive, so it
    // must hold no commands from earlier.
    Press(*page->Button(5));
    EXPECT_TRUE(queue.queued.empty());
}

TEST_F(LampControlsPageTest, NamesThatAreNotOneKeywordAreHiddenAndLoggedOnce)
{
    // Three of the five are refused: one for its blank, one for its semicolon and one for its 81
    // characters.
    AddLampFixture({"Lamp_On", "Lamp Off", "Reset;Clear", std::string(81, 'x'), "Home"});
    Shown(*page);
    EXPECT_EQ(ShownTexts(), (std::vector<QString>{"Lamp On", "Home"}));
    // A refused name keeps its place: button 1 stays hidden and empty, and "Home" does not move up
    // into it.
    EXPECT_TRUE(page->Button(1)->Commands().IsEmpty());
    page->DoRefresh();
    // One message covers the refused names, and the second refresh, with the same fixture, does
    // not repeat it.
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_NE(logged[0].find("Lamp Off"), std::string::npos);
}

TEST_F(LampControlsPageTest, AChannelWithoutPatchHidesEveryButtonAndHiddenPagesDoNotFollow)
{
    AddLampFixture({"Lamp_On"});
    Shown(*page);
    EXPECT_EQ(ShownTexts().size(), 1U);
    // Channel 12 has no patch entry. The page still names the channel, but the fixture type and
    // the buttons of channel 7 must be gone.
    Select(12);
    page->DoRefresh();
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(page->Texts().m_Channel, "12");
    EXPECT_TRUE(page->Texts().m_FixtureType.isEmpty());

    page->hide();
    Select(7);
    // A hidden page ignores the refresh and keeps the texts of channel 12; showing it catches up
    // with the selection without another DoRefresh.
    page->DoRefresh();
    EXPECT_EQ(page->Texts().m_Channel, "12");
    page->show();
    EXPECT_EQ(page->Texts().m_Channel, "7");
    EXPECT_EQ(page->GetDisplayType(), 83);
}

TEST_F(LampControlsPageTest, Gallery)
{
    // Seven commands leave most of the twenty places unused, so the picture shows a partly filled
    // page.
    AddLampFixture({"Lamp_On", "Lamp_Off", "Reset", "Calibrate", "Home_All", "Test_Fixture", "Douse"});
    Shown(*page);
    SaveGalleryShot(*page, "editors_lamp_controls.png");
}

} // namespace
