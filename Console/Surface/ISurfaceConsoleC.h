#pragma once
// What the key LEDs and the fader wings read of the console and hand to it:
// the context lock, the faders of the current fader page, grand masters and
// submasters of the live playback state, the mode states behind the mode
// keys, the multi-console role, and the input processor's queue. The
// console's assembly hands in ConsoleSurfaceStateC; tests a fake. The plain
// default is a console without show: nothing held, nothing lit.
//
// GUI thread only. The reads marked "context lock" need LockContext held.

#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <cstdint>

// One fader of the current fader page as the bump LEDs see it.
struct SurfaceFaderC {
    enum class KindE {
        NONE,
        GRAND_MASTER,
        SUBMASTER,
        PLAYBACK
    };
    KindE kind = KindE::NONE;
    int number = 0; // the grand master's or submaster's number
};

// A submaster's live state (created when missing).
struct SurfaceSubmasterC {
    bool exists = false;
    bool changed = false;   // moved off the show's value (a pick-up is owed)
    std::int32_t level = 0; // percent
    bool bump = false;      // rests at full
    bool fadeRunning = false;
    bool holdsLevels = false;
    bool hidden = false;

    std::int32_t RestLevel() const { return bump ? 100 : 0; }
};

// The multi-console object's view (all false without one).
struct SurfaceRoleC {
    bool present = false;
    bool master = false;
    bool backup = false;
    bool client = false;
    bool offline = true;
    bool inControl = false;
    bool backupConnected = false;
    bool anyConnected = false;     // a console has connected to this master
    bool commandQueueBoth = false; // both flags of the command-queue state
};

class ISurfaceConsoleC {
public:
    virtual ~ISurfaceConsoleC() = default;
    // The plain default, for a user given none.
    static ISurfaceConsoleC& None()
    {
        static ISurfaceConsoleC none;
        return none;
    }

    // The context lock with the owner's label; false when not obtained.
    virtual bool LockContext(const char* ownerLabel) { return true; }
    virtual void UnlockContext() {}

    // Context lock: fader index 0..9 of the current fader page.
    virtual SurfaceFaderC Fader(int index) { return {}; }
    // Context lock: the level of the grand master (100 when missing).
    virtual std::int32_t GrandMasterLevel(int number) { return 100; }
    // Context lock: submaster 1..300.
    virtual SurfaceSubmasterC Submaster(int number) { return {}; }

    // Context lock: the console user's command context is in live (not
    // preview).
    virtual bool IsLive() { return true; }
    virtual bool IsParked() { return false; }
    virtual bool IsCapturing() { return false; }
    virtual bool HasCommandLineText() { return false; }
    // A macro editor in edit state, or one of the input processor's learn
    // flags.
    virtual bool IsLearning() { return false; }
    // A popup of the workspace is up (page mode's key lights).
    virtual bool IsPopupActive() { return false; }
    virtual SurfaceRoleC Role() { return {}; }

    // The input processor's queue (kind 11: a surface command list).
    virtual void QueueCommands(const CommandItemListC& items) {}
};
