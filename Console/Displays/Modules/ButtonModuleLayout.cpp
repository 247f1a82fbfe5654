// The control buttons of the button module: which show in which state, and
// what their slots do (Display5by10ButtonModuleC).

#include "Console/Displays/Modules/Display5by10ButtonModuleC.h"
#include "Console/Displays/Modules/SoftSelectButtonInfoC.h"

namespace {

// The row between the two 20-button lists. It is hidden in that view and shown again for the
// 50-button view.
constexpr int kHiddenRow = 2;
// In mode 1 the page number is handled as two decimal digits: the left-hand buttons set the units
// and the right-hand ones the tens, each keeping the other digit.
constexpr int kDigitsPerPlace = 10;

void ShowAll(Display5by10ButtonModuleC& module, std::initializer_list<int> controls, bool shown)
{
    for (int control : controls) {
        // Controls of the second block are made just for a non-zero mode. The null test lets one
        // list of controls serve both kinds of module.
        if (SoftSelectButtonInfoC* button = module.Control(control))
            button->setVisible(shown);
    }
}

void SelectAll(Display5by10ButtonModuleC& module, std::initializer_list<int> controls, bool on)
{
    for (int control : controls) {
        if (SoftSelectButtonInfoC* button = module.Control(control))
            button->SetSelected(on);
    }
}

// An arrow button holds both a picture and a page number as text; one is shown and the other
// hidden.
void ArrowLook(SoftSelectButtonInfoC* button, bool icon)
{
    button->SetIconShown(icon);
    button->StoreTextsShown(!icon);
    button->update();
}

} // namespace

void Display5by10ButtonModuleC::ShowRow(int row, bool shown)
{
    for (int column = 0; column < COLUMNS; ++column)
        ObjectButton(row * COLUMNS + column)->setVisible(shown);
}

void Display5by10ButtonModuleC::UpdateLayout()
{
    auto& self = *this;
    // The states are tested in order of precedence: chooser, mode 1, higher modes, then the 50-
    // and 20-button views. Each earlier branch returns, so a later one never undoes it.
    if (m_SelectMode) {
        ShowAll(self, {Page1, TopPageUp, TopPageDown, TopExpand, BottomExpand, ToggleBigSmallButton, Toggle100}, false);
        // With 100 buttons the upper Select serves as the 3001 page button, so Select2 takes its
        // place. The button that leaves the chooser thus stays visible and lit.
        if (m_Mode != 0) {
            ShowAll(self, {Page701, Select, BottomPageUp, BottomPageDown, Page501, Page601, Page801, Page901}, false);
            ShowAll(self, {Select2}, true);
            SelectAll(self, {Select2}, true);
        } else {
            ShowAll(self, {Select}, true);
            SelectAll(self, {Select}, true);
        }
        return;
    }
    if (m_Mode == 1) {
        for (int index = 0; index < OBJECT_BUTTONS; ++index)
            ObjectButton(index)->show();
        ShowAll(self,
                {TopPageUp, TopPageDown, BottomPageUp, BottomPageDown, ToggleBigSmallButton, Toggle100, Select, Page1,
                 TopExpand, BottomExpand, Page501, Page601, Page801, Page901, Page701, Toggle100_2, Select2},
                true);
        ShowAll(self, {TopExpand2, BottomExpand2}, false);
        for (int control : {TopPageUp, TopPageDown, BottomPageUp, BottomPageDown})
            ArrowLook(Control(control), false);
        // The texts name the first object of the page at 100 a page: page 2 starts at 201, page 20
        // at 2001. These controls lose their usual function in this mode.
        Control(ToggleBigSmallButton)->SetText(QStringLiteral("201"));
        Control(TopExpand)->SetText(QStringLiteral("1001"));
        Control(Toggle100)->SetText(QStringLiteral("2001"));
        Control(Select)->SetText(QStringLiteral("3001"));
        Control(BottomExpand)->SetText(QStringLiteral("4001"));
        SelectAll(self, {Toggle100_2}, true);
        SelectAll(self, {Select, Select2, TopExpand, BottomExpand}, false);
        return;
    }
    if (m_Mode >= 2) {
        for (int index = 0; index < OBJECT_BUTTONS; ++index)
            ObjectButton(index)->show();
        // Hides each existing control first, so the two arrows and one Expand button shown below
        // are what remains.
        for (int control = 0; control < CONTROL_COUNT; ++control) {
            if (Control(control) != nullptr)
                Control(control)->hide();
        }
        ShowAll(self, {TopPageUp, TopPageDown}, true);
        ArrowLook(Control(TopPageUp), true);
        ArrowLook(Control(TopPageDown), true);
        static constexpr std::array<int, 4> kShownExpand = {TopExpand, BottomExpand, TopExpand2, BottomExpand2};
        // Mode 2 shows TopExpand, 3 BottomExpand, 4 TopExpand2, and 5 or more BottomExpand2. The
        // min keeps the index within the table.
        const int shown = kShownExpand.at(static_cast<std::size_t>(std::min(m_Mode, 5) - 2));
        Control(shown)->SetText(QStringLiteral("Expand"));
        Control(shown)->show();
        Control(shown)->SetSelected(true);
        return;
    }
    const bool toggleShown = m_Paired && !m_UpperOfPair;
    if (m_Big) {
        const bool expanded = IsHalfExpanded();
        ShowAll(self, {TopPageUp, TopPageDown}, expanded);
        // Without an expanded half the lower arrows are the visible ones, and their slots forward
        // to the top list. With an expanded half the upper arrows are used instead.
        ShowAll(self, {BottomPageUp, BottomPageDown, Select, ToggleBigSmallButton}, !expanded);
        Control(TopExpand)->SetSelected(m_TopExpanded);
        Control(BottomExpand)->SetSelected(m_BottomExpanded);
        ShowAll(self, {Toggle100}, toggleShown);
        ShowAll(self, {TopExpand}, m_TopExpanded && !m_Paired);
        ShowAll(self, {BottomExpand}, m_BottomExpanded || m_Paired);
        ShowRow(kHiddenRow, true);
        SelectAll(self, {Select}, false);
        return;
    }
    ShowAll(self,
            {TopPageUp, TopPageDown, BottomPageUp, BottomPageDown, Select, TopExpand, BottomExpand, ToggleBigSmallButton},
            true);
    ShowAll(self, {Toggle100}, toggleShown);
    ShowRow(kHiddenRow, false);
    SelectAll(self, {Select, TopExpand, BottomExpand}, false);
}

// ---- slots ---------------------------------------------------------------------------------------

bool Display5by10ButtonModuleC::Ask100(bool expand, bool upper)
{
    // Without a receiver the signal's result stays false: not handled.
    const bool handled = Q_EMIT pressed100(this, expand, upper);
    return handled;
}

void Display5by10ButtonModuleC::SetDigitPage(int page)
{
    // A page past the end is ignored. Passing it on would make RefreshList wrap it to page 0,
    // which isn't the page on the button.
    if (page >= m_TopPageCount)
        return;
    m_TopPage = page;
    update();
    RefreshTop();
}

void Display5by10ButtonModuleC::OnTopPageUp()
{
    // Sets the units digit to 0 and keeps the tens: page 37 becomes 30.
    if (m_Mode == 1)
        return SetDigitPage(m_TopPage / kDigitsPerPlace * kDigitsPerPlace);
    if (m_TopPageCount != 0) {
        // May reach -1 on purpose; RefreshList turns that into the last page.
        --m_TopPage;
        update();
    }
    RefreshTop();
}

void Display5by10ButtonModuleC::OnTopPageDown()
{
    if (m_Mode == 1)
        return SetDigitPage(m_TopPage / kDigitsPerPlace * kDigitsPerPlace + 1);
    if (m_TopPageCount != 0) {
        ++m_TopPage;
        update();
    }
    RefreshTop();
}

void Display5by10ButtonModuleC::OnBottomPageUp()
{
    if (m_Mode == 1)
        return SetDigitPage(m_TopPage / kDigitsPerPlace * kDigitsPerPlace + 3);
    // The 50-button view has a single list, so the lower arrows page it through the top slots.
    if (m_Big && !IsHalfExpanded())
        return OnTopPageUp();
    if (m_BottomPageCount != 0) {
        --m_BottomPage;
        update();
    }
    RefreshBottom();
}

void Display5by10ButtonModuleC::OnBottomPageDown()
{
    if (m_Mode == 1)
        return SetDigitPage(m_TopPage / kDigitsPerPlace * kDigitsPerPlace + 4);
    if (m_Big && !IsHalfExpanded())
        return OnTopPageDown();
    if (m_BottomPageCount != 0) {
        ++m_BottomPage;
        update();
    }
    RefreshBottom();
}

void Display5by10ButtonModuleC::OnSelect()
{
    // Sets the tens digit to 3, so page 12 becomes 32. Select2 is connected to the same slot, and
    // the sender test lets it still open the chooser.
    if (m_Mode == 1 && sender() == Control(Select) && !m_SelectMode)
        return SetDigitPage(m_TopPage % kDigitsPerPlace + 30);
    ToggleSelectMode();
}

void Display5by10ButtonModuleC::OnTopExpand()
{
    if (m_Mode == 1 && sender() == Control(TopExpand))
        return SetDigitPage(m_TopPage % kDigitsPerPlace + 10);
    // The short circuit keeps a single unpaired module from asking. If a receiver handles the
    // request, this module leaves its own view as it is.
    if ((m_Mode != 0 || m_Paired) && Ask100(true, true))
        return;
    // The flag must be set before the switch, which reads it to pick the list to enlarge. A press
    // while a half is expanded sets nothing, and the switch then returns to the 20-button view.
    if (!IsHalfExpanded())
        m_TopExpanded = true;
    SwitchBigSmall();
}

void Display5by10ButtonModuleC::OnBottomExpand()
{
    if (m_Mode == 1 && sender() == Control(BottomExpand))
        return SetDigitPage(m_TopPage % kDigitsPerPlace + 40);
    if (m_Mode == 0 && !m_Paired) {
        if (!IsHalfExpanded())
            m_BottomExpanded = true;
        SwitchBigSmall();
        return;
    }
    // If no receiver handles the request, the module expands one of its own halves.
    if (!Ask100(true, m_Big))
        Expand(m_Big);
}

void Display5by10ButtonModuleC::OnToggleBigSmall()
{
    if (m_Mode == 1)
        return SetDigitPage(m_TopPage / kDigitsPerPlace * kDigitsPerPlace + 2);
    SwitchBigSmall();
}

void Display5by10ButtonModuleC::OnToggle100()
{
    // Toggle100 sets the tens digit to 2 in mode 1. Toggle100_2 shares this slot and goes on to
    // ask for the change of view.
    if (m_Mode == 1 && sender() == Control(Toggle100))
        return SetDigitPage(m_TopPage % kDigitsPerPlace + 20);
    Ask100(false, true);
    update();
}

void Display5by10ButtonModuleC::OnPage1()
{
    // Sets the tens digit to 0: page 42 becomes 2.
    if (m_Mode == 1)
        SetDigitPage(m_TopPage % kDigitsPerPlace);
}

void Display5by10ButtonModuleC::OnDigit(int control)
{
    // The control's distance from Page501 gives the units digits 5 to 9, so the five page controls
    // must stay consecutive in the enumeration.
    if (m_Mode == 1)
        SetDigitPage(m_TopPage / kDigitsPerPlace * kDigitsPerPlace + 5 + (control - Page501));
}
