#pragma once
// The console's list of executed commands and the bookkeeping of undo steps.
//
// Every command the engine executes, every change the show storage journals
// without a command, and every command record another console sends is
// appended as a CommandRecordC. The show storage tags each journal record
// with an undo step from the process-wide counter and marks the newest
// history record with the first step of its changes; undoing to a record
// means undoing every journal record from that record's step on. A position
// stack remembers the records undone so far; the next new step discards
// them (no redo branch survives a new change).
//
// The history is a change set (change code 38): a changed record reports its
// index, a change of the whole list reports -1.0.
//
// The undo step counter only grows while the process runs: the working
// journal keeps the steps of changes made before a clear of the history
// until its next compaction, so a step handed out after a clear must never
// name them again.
//
// No lock: the history is used on the GUI thread only (the command engine
// under the context lock, the show storage while it processes pending
// changes, the console core's command processing).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"

class CommandHistory : public ChangeSetC {
public:
    static constexpr int CHANGE_CODE = 38;

    // What the command history page implements; every operation is called
    // on the GUI thread.
    class ListenerC {
    public:
        virtual ~ListenerC() = default;
        virtual void OnNewUndoStep(std::int32_t step) = 0;
        virtual void OnHistoryCleared() = 0;
        virtual void OnRecordAdded(const CommandRecordC& record) = 0;
        // False keeps the record out of the history.
        virtual bool MayAddRecord(const CommandRecordC& record) = 0;
    };

    CommandHistory();
    // Clears the history (the listener is told).
    ~CommandHistory() override;
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    // ---- singleton -----------------------------------------------------------
    // Creates the instance; logs "!sm_Instance" and does nothing when one
    // exists.
    static void Create();
    // The instance; null (logged "No Command History Instance!") when none.
    static CommandHistory* Instance();
    // The instance without the assertion (null when there is none).
    static CommandHistory* InstanceIfAny() { return sm_Instance; }
    // Destroys the instance.
    static void Shutdown();

    int GetChangeCode() const override { return CHANGE_CODE; }

    // ---- records -------------------------------------------------------------
    // Takes ownership of the record. A null record does nothing; a kind-3
    // record right after another kind-3 record is dropped; unless
    // skipListener is set, a listener may refuse the record and is told of
    // an accepted one. With no listener the record is appended all the same.
    // An appended record sets the open-step flag and reports its index.
    void AddRecord(CommandRecordC* record, bool skipListener);

    // Unless keep is set, advances the counter; marks the counter as the
    // newest record's undo step (the listener is told when that succeeds)
    // and returns the counter.
    std::int32_t NextUndoStep(bool keep);
    // Marks the second step (steps sent by another console).
    bool MarkSecondStep(std::int32_t step);
    // Marks a step on the newest record; see the .cpp.
    bool MarkStep(CommandRecordC::StepKind which, std::int32_t step);

    // The step to undo next (0: nothing), pushed on the position stack.
    std::int32_t UndoLast();
    // The undo step of the record at index (0: none), pushed on the stack.
    std::int32_t UndoToIndex(std::size_t index);
    // Removes the newest stepped record when it is of kind 4 and returns its
    // step; 0 otherwise.
    std::int32_t PopUndo();
    // The newest record of kind 4 with an undo step, or null.
    CommandRecordC* FindLastUndo(std::size_t& index) const;
    bool HasUndoRecord() const;
    // The index on top of the position stack; false when it is empty.
    bool GetTopPosition(std::size_t& index) const;

    // Deletes every record, empties the position stack, clears the open-step
    // flag, reports the whole history and tells the listener.
    void ClearUndo();

    // ---- state ----------------------------------------------------------------
    void SetListener(ListenerC* listener) { m_listener = listener; }
    bool IsStepOpen() const { return m_stepOpen; }
    void SetStepOpen(bool open) { m_stepOpen = open; }
    std::size_t Count() const { return m_UndoList.size(); }
    const CommandRecordC* At(std::size_t index) const;
    const CommandRecordC* Newest() const;
    const std::vector<int>& Positions() const { return m_positions; }

    // The process-wide undo step counter.
    static std::int32_t CurrentUndoStep() { return sm_UndoStep; }

private:
    void DeleteRecords(std::size_t from, std::size_t to);

    std::vector<CommandRecordC*> m_UndoList; // owned, oldest first
    std::vector<int> m_positions;            // undone records, newest last
    ListenerC* m_listener = nullptr;          // not owned
    bool m_stepOpen = false;

    static CommandHistory* sm_Instance;
    static std::int32_t sm_UndoStep;
};
