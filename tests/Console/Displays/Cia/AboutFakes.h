#pragma once
// A console's About data held in plain fields, for the About container's
// and pages' tests.

#include "Console/Displays/Cia/IAboutDataC.h"

#include <map>
#include <utility>

class FakeAboutDataC : public IAboutDataC {
public:
    AboutCommandC LastCommand() override { return command; }
    int LastSelectionChannel() override { return selectionChannel; }
    AboutSubmasterC Submaster(int index) override { return submasters[index]; }
    int GrandmasterLevel(int index) override { return grandmasterLevels[index]; }
    AboutFaderPlaceC FindFader(FaderKindE kind, int target) override
    {
        const auto found = faders.find({kind, target});
        return found == faders.end() ? AboutFaderPlaceC{} : found->second;
    }
    void ShowHomePage() override { ++homeRequests; }
    AboutPlaybackC Playback(int number) override { return playbacks[number]; }

    // A complete command with the target.
    void Complete(int type, double number, double list)
    {
        command.complete = true;
        command.targetType = type;
        command.target = TObjectId(number, list, -1.0);
    }

    AboutCommandC command;
    int selectionChannel = -1;
    std::map<int, AboutSubmasterC> submasters;
    std::map<int, int> grandmasterLevels;
    std::map<std::pair<int, int>, AboutFaderPlaceC> faders;
    std::map<int, AboutPlaybackC> playbacks;
    int homeRequests = 0;
};
