// The cue defaults panel: its captions, the commands its buttons queue,
// and its times, refreshed while visible and once each time it is shown.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"

#include "Console/Displays/Base/CIACueDefaultsC.h"
#include "Console/Displays/Base/CIASelectionControlC.h"
#include "ShowDataObjects/Core/PartTimingC.h"

namespace {

class CIACueDefaultsTest : public DisplayServicesTest {
protected:
    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        if (IsSkipped())
            return;
        context.show = &showData;
        services.context = &context;
        for (int slot = 1; slot <= 5; ++slot)
            showData.settings.GetDefaultCueTime().SetSlot(slot * 1000, -1, slot, false);
        panel = std::make_unique<CIACueDefaultsC>(nullptr);
        panel->resize(220, 289);
    }
    void TearDown() override
    {
        panel.reset();
        DisplayServicesTest::TearDown();
    }
    // Enough notifier passes for an observer of divider 1.
    void Dispatch()
    {
        notifier.DispatchNotifications();
        notifier.DispatchNotifications();
    }
    std::vector<std::string> Times() const
    {
        std::vector<std::string> times;
        times.reserve(CIACueDefaultsC::BUTTON_COUNT);
        for (int i = 0; i < CIACueDefaultsC::BUTTON_COUNT; ++i)
            times.push_back(panel->Button(i)->GetText().toStdString());
        return times;
    }

    ShowUnderTestC showData;
    FakeDisplayContextC context;
    std::unique_ptr<CIACueDefaultsC> panel;
};

TEST_F(CIACueDefaultsTest, ButtonsQueueCueAndTheirTimeKey)
{
    EXPECT_EQ(panel->Button(0)->GetSubText().toStdString(), "Intensity Up");
    EXPECT_EQ(panel->Button(5)->GetSubText().toStdString(), "Multi-part Cue Default");
    EXPECT_EQ(panel->Button(2)->geometry(), QRect(50, 96, 160, 48));
    for (int i = 0; i < CIACueDefaultsC::BUTTON_COUNT; ++i)
        Q_EMIT panel->Button(i)->pressed();
    std::vector<std::string> expected;
    for (int key = 507; key <= 511; ++key) {
        expected.push_back("reset");
        expected.push_back("kind 6: 26 " + std::to_string(key) + "=1");
    }
    EXPECT_EQ(context.queued, expected);
}

TEST_F(CIACueDefaultsTest, TimesRefreshWhileVisibleAndWhenShown)
{
    // Hidden: a settings change leaves the buttons alone.
    notifier.Notify(CIACueDefaultsC::KIND_SETTINGS);
    Dispatch();
    EXPECT_EQ(Times(), std::vector<std::string>(6, ""));
    // Showing refreshes them on the next pass, without a change.
    panel->show();
    Dispatch();
    EXPECT_EQ(Times(), (std::vector<std::string>{"1", "2", "3", "4", "5", ""}));
    // Visible: a change is followed.
    showData.settings.GetDefaultCueTime().SetSlot(7500, -1, 1, false);
    notifier.Notify(CIACueDefaultsC::KIND_SETTINGS);
    Dispatch();
    EXPECT_EQ(Times().front(), "7.5");
}

} // namespace
