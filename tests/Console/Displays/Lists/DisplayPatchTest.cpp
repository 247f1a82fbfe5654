// The patch display: its label band over the flexi steps, the switch
// between rows by channel and by address (the keys it queues in the patch
// contexts, directly elsewhere), and pictures of its three views in both
// row orders.

#include "tests/Console/Displays/Grids/GridPatchFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Lists/DisplayPatchC.h"

#include <memory>

namespace {

class DisplayPatchTest : public GridPatchTest {
protected:
    // The display has to go before the base fixture is torn down. Left to the member's destructor
    // it would outlive GridPatchTest::TearDown.
    void TearDown() override
    {
        display.reset();
        GridPatchTest::TearDown();
    }
    // Set patchContext.kind and the patch before calling this where the test depends on them from
    // the start. Pending events are handled after show(), and whatever was queued up to then is
    // dropped, so a test sees the commands of its own calls. The reference is valid until the next
    // call or TearDown.
    DisplayPatchC& MakeDisplay(int width = 900, int height = 420)
    {
        display = std::make_unique<DisplayPatchC>(nullptr);
        display->resize(width, height);
        display->show();
        QCoreApplication::processEvents();
        patchContext.queued.clear();
        return *display;
    }

    std::unique_ptr<DisplayPatchC> display;
};

TEST_F(DisplayPatchTest, NextFormatStepsTheFlexiModeAndLabel)
{
    patchContext.kind = GridPatchC::ORDER_CHANNEL;
    MakeDisplay();
    // By channel the steps run 6, 4, 0 from the starting mode 0, and the label is blank again at
    // 0.
    const std::vector<std::pair<int, const char*>> byChannel = {
        {6, "Patched Channels"}, {4, "Selected Channels"}, {0, ""}};
    EXPECT_EQ(display->GetLabel(), QString());
    for (const auto& [mode, label] : byChannel) {
        display->NextFormat();
        EXPECT_EQ(display->GetGrid().m_FlexiMode, mode);
        EXPECT_EQ(display->GetLabel(), QString::fromLatin1(label)) << mode;
    }

    // Under the address context a toggle asks for rows by channel, so it cannot be used to get
    // into the address view. The kind is set to -1 for one direct toggle and then put back for the
    // steps below.
    patchContext.kind = GridPatchC::ORDER_ADDRESS;
    display->ToggleViewMode(); // leaves the address view as it was (false)
    patchContext.kind = -1;
    display->ToggleViewMode(); // now rows by address, directly
    ASSERT_TRUE(display->IsAddressView());
    patchContext.kind = GridPatchC::ORDER_ADDRESS;
    // By address there are just two steps, so the third call comes round to 7 again.
    for (int mode : {7, 0, 7}) {
        display->NextFormat();
        EXPECT_EQ(display->GetGrid().m_FlexiMode, mode);
        EXPECT_EQ(display->GetLabel(), mode == 7 ? QStringLiteral("Patched Addresses") : QString());
    }
}

TEST_F(DisplayPatchTest, ToggleViewModeQueuesTheAddressCommand)
{
    patchContext.kind = GridPatchC::ORDER_CHANNEL;
    MakeDisplay();
    display->ToggleViewMode();
    EXPECT_TRUE(display->IsAddressView());
    // The vector is compared whole, so the reset has to come first and nothing else may be queued.
    EXPECT_EQ(patchContext.queued, (std::vector<std::string>{"reset", "kind 6: 45 473 38"}));

    ASSERT_NE(Patch(12, "dimmer", 5, 8), nullptr);
    patchContext.selection.FindChannel(12, true);
    patchContext.queued.clear();
    // The view already shows addresses, yet the same address command is queued again: the
    // context's kind decides the direction, not the view's own flag. With channel 12 selected, its
    // address range is appended, visible as the 5 and the 8 in the tail "473 5 29 8 38".
    display->ToggleViewMode();
    EXPECT_EQ(patchContext.queued, (std::vector<std::string>{"reset", "kind 6: 45 473 38 473 5 29 8 38"}));
}

TEST_F(DisplayPatchTest, ToggleViewModeByAddressQueuesTheChannel)
{
    ASSERT_NE(Patch(12, "dimmer", 5, 8), nullptr);
    patchContext.kind = GridPatchC::ORDER_ADDRESS;
    // Address 6 lies inside the range 5 to 8 patched to channel 12, so the toggle has to find that
    // channel and queue 12 rather than 6.
    patchContext.addresses = {6};
    MakeDisplay();
    // Starts from the patched addresses so that the switch has a mode to translate: 7 by address
    // becomes 6 by channel.
    display->GetGrid().m_FlexiMode = 7;
    display->ToggleViewMode();
    EXPECT_FALSE(display->IsAddressView());
    EXPECT_EQ(display->GetGrid().m_FlexiMode, 6);
    EXPECT_EQ(patchContext.queued, (std::vector<std::string>{"reset", "kind 6: 45 433 38 12 38"}));
}

TEST_F(DisplayPatchTest, OutsideThePatchContextsItSwitchesDirectly)
{
    // A kind that is neither row order, so the display changes its own grid and queues nothing.
    // The filter goes along with the rows: patched stays patched, as 6 turns into 7 and back.
    patchContext.kind = 6;
    MakeDisplay();
    display->SetFlexiMode(6);
    display->ToggleViewMode();
    EXPECT_TRUE(display->IsAddressView());
    EXPECT_EQ(display->GetGrid().m_FlexiMode, 7);
    EXPECT_EQ(display->GetGrid().GetRowOrder(), GridPatchC::ORDER_ADDRESS);
    display->ToggleViewMode();
    EXPECT_FALSE(display->IsAddressView());
    EXPECT_EQ(display->GetGrid().m_FlexiMode, 6);
    EXPECT_EQ(display->GetGrid().GetRowOrder(), GridPatchC::ORDER_CHANNEL);
    EXPECT_TRUE(patchContext.queued.empty());
}

TEST_F(DisplayPatchTest, AViewChangeInCursorModeSubmitsTheCursorCell)
{
    // The expected text is put together from the keyword table, so the table must be filled before
    // the display builds its own.
    FillCommandKeywords();
    ASSERT_NE(Patch(1, "dimmer", 5, 8), nullptr);
    MakeDisplay();
    display->SetCursorMode(true);
    // Channel 1 is the one patched entry, so row 0 is the "1" in the view text.
    display->SetCurrentRow(0);
    display->SetCurrentColumn(5); // past the patch view's columns: limited to 2
    display->SetViewMode(GridPatchC::VIEW_PATCH);
    EXPECT_EQ(display->GetCurrentColumn(), 2);
    EXPECT_EQ(display->GetViewText(),
              QStringLiteral("%1 1 %2").arg(CommandKeywordText(KW_Chan), CommandKeywordText(KW_Interface)));
    // MakeDisplay emptied the queue, so this single submission comes from the calls after it.
    // Moving the cursor adds no extra entries.
    EXPECT_EQ(patchContext.queued, (std::vector<std::string>{"reset", "kind 6: -1"}));
}

TEST_F(DisplayPatchTest, ViewModeAndSnapshotValues)
{
    MakeDisplay();
    display->SetViewMode(GridPatchC::VIEW_DATABASE);
    EXPECT_EQ(display->GetGrid().m_ViewMode, GridPatchC::VIEW_DATABASE);
    EXPECT_EQ(display->GetHorzCount(), 9);
    display->SetSecondViewValue(6);
    EXPECT_EQ(display->GetSecondViewValue(), 6);
    display->SetAddressView(true);
    EXPECT_TRUE(display->IsAddressView());
    EXPECT_EQ(display->GetDisplayType(), 20);
    EXPECT_EQ(display->GetTitle(), QStringLiteral("Patch"));
}

// ---- pictures ----

class DisplayPatchGalleryTest : public DisplayPatchTest {
protected:
    // Each channel owns four addresses, so the parts never overlap: channel 2 is a dimmer at 5,
    // channel 3 a mover at 9 to 12. The type is added first because Patch refers to it by name.
    // Labels, proportion, texts and interface each deviate on one channel, so a column shows a
    // special value beside the ordinary ones.
    void MakeRig()
    {
        AddType("5bea", "Spot_Mover", {INTENSITY, PAN, TILT});
        for (int channel = 1; channel <= 8; ++channel) {
            PatchDefC* entry = Patch(channel, channel % 3 == 0 ? "5bea" : "dimmer", channel * 4 - 3,
                                     channel % 3 == 0 ? channel * 4 : channel * 4 - 3);
            // A fatal assertion returns from this helper alone, not from the test that called it,
            // and needs the helper to return void.
            ASSERT_NE(entry, nullptr);
            entry->SetLabel(channel == 2 ? "Front wash" : nullptr);
            entry->SetProportion(channel == 4 ? 80 : 100);
            entry->SetText(0, channel == 5 ? "Box boom" : nullptr);
            entry->SetNotes(channel == 5 ? "Check lamp" : nullptr);
            entry->SetInterface(channel == 7 ? PatchDefC::INTERFACE_WDMX_ONLY : PatchDefC::INTERFACE_ALL);
        }
        // A second entry for channel 3, far from its first one, so one channel appears with two
        // parts.
        ASSERT_NE(Patch(3, "dimmer", 600, 600), nullptr);
        // 3 and 6 are the two channels patched as movers above.
        patchContext.moving.insert(3);
        patchContext.moving.insert(6);
        patchContext.selection.FindChannel(4, true);
    }
};

TEST_F(DisplayPatchGalleryTest, ThreeViewsInBothOrders)
{
    MakeRig();
    // Outside the patch contexts the toggle below switches the grid at once, with no command that
    // something else would have to carry out.
    patchContext.kind = 6;
    MakeDisplay(1400, 460);
    display->SetFlexiMode(6); // patched channels; patched addresses by address
    const std::vector<std::pair<int, const char*>> views = {
        {GridPatchC::VIEW_PATCH, "patch"}, {GridPatchC::VIEW_SETTINGS, "settings"}, {GridPatchC::VIEW_DATABASE, "database"}};
    // The channel pictures come first. One toggle at the start of the second pass turns the rows
    // to addresses and mode 6 into 7, so both passes show patched entries. Together they give six
    // files, such as displaypatch-address-settings.png.
    for (bool byAddress : {false, true}) {
        if (byAddress)
            display->ToggleViewMode();
        for (const auto& [view, name] : views) {
            display->SetViewMode(view);
            display->update();
            SaveGalleryShot(*display, QStringLiteral("displaypatch-%1-%2.png")
                                          .arg(byAddress ? QStringLiteral("address") : QStringLiteral("channel"),
                                               QString::fromLatin1(name)));
        }
    }
}

} // namespace
