#pragma once
// The console's input processor as the context wrapper reaches it (the
// input processor implements it; tests a recorder): the requests the engine
// and show control make of the input side. The plain default drops them,
// which is what a console without an input processor can do.
//
// Called under the context lock (engine requests) or from show control's
// threads (QueueCommands); the implementation queues under its own lock.

class CommandItemListC;

class IConsoleInputC {
public:
    virtual ~IConsoleInputC() = default;
    // Queues a copy of the items as one input (the list stays the caller's).
    virtual void QueueCommands(const CommandItemListC& items) { (void)items; }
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
};
