#pragma once
// What the About container and its pages read of the console beyond the
// display context (show, selection, live levels, command queue): the
// console user's last command (complete or not, and its target), the first
// channel of the own context's last selection, the state caches of the
// playbacks, submasters and grandmasters, the slider manager's fader search,
// where a cue runs or waits on the playbacks, the live source of a level,
// the patch manager's output level, and the CIA manager's pages. The console's side implements it over the
// context wrapper, the caches and the slider manager; tests hand in a fake.
// The bodies are the plain default of a console without any of them: no
// command, nothing selected, empty caches, no fader carries anything.
//
// Lock: Lock() returns the context lock; the calls under "needs the lock"
// need it held by the caller, the others need none. GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

#include <array>

#include <QString>

class TrackedMutexC;

// The last command of the own user's command line.
struct AboutCommandC {
    bool complete = false;
    // The target type of the command's action (1 cue, 3 palette, 4 preset,
    // 10 effect, 24 output address, ...); 0 for none.
    int targetType = 0;
    TObjectId target{-1.0, -1.0, -1.0};
};

// What the live state and the playback cache hold for one playback.
struct AboutPlaybackC {
    // The list of the cue the playback's state holds; -1.0 when none.
    double list = -1.0;
    // The current cue's identity as the cache holds it; unset when none.
    TObjectId current{-1.0, -1.0, -1.0};
    // The cache's text of the current cue (empty when unset, "0" for the
    // special cue, else the cue without its list).
    QString currentCue;
    // The pending cue's number in ten-thousandths; -1.0 when none.
    double pendingCue = -1.0;
    bool timingDisabled = false;
    bool independent = false;
};

// What the submaster cache holds for one submaster index.
struct AboutSubmasterC {
    static constexpr int TIME_COUNT = 3;
    int level = 0;
    bool inhibitive = false;
    bool independent = false;
    std::array<QString, TIME_COUNT> times;
};

// Where a fader page carries a fader: page and slider counted from 0, or
// -1 and -1.
struct AboutFaderPlaceC {
    int page = -1;
    int slider = -1;
    bool IsMapped() const { return page != -1 && slider != -1; }
};

// The first playback whose current cue, or failing that whose pending cue,
// is a given cue.
struct AboutCueOnPlaybackC {
    // The playback (0 the master); -1 when no playback holds the cue.
    int playback = -1;
    bool pending = false;
    // The runtime fader list has an entry for the playback, at this level.
    bool hasFader = false;
    int levelPercent = 0;
};

// Where the live level of a channel's parameter comes from.
struct AboutLevelSourceC {
    // The live source's kind (7 a cue on a playback, 8 a submaster,
    // 23 manual, ...); -1 when the live state holds no such level.
    int kind = -1;
    int number = 0;
};

class IAboutDataC {
public:
    // The kinds of fader the slider manager searches for.
    enum FaderKindE { FADER_SUBMASTER = 0, FADER_GRANDMASTER = 1, FADER_PLAYBACK = 2 };

    virtual ~IAboutDataC() = default;

    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() { return nullptr; }

    // ---- no lock ----
    virtual AboutCommandC LastCommand() { return {}; }
    // The first channel of the own context's last selection; -1 when empty.
    virtual int LastSelectionChannel() { return -1; }
    virtual AboutSubmasterC Submaster(int index)
    {
        (void)index;
        return {};
    }
    virtual int GrandmasterLevel(int index)
    {
        (void)index;
        return 0;
    }
    // The first fader of the kind whose target number is `target`, over the
    // fader pages in order.
    virtual AboutFaderPlaceC FindFader(FaderKindE kind, int target)
    {
        (void)kind;
        (void)target;
        return {};
    }
    // The CIA returns to its home page.
    virtual void ShowHomePage() {}
    // The CIA shows the page of the display type.
    virtual void ShowCIADisplay(int type) { (void)type; }
    // The level the network patch manager outputs on the absolute address;
    // -1 without a framework or when it has none.
    virtual int OutputLevel(int address)
    {
        (void)address;
        return -1;
    }

    // ---- needs the lock ----
    // The playback's state (not created when missing) and cache entries.
    virtual AboutPlaybackC Playback(int number)
    {
        (void)number;
        return {};
    }
    // Where the cue runs or waits, over the playbacks in order.
    virtual AboutCueOnPlaybackC CueOnPlayback(const TObjectId& cue)
    {
        (void)cue;
        return {};
    }
    // The source of the live level of (channel, parameter).
    virtual AboutLevelSourceC LiveSource(int channel, int parameter)
    {
        (void)channel;
        (void)parameter;
        return {};
    }

    // A source that answers every call with the plain default.
    static IAboutDataC& Plain();
};
