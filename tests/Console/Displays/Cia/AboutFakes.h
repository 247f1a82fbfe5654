/*
 * Answers the questions of the About pages from public fields that a test fills, and records the
 * requests that would otherwise act on the console. A test writes the maps directly or uses
 * PutCue() and Complete() for the entries made of several parts, then lets a page or the container
 * read them. Anything not filled in gives a default value, or -1 for an output level, so a test
 * sets up only what it checks.
 */
#pragma once
// A console's About data held in plain fields, for the About container's
// and pages' tests.

#include "Console/Displays/Cia/IAboutDataC.h"

#include <map>
#include <utility>
#include <vector>

class FakeAboutDataC : public IAboutDataC {
public:
    AboutCommandC LastCommand() override { return command; }
    int LastSelectionChannel() override { return selectionChannel; }
    // The lookup by operator[] adds a default entry for an unknown index, so reading can grow the
    // map; the same goes for grandmasters and playbacks.
    AboutSubmasterC Submaster(int index) override { return submasters[index]; }
    int GrandmasterLevel(int index) override { return grandmasterLevels[index]; }
    AboutFaderPlaceC FindFader(FaderKindE kind, int target) override
    {
        const auto found = faders.find({kind, target});
        return found == faders.end() ? AboutFaderPlaceC{} : found->second;
    }
    void ShowHomePage() override { ++homeRequests; }
    AboutPlaybackC Playback(int number) override { return playbacks[number]; }
    void ShowCIADisplay(int type) override { shownDisplays.push_back(type); }
    int OutputLevel(int address) override
    {
        // An address without an entry gives -1, which keeps it apart from a real level of 0.
        const auto found = outputLevels.find(address);
        return found == outputLevels.end() ? -1 : found->second;
    }
    AboutCueOnPlaybackC CueOnPlayback(const TObjectId& cue) override
    {
        // Counted before the search, so lookups that find nothing count too.
        ++cueLookups;
        // Only number and list are compared, not the third part of the id. If a cue stands on
        // several playbacks, the lowest playback number wins, since the map is walked in key
        // order.
        for (const auto& [playback, state] : cueStates)
            if (state.first.number == cue.number && state.first.list == cue.list)
                return state.second;
        return {};
    }
    AboutLevelSourceC LiveSource(int channel, int parameter) override
    {
        const auto found = liveSources.find({channel, parameter});
        return found == liveSources.end() ? AboutLevelSourceC{} : found->second;
    }

    // The cue runs (or, pending, waits) on the playback; hasFader with the
    // level when a fader entry exists.
    void PutCue(const TObjectId& cue, int playback, bool pending, int level = -1)
    {
        AboutCueOnPlaybackC state;
        state.playback = playback;
        state.pending = pending;
        // Level 0 is a fader at the bottom and still sets hasFader; only a negative level means no
        // fader entry.
        state.hasFader = level >= 0;
        state.levelPercent = level < 0 ? 0 : level;
        // Keyed by playback, so a second cue put on the same playback replaces the first.
        cueStates[playback] = {cue, state};
    }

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
    // The key is the fader kind and its target, so a submaster and a playback of the same number
    // stay apart.
    std::map<std::pair<int, int>, AboutFaderPlaceC> faders;
    std::map<int, AboutPlaybackC> playbacks;
    std::map<int, std::pair<TObjectId, AboutCueOnPlaybackC>> cueStates;
    std::map<std::pair<int, int>, AboutLevelSourceC> liveSources;
    std::map<int, int> outputLevels;
    std::vector<int> shownDisplays;
    int cueLookups = 0;
    int homeRequests = 0;
};
