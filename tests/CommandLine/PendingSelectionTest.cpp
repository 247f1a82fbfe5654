// The pending selection shown while a command is typed, against a rebuild
// from every term of the command after each word (how it was always made):
// random typed lines of channels, ranges, groups, removals, odd and even,
// reversal and offsets through the console's grammar and the real engine.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "Engine/Context/SelectionSetC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "Support/TempVekRoot.h"
#include "tests/Support/CommandEngineConsoleC.h"

namespace {

constexpr int CHANNELS = 40;

std::vector<int> ChannelsOf(const ChannelLevelListC* list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list == nullptr ? nullptr : list->FirstRecord(); record != nullptr;
         record = record->Next())
        channels.push_back(record->GetChannel());
    return channels;
}

// The pending selection rebuilt from all terms of the command.
std::vector<int> Rebuilt(ContextC& context, SelectionSetC& set)
{
    ChannelLevelListC scratch;
    SelectionListC numbers;
    for (const auto& term : set.Items())
        context.GetSelectionExecutor().ApplyItem(*term, scratch, &set, &numbers);
    return ChannelsOf(&scratch);
}

bool HasRandomTerm(const SelectionSetC& set)
{
    for (const auto& term : set.Items()) {
        if (term->random)
            return true;
    }
    return false;
}

std::string RandomWord(std::mt19937& random)
{
    static const char* const WORDS[] = {"Chan", "Thru", "+", "-", "Group", "Odd", "Even", "Reverse",
                                        "Offset", "@", "Full", "Out", "\r", "Thru", "+", "-"};
    std::uniform_int_distribution<int> pick(0, 2 * static_cast<int>(std::size(WORDS)) - 1);
    const int n = pick(random);
    if (n >= static_cast<int>(std::size(WORDS)))
        return std::to_string(1 + static_cast<int>(random() % (CHANNELS + 5)));
    return WORDS[n];
}

TEST(PendingSelection, TypedWordsGiveWhatARebuildFromEveryTermGives)
{
    TempVekRoot root;
    CommandEngineConsoleC console {CHANNELS};
    for (int number = 1; number <= 3; ++number) {
        GroupC* group = console.show.FindGroup(number * 10000.0, true); // the show keeps numbers x 10000
        for (int channel = number * 7; channel > 0; channel -= number + 2)
            group->GetChannels().FindChannel(channel, true);
    }
    ContextC& context = console.Context();
    CommandLineC& line = console.Line();
    std::mt19937 random(20261214);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        line.Clear();
        std::string typed;
        const int words = 2 + static_cast<int>(random() % 12);
        for (int n = 0; n < words; ++n) {
            const std::string word = RandomWord(random);
            typed += word + " ";
            line.FeedText((word + " ").c_str(), CommandLineC::INPUT_TYPED, true);
            SelectionSetC& set = line.GetParsedCommand()->Selection();
            if (line.IsFinished() || set.deferred || set.Items().empty() || HasRandomTerm(set))
                continue;
            ASSERT_EQ(ChannelsOf(context.GetUserLastSelection()), Rebuilt(context, set))
                << "typed: " << typed << " shown: " << line.GetDisplayText();
            ++compared;
        }
    }
    // The lines reach selections often enough to mean something.
    EXPECT_GT(compared, 1000);
}

} // namespace
