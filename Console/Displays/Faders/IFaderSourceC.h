#pragma once
// What the fader displays (the on-screen fader module, the fader status
// row, the fader summary, the playback timeline and the playback status
// display) read of the console: the show's fader pages, the slider
// manager's page, the playback, submaster and grand-master caches, the
// fader key latches, and, under the context lock, the live fader state of a
// playback and the show's cue lists; and where the on-screen faders queue
// their commands. The console's side is ConsoleFaderSourceC; tests hand in
// a fake. The bodies are the plain default of a console without a show.
//
// Lock: Lock() returns the context lock. The calls between the "needs the
// lock" line and the next comment line need it held by the caller; the
// others read the console caches on the GUI thread and need none. GUI
// thread only.

#include "Console/Core/PlaybackCacheC.h"
#include "Console/Core/SubmasterCacheC.h"

#include <QString>

#include <vector>

class IControlCommandQueueC;
class TrackedMutexC;

class IFaderSourceC {
public:
    static constexpr int PAGE_COUNT = 30;
    static constexpr int FADERS_PER_PAGE = 10;
    // The key latch of the AB playback (after the ten faders).
    static constexpr int LATCH_AB = 10;
    static constexpr int NO_LIST = -1;

    // One fader entry of the show's pages as stored.
    struct EntryC {
        QString type;
        QString target;
    };

    // What a playback strip reads of the live fader state of one playback.
    struct LiveC {
        bool hasState = false;
        // The cue list of the pending cue and of the current item (-1 none).
        int pendingList = NO_LIST;
        int currentList = NO_LIST;
        // The current item's cue was found in its cue list.
        bool cueFound = false;
        // The cue's own time (ms).
        int cueTime = 0;
        // The cue's follow/hang entry: present, hang (else follow), time (ms).
        bool hasLink = false;
        bool hang = false;
        int linkTime = 0;
        // The completion of the state's running fade (percent).
        int completion = 0;
        // The state's rate (percent; -1 none).
        int rate = -1;
        // The pending cue was found; its follow/hang entry as above.
        bool pendingFound = false;
        bool pendingHasLink = false;
        bool pendingHang = false;
        int pendingLinkTime = 0;
    };

    // One cue of a cue list as the timeline lays it out.
    struct CueC {
        double number = 0.0;
        int time = 0; // own time (ms)
        // The follow/hang entries in order: time (ms) and hang flag.
        std::vector<std::pair<int, bool>> links;
    };
    struct CueListInfoC {
        bool exists = false;
        QString label;
        std::vector<CueC> cues;
    };

    // One item of a playback's fader state as the timeline feeds it.
    struct RunItemC {
        int key = 0;
        double number = 0.0;
        bool finished = false;
        int percent = 100;
        int kind = 0;
        int total = 0;
    };
    struct RunC {
        bool hasState = false;
        std::vector<RunItemC> items;
        // The state's default entry and its first value.
        bool hasDefault = false;
        int defaultValue = 0;
        // The numbers of the current item, the third identity and the
        // pending cue (-1 when unset).
        double currentNumber = -1.0;
        double thirdNumber = -1.0;
        double pendingNumber = -1.0;
        // The current link time (ms; 0 none).
        int linkTime = 0;
    };

    virtual ~IFaderSourceC() = default;

    // ---- no lock (GUI thread) ----
    // The entry of a page (0..29) and fader (0..9); "none" / "0" outside.
    virtual EntryC Entry(int page, int fader) const
    {
        (void)page, (void)fader;
        return {QStringLiteral("none"), QStringLiteral("0")};
    }
    // The slider manager's current page (0..29).
    virtual int CurrentPage() const { return 0; }
    // Playback 0..30 (null outside).
    virtual const PlaybackCacheC::RecordC* Playback(int number) const
    {
        (void)number;
        return nullptr;
    }
    // Submaster 1..300 (null outside).
    virtual const SubmasterCacheC::RecordC* Submaster(int number) const
    {
        (void)number;
        return nullptr;
    }
    // Grand master 1..3: its level; -1 outside.
    virtual int GrandMaster(int number) const
    {
        (void)number;
        return -1;
    }
    // Latch 0..9 of the fader positions, LATCH_AB of the AB playback.
    virtual bool KeyLatch(int index) const
    {
        (void)index;
        return false;
    }
    // Where the on-screen faders queue (null: nowhere).
    virtual IControlCommandQueueC* Queue() const { return nullptr; }
    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() const { return nullptr; }

    // ---- needs the lock ----
    virtual LiveC Live(int playback) const
    {
        (void)playback;
        return {};
    }
    virtual CueListInfoC CueList(int number) const
    {
        (void)number;
        return {};
    }
    virtual RunC Run(int playback) const
    {
        (void)playback;
        return {};
    }
};
