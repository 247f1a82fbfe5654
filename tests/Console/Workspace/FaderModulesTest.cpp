// The on-screen fader modules in their three slots, the combined module of
// two button modules and the refusals that leave everything as it was.

#include "tests/Console/Workspace/CiaWorkspaceFixture.h"

namespace {

constexpr int BUTTONS = 5;
constexpr int SLIDERS = 4;

class FaderModules : public CiaWorkspaceFixture {
protected:
    StandInDisplayC* Module(int slot) { return dynamic_cast<StandInDisplayC*>(workspace->GetModule(slot)); }
    StandInDisplayC* Combined() { return dynamic_cast<StandInDisplayC*>(workspace->GetCombinedModule()); }
    // The tab control's rectangle shows how much of an area the modules leave to the tabs.
    QRect Tabs(int area) { return Area(area)->GetTabControl()->geometry(); }
};

// Every slot is refused, even with the last argument true, the form used for hardware reports.
TEST_F(FaderModules, OneMonitorOpensNone)
{
    StartWith(1);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(workspace->OpenFaderModule(slot, BUTTONS, true)) << "slot " << slot;
}

TEST_F(FaderModules, TwoMonitorsAllowTwoSlotsPlacedAboveTheStatusRow)
{
    StartWith(2);
    const int h = HEIGHT;
    ASSERT_TRUE(workspace->OpenFaderModule(2, BUTTONS, true));
    // The module is 362 high and ends at h - 398 + 362 = h - 36, so the bottom 36 rows stay free
    // for the status row.
    EXPECT_EQ(Module(2)->geometry(), QRect(0, h - 398, WIDTH, 362));
    EXPECT_EQ(Tabs(1), QRect(0, 0, WIDTH, h - 398)) << "rows 0 .. h - 399";

    workspace->CloseFaderModule(2, true);
    EXPECT_EQ(Tabs(1), QRect(0, 0, WIDTH, h - 36));
    // Slot 1 sits at the top instead, so the tabs move down by 362 and keep h - 36 - 362 = h - 398
    // rows.
    ASSERT_TRUE(workspace->OpenFaderModule(1, SLIDERS, false));
    EXPECT_EQ(Module(1)->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(Tabs(1), QRect(0, 362, WIDTH, h - 398)) << "rows 362 .. h - 37";

    // With both slots filled there is no room for tabs in area 1, so its pages go to area 0.
    ASSERT_TRUE(workspace->OpenFaderModule(2, BUTTONS, false));
    EXPECT_TRUE(Area(1)->GetTabControl()->isHidden()) << "both slots: the tabs moved away";
    EXPECT_EQ(Area(0)->GetPages().size(), 2U) << "to the primary area";

    // A third slot is refused and changes nothing.
    const QRect before = Tabs(0);
    // Besides returning false, the refusal must leave the slot empty and the primary area's tabs
    // and pages untouched.
    EXPECT_FALSE(workspace->OpenFaderModule(0, BUTTONS, false));
    EXPECT_EQ(workspace->GetModule(0), nullptr);
    EXPECT_EQ(Tabs(0), before);
    EXPECT_EQ(Area(0)->GetPages().size(), 2U);
}

// The last argument tells a hardware report (true) from a key (false). A module opened by hardware
// gives way only to a hardware close.
TEST_F(FaderModules, HardwareSlotsKeepTheirModules)
{
    StartWith(2);
    ASSERT_TRUE(workspace->OpenFaderModule(1, BUTTONS, true));
    IDisplayC* first = workspace->GetModule(1);
    // Asking again for the module already there counts as success, yet the same object must stay
    // in the slot.
    EXPECT_TRUE(workspace->OpenFaderModule(1, BUTTONS, true)) << "a second online report";
    EXPECT_EQ(workspace->GetModule(1), first) << "changes nothing";
    EXPECT_FALSE(workspace->OpenFaderModule(1, SLIDERS, false)) << "a key cannot replace it";
    workspace->CloseFaderModule(1, false);
    EXPECT_EQ(workspace->GetModule(1), first) << "a key cannot close it";
    workspace->CloseFaderModule(1, true);
    EXPECT_EQ(workspace->GetModule(1), nullptr);
}

// Follows the pair through its life: the second button module creates the hidden combined one, the
// 100 button swaps it with the halves, and closing a half removes it.
TEST_F(FaderModules, TwoButtonModulesGetTheCombinedModule)
{
    StartWith(3);
    ASSERT_TRUE(workspace->OpenFaderModule(1, BUTTONS, false));
    ASSERT_TRUE(workspace->OpenFaderModule(2, BUTTONS, false));
    ASSERT_NE(Combined(), nullptr);
    EXPECT_TRUE(Combined()->isHidden());
    // The combined module takes the whole area above the status row, where the two halves lie.
    EXPECT_EQ(Combined()->geometry(), QRect(0, 0, WIDTH, HEIGHT - 36));
    // Slot 1 is the top half of the pair and slot 2 the bottom half.
    EXPECT_TRUE(Module(1)->m_pairMode && Module(1)->m_pairTop);
    EXPECT_TRUE(Module(2)->m_pairMode && !Module(2)->m_pairTop);

    // The 100 button of slot 2's top half, through the area's slot.
    Module(2)->m_topTarget = TObjectId(4.0, 1.0, -1.0);
    Module(2)->m_topPage = 60;
    // Emitting the signal tests the connection made when the module was opened, not just the
    // toggle function.
    Q_EMIT Module(2)->pressed100(Module(2), true, true);
    EXPECT_FALSE(Combined()->isHidden());
    EXPECT_TRUE(Module(2)->isHidden());
    EXPECT_EQ(Combined()->m_view, 4);
    // The combined module takes over the target and the page position of the half whose button was
    // pressed.
    EXPECT_EQ(Combined()->m_topTarget.number, 4.0);
    EXPECT_EQ(Combined()->m_topPage, 30) << "50 x 60 / 100";

    // Back to the halves.
    EXPECT_TRUE(workspace->ToggleFaderModules100(Combined(), false, true, false));
    EXPECT_TRUE(Combined()->isHidden());
    EXPECT_FALSE(Module(1)->isHidden());

    workspace->ForwardModuleButton(1, 7, 2);
    EXPECT_EQ(Module(1)->m_buttonEvents, (std::vector<int>{7, 2, 1}));

    // Losing one half ends the pair: the other leaves pair mode and stays visible, and the tabs
    // return below it.
    workspace->CloseFaderModule(2, false);
    EXPECT_EQ(workspace->GetCombinedModule(), nullptr);
    EXPECT_FALSE(Module(1)->m_pairMode);
    EXPECT_FALSE(Module(1)->isHidden());
    EXPECT_EQ(Tabs(1), QRect(0, 362, WIDTH, HEIGHT - 398));
}

} // namespace
