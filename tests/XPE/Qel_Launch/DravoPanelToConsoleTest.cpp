// From the shell to the console: the Dravo tab saves vek.ini, and the
// console's input processor built on that file keeps each face-panel
// button's command list.

#include "ShellFixture.h"

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Platform/FakeClockC.h"
#include "XPE/Qel_Launch/DravoButton.h"
#include "XPE/Qel_Launch/DravoFacePanel.h"
#include "XPE/Qel_Launch/DravoTab.h"

#include <utility>
#include <vector>

namespace {

using DravoPanelToConsole = ShellFixture;

// The list as (kind, number) pairs.
std::vector<std::pair<int, int>> Items(const CommandItemListC& list)
{
    std::vector<std::pair<int, int>> items;
    for (const CommandItemC& item : list.Items())
        items.emplace_back(item.GetKind(), item.GetNumber());
    return items;
}

TEST_F(DravoPanelToConsole, SavedButtonsBecomeTheirCommandLists)
{
    constexpr int KEY_MACRO = 102;
    constexpr int KEY_ENTER = 38;
    constexpr int KEY_GO = 62;
    constexpr int KEY_LIVE = 44;
    using Item = std::pair<int, int>;
    const int key = CommandItemC::KIND_KEY;
    const int number = CommandItemC::KIND_NUMBER;
    {
        auto owned = std::make_unique<DravoFacePanel>();
        DravoFacePanel* panel = owned.get();
        DravoTab tab(std::move(owned));
        tab.Load(false);
        panel->ButtonAt(1)->setValue(-12);
        panel->ButtonAt(2)->setValue(KEY_LIVE);
        ASSERT_TRUE(tab.Save());
    }
    Platform::FakeClockC consoleClock;
    ConsoleInputServicesC services;
    services.clock = &consoleClock;
    ConsoleInputProcessorC processor(services);
    const std::pair<int, std::vector<Item>> rows[] = {
        {5, {{key, KEY_MACRO}, {number, 901}, {key, KEY_ENTER}}}, // button 6: its default, macro 901
        {19, {{key, KEY_GO}}},                                    // button 20: its default, the Go key
        {1, {{key, KEY_MACRO}, {number, 12}, {key, KEY_ENTER}}},  // programmed as macro 12
        {2, {{key, KEY_LIVE}}},                                   // programmed as the Live key
    };
    for (const auto& [index, items] : rows)
        EXPECT_EQ(Items(processor.GetFaceButtonList(index)), items) << "button " << index + 1;
}

} // namespace
