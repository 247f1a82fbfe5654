#pragma once
// What the About container and its fader page read of the console: the
// console user's last command (complete or not, and its target), the first
// channel of the own context's last selection, the state caches of the
// playbacks, submasters and grandmasters, the slider manager's fader search,
// and the CIA manager's home page. The console's side implements it over the
// context wrapper, the caches and the slider manager; tests hand in a fake.
// The bodies are the plain default of a console without any of them: no
// command, nothing selected, empty caches, no fader carries anything.
//
// Lock: Lock() returns the context lock; Playback needs it held by the
// caller, the other calls need none. GUI thread.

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

class IAboutDataC {
public:
    // The kinds of fader the slider manager searches for.
    enum FaderKindE { FADER_SUBMASTER = 0, FADER_GRANDMASTER = 1 };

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

    // ---- needs the lock ----
    // The playback's state (not created when missing) and cache entries.
    virtual AboutPlaybackC Playback(int number)
    {
        (void)number;
        return {};
    }

    // A source that answers every call with the plain default.
    static IAboutDataC& Plain();
};
