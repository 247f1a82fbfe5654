#pragma once
// A user's command line over the console's own grammar (CommandStateC with
// CommandShortcutsC), on a show of 100 channels, with the recording
// executors of CommandLineFixture.h.

#include "CommandLine/CommandGrammarC.h"
#include "CommandLine/CommandStateC.h"
#include "CommandLineFixture.h"
#include "Engine/Context/SelectionSetC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"

struct MainGrammarC : CommandGrammarC {
    using RootT = CommandStateC;
};

class MainGrammarFixtureC : public CommandLineFixtureT<MainGrammarC> {
public:
    static constexpr int CHANNELS = 100;

    MainGrammarFixtureC() { show.GetSystemSettings()->SetNumberOfChannels(CHANNELS); }

    // The channel ranges of the command's selection terms ("from-to").
    std::vector<std::string> Terms()
    {
        std::vector<std::string> terms;
        for (const auto& item : Line().GetParsedCommand()->Selection().Items())
            terms.push_back(std::to_string(static_cast<int>(item->from)) + "-" + std::to_string(static_cast<int>(item->to)));
        return terms;
    }
    // The user's current selection (the pending one while it is empty) as
    // channel numbers.
    std::vector<int> Selected()
    {
        std::vector<int> channels;
        ChannelLevelListC* selection = Context().GetUserSelection(true);
        for (ChannelLevelC* record = selection == nullptr ? nullptr : selection->FirstRecord(); record != nullptr;
             record = record->Next())
            channels.push_back(record->GetChannel());
        return channels;
    }
};
