#pragma once
// The command context of one console user, as the channel level functions
// see it: its kind, the show data root and run-time state it works on, and
// the record of its user. The command and playback engine implements it;
// the channel data module only reads through it.
//
// Called under the context lock; nothing here takes a lock.

#include "ShowDataObjects/Core/TObjectId.h"

class ColorModelC;
class CommandItemListC;
class ICommandLineC;
class SelectionListC;
class IShowDataC;
class ChannelRuntimeDataC;
class IUserC;

class IContextC {
public:
    // The kind of context that filters the channel display by the user's
    // parameter-type filter.
    static constexpr int KIND_PARAMETER_FILTERED = 6;

    // What the console core offers the engine (reached through the live
    // state root, which may hold none): undo, a fader level for the
    // motorised faders, command items queued as if typed, and recording and
    // recalling snapshots of the user interface. Called under
    // the context lock.
    class IContextCallbackC {
    public:
        virtual ~IContextCallbackC() = default;
        // -1 undoes the last command, n > 0 back to history entry n, 0
        // redoes.
        virtual void Undo(int value) = 0;
        // A pot's level (kind 7, 8 or 30, number, 0..100).
        virtual void SetFaderLevel(int kind, double number, int level) = 0;
        // Queues the items for execution as if typed; the callback takes
        // them.
        virtual void QueueCommandItems(CommandItemListC* items) = 0;
        // Records the user interface's present layout as snapshot number.
        virtual void RecordSnapshot(double number) = 0;
        // Brings back the layout of snapshot number.
        virtual void RecallSnapshot(double number) = 0;
    };

    virtual ~IContextC() = default;

    // The context's kind (the engine decides the values; the channel data
    // functions compare it only with KIND_PARAMETER_FILTERED).
    virtual int GetKind() const = 0;
    // The show data root the context works on (null: none).
    virtual IShowDataC* GetShowData() = 0;
    // The colour model the show data root holds for the context (null:
    // none, no parameter types are linked).
    virtual ColorModelC* GetColorModel() = 0;
    // The engine's run-time state handed to the context when it was made
    // (null: none).
    virtual ChannelRuntimeDataC* GetRuntimeData() = 0;
    // The record of the context's user, created when missing; never null
    // for a context bound to a user.
    virtual IUserC* GetUserRecord() = 0;

    // ---- what the command line, the console core and the displays ask ------------
    // (defaults: unset, null, false, 0)
    // The current target of the context's kind.
    virtual TObjectId GetCurrentTarget() const { return TObjectId(); }
    // The part numbers when the current target has a part, else the target
    // numbers.
    virtual SelectionListC* GetCurrentList() { return nullptr; }
    virtual SelectionListC* GetTargetList() { return nullptr; }
    virtual SelectionListC* GetPartList() { return nullptr; }
    // The numbers the command in progress works on, else the last command's.
    virtual SelectionListC* GetWorkingList() { return nullptr; }
    virtual SelectionListC* GetWorkingPartList() { return nullptr; }
    // The user's command line.
    virtual ICommandLineC* GetCommandLine() { return nullptr; }
    // Whether a bare number at the start of a command names a target of the
    // current kind (else a channel).
    virtual bool IsListView() const { return false; }
    virtual int GetUserNumber() const { return 0; }
};
