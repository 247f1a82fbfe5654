#pragma once
// The console's input processor as the context wrapper reaches it (the
// input processor implements it; tests a recorder): the requests the engine
// and show control make of the input side. The plain default drops them,
// which is what a console without an input processor can do.
//
// Called under the context lock (engine requests) or from show control's
// threads (QueueCommands); the implementation queues under its own lock.
// SaveEnded comes from the GUI thread's pass without a lock.

class CommandItemListC;

class IConsoleInputC {
public:
    virtual ~IConsoleInputC() = default;
    // Where queued items come from: the engine's own requests run as they
    // are; show-control triggers run only on a console that runs the show.
    enum class InputOrigin { Engine, ShowControl };
    // Queues a copy of the items as one input (the list stays the caller's).
    virtual void QueueCommands(const CommandItemListC& items, InputOrigin origin)
    {
        (void)items;
        (void)origin;
    }
    // Undo to a command-history position.
    virtual void UndoToPosition(int position) { (void)position; }
    // Records or recalls the workspace layout of a snapshot.
    virtual void SnapshotRecord(double number) { (void)number; }
    virtual void SnapshotRecall(double number) { (void)number; }
    // Moves the motorised fader that shows a target (kind, number) to level.
    virtual void SetFaderLevelPosition(int kind, double number, int level)
    {
        (void)kind;
        (void)number;
        (void)level;
    }
    // The patch changed: the encoders take their parameter assignments anew.
    virtual void RefreshEncoderAssignments() {}
    // A save of the show ended, written or not (GUI thread, no lock held).
    virtual void SaveEnded(bool saved) { (void)saved; }
};
