#pragma once
// What the effect editor, curve and effect status pages read of the console
// beyond the pattern editor's context (IPatternEditorContextC), and where
// they queue their keys: the soft keys of the current page, the own
// context's current targets and mode, the running effects with the cue of
// the playback that runs each, the effects a cue runs, the labels of curves
// and the input processor's queue. The console's side is
// ConsoleEffectPagesSourceC; tests hand in a fake. The bodies are the plain
// default of a console without a context: nothing runs, nothing is queued.
//
// Lock: every call below "needs the lock" needs Lock() held by the caller;
// the others need none. GUI thread.

#include "ShowDataObjects/Core/TObjectId.h"

#include <QString>

#include <vector>

class ChannelLevelListC;
class CommandItemListC;
class TargetEffectC;
class TargetEffectListC;
class TrackedMutexC;

class IEffectPagesSourceC {
public:
    // One running effect, as the live playback holds it. The pointers are
    // valid only while the lock is held.
    struct LiveEffectC {
        double number = -1.0;
        // Values were stored into the running copy that the show's effect
        // does not have yet.
        bool changed = false;
        // The channels it runs on (null: none).
        const ChannelLevelListC* channels = nullptr;
        // The kind of the running copy (EffectC::GetType); 0 without one.
        int kind = 0;
        // The cue's settings it was started with (null: none).
        const TargetEffectC* entry = nullptr;
        // The running values: rate, size and the forms as fractions (1.0 is
        // 100 %), the axis in degrees.
        double rate = 0.0;
        double size = 0.0;
        double horizontalForm = 0.0;
        double verticalForm = 0.0;
        double axis = 0.0;
        // The playback that runs it (-2: the command line).
        int playback = -2;
    };

    virtual ~IEffectPagesSourceC() = default;

    // The context lock; null when there is none.
    virtual TrackedMutexC* Lock() { return nullptr; }

    // ---- no lock ----
    // Label (empty: none) and key code (-1: none) of soft key 0 .. 5 of the
    // current soft-key page.
    virtual QString SoftKeyLabel(int key)
    {
        (void)key;
        return {};
    }
    virtual int SoftKeyCode(int key)
    {
        (void)key;
        return -1;
    }
    // The own context's current target of the type (1 cue, 10 effect, 36
    // curve); number -1.0 when there is none.
    virtual TObjectId CurrentTarget(int targetType)
    {
        (void)targetType;
        return {};
    }
    // The own context's mode (1 cues, 10 effects edited blind); -1 without one.
    virtual int ContextMode() { return -1; }
    // The label of the show's curve of that number; empty when there is no
    // such curve or it has no label.
    virtual QString CurveLabel(double number)
    {
        (void)number;
        return {};
    }
    // Queues the list for the console's own user with the input kind and
    // feed mode, stopping a running macro; the reset of the command line.
    virtual void QueueCommands(const CommandItemListC& items, int inputKind, int feedMode)
    {
        (void)items, (void)inputKind, (void)feedMode;
    }
    virtual void QueueResetCommand() {}

    // ---- needs the lock ----
    // The running effects, in the live playback's order.
    virtual std::vector<LiveEffectC> LiveEffects() { return {}; }
    // The cue the playback's fader holds; unset when none.
    virtual TObjectId PlaybackCue(int playback)
    {
        (void)playback;
        return {};
    }
    // The effects that run at the cue (in it or tracked into it), one entry
    // each with its start cue, into running; own becomes the cue's own
    // entries. False (nothing filled) when the cue or its list does not
    // exist.
    virtual bool CueEffects(const TObjectId& cue, TargetEffectListC& running, const TargetEffectListC*& own)
    {
        (void)cue, (void)running;
        own = nullptr;
        return false;
    }
    // The kind (EffectC::GetType) of the show's effect of that number; 0
    // when the show has none.
    virtual int EffectKind(double number)
    {
        (void)number;
        return 0;
    }
};
