/*
 * Keeps the executed commands in one owned list, together with a stack of list indexes for the
 * records undone so far. A record is appended first and receives its step afterwards, because the
 * marking methods act on the newest record. UndoLast and UndoToIndex push an index and hand back
 * the step to undo, while PopUndo takes the latest undo record off again. A new step on a record
 * that is not an undo drops the undone records and empties the stack.
 */
#include "ShowDataObjects/Objects/CommandHistory.h"

#include "Common/AssertHandler.h"

CommandHistory* CommandHistory::sm_Instance = nullptr;
std::int32_t CommandHistory::sm_UndoStep = 0;

CommandHistory::CommandHistory() = default;

CommandHistory::~CommandHistory()
{
    // This calls the listener, so a listener that is still set must outlive the history.
    ClearUndo();
}

void CommandHistory::Create()
{
    if (!VEK_ASSERT(!sm_Instance))
        return;
    sm_Instance = new CommandHistory();
}

CommandHistory* CommandHistory::Instance()
{
    VEK_ASSERT_TEXT(sm_Instance, "No Command History Instance!");
    return sm_Instance;
}

void CommandHistory::Shutdown()
{
    CommandHistory* instance = sm_Instance;
    // Cleared before the delete: the destructor calls the listener, which then finds no instance
    // instead of one being destroyed.
    sm_Instance = nullptr;
    delete instance;
}

const CommandRecordC* CommandHistory::At(std::size_t index) const
{
    return index < m_UndoList.size() ? m_UndoList[index] : nullptr;
}

const CommandRecordC* CommandHistory::Newest() const
{
    return m_UndoList.empty() ? nullptr : m_UndoList.back();
}

void CommandHistory::AddRecord(CommandRecordC* record, bool skipListener)
{
    if (record == nullptr)
        return;
    // Consecutive changes without a command share one automatic record.
    if (record->GetKind() == CommandRecordC::KIND_AUTOMATIC && !m_UndoList.empty() && m_UndoList.back() != nullptr
        && m_UndoList.back()->GetKind() == CommandRecordC::KIND_AUTOMATIC) {
        // The history owns the record from the call on, so a dropped or refused record is deleted
        // here and the caller must not use its pointer afterwards.
        delete record;
        return;
    }
    if (!skipListener && m_listener != nullptr) {
        if (!m_listener->MayAddRecord(*record)) {
            delete record;
            return;
        }
        // The listener hears of the record before it is appended, so Count and Newest do not
        // include it yet.
        m_listener->OnRecordAdded(*record);
    }
    m_UndoList.push_back(record);
    m_stepOpen = true;
    Touch(static_cast<double>(m_UndoList.size() - 1));
}

std::int32_t CommandHistory::NextUndoStep(bool keep)
{
    // The counter advances even if the marking below fails, for instance on an empty list. With
    // keep set and the counter still at 0, the newest record gets only the flag.
    if (!keep)
        ++sm_UndoStep;
    if (MarkStep(CommandRecordC::UNDO_STEP, sm_UndoStep) && m_listener != nullptr)
        m_listener->OnNewUndoStep(sm_UndoStep);
    return sm_UndoStep;
}

bool CommandHistory::MarkSecondStep(std::int32_t step)
{
    return MarkStep(CommandRecordC::SECOND_STEP, step);
}

void CommandHistory::DeleteRecords(std::size_t from, std::size_t to)
{
    // The range is half open and must satisfy from <= to <= size; equal bounds delete nothing.
    for (std::size_t i = from; i < to; ++i)
        delete m_UndoList[i];
    m_UndoList.erase(m_UndoList.begin() + static_cast<std::ptrdiff_t>(from),
                     m_UndoList.begin() + static_cast<std::ptrdiff_t>(to));
}

bool CommandHistory::MarkStep(CommandRecordC::StepKind which, std::int32_t step)
{
    if (m_UndoList.empty() || m_UndoList.back() == nullptr)
        return false;
    CommandRecordC* newest = m_UndoList.back();
    // The first mark stays: a record that already has this step or its flag is left unchanged.
    if (newest->GetFlag(which) || newest->HasStep(which) != 0)
        return false;
    const std::size_t newestIndex = m_UndoList.size() - 1;
    if (step <= 0) {
        newest->SetFlag(which);
        Touch(static_cast<double>(newestIndex));
        return true;
    }
    newest->SetStep(which, step);
    if (newest->GetKind() != CommandRecordC::KIND_UNDO && !m_positions.empty()) {
        // A new step after an undo: the undone records between the undo
        // position and this record cannot be redone any more.
        const int top = m_positions.back();
        // With records 0 to 4 and positions 2, then 1 on the stack, a new step on record 5 deletes
        // records 1 to 4. Record 0 and the newest one remain.
        if (VEK_ASSERT_TEXT(top >= 0 && static_cast<std::size_t>(top) < m_UndoList.size(),
                            "offset < m_UndoList.size()"))
            DeleteRecords(static_cast<std::size_t>(top), newestIndex);
        // The stored indexes refer to the list before the deletion, so none may be kept.
        m_positions.clear();
        Touch(-1.0);
    } else {
        Touch(static_cast<double>(newestIndex));
    }
    return true;
}

std::int32_t CommandHistory::UndoLast()
{
    std::size_t limit = m_UndoList.size();
    // The search resumes below the last undone record, so repeated calls walk back: with 4 on top
    // of the stack, record 3 is tried first.
    if (!m_positions.empty() && m_positions.back() >= 0)
        limit = std::min(limit, static_cast<std::size_t>(m_positions.back()));
    for (std::size_t i = limit; i-- > 0;) {
        const CommandRecordC* record = m_UndoList[i];
        if (record == nullptr || record->HasStep(CommandRecordC::UNDO_STEP) == 0
            || record->GetKind() == CommandRecordC::KIND_UNDO)
            continue;
        m_positions.push_back(static_cast<int>(i));
        Touch(-1.0);
        return record->HasStep(CommandRecordC::UNDO_STEP);
    }
    return 0;
}

std::int32_t CommandHistory::UndoToIndex(std::size_t index)
{
    if (index >= m_UndoList.size() || m_UndoList[index] == nullptr)
        return 0;
    m_positions.push_back(static_cast<int>(index));
    Touch(-1.0);
    return m_UndoList[index]->HasStep(CommandRecordC::UNDO_STEP);
}

std::int32_t CommandHistory::PopUndo()
{
    for (std::size_t i = m_UndoList.size(); i-- > 0;) {
        CommandRecordC* record = m_UndoList[i];
        if (record == nullptr || record->HasStep(CommandRecordC::UNDO_STEP) == 0)
            continue;
        // A newer stepped record of another kind means that work went on after the undo, so there
        // is nothing to take back.
        if (record->GetKind() != CommandRecordC::KIND_UNDO)
            return 0;
        // Read before DeleteRecords frees the record.
        const std::int32_t step = record->HasStep(CommandRecordC::UNDO_STEP);
        if (VEK_ASSERT_TEXT(i < m_UndoList.size(), "cmdIndex < m_UndoList.size()"))
            DeleteRecords(i, i + 1);
        if (!m_positions.empty())
            m_positions.pop_back();
        Touch(-1.0);
        return step;
    }
    return 0;
}

CommandRecordC* CommandHistory::FindLastUndo(std::size_t& index) const
{
    for (std::size_t i = m_UndoList.size(); i-- > 0;) {
        CommandRecordC* record = m_UndoList[i];
        if (record != nullptr && record->GetKind() == CommandRecordC::KIND_UNDO
            && record->HasStep(CommandRecordC::UNDO_STEP) != 0) {
            // The index is written only when a record is found; otherwise the caller's value
            // stays.
            index = i;
            return record;
        }
    }
    return nullptr;
}

bool CommandHistory::HasUndoRecord() const
{
    std::size_t index = 0;
    return FindLastUndo(index) != nullptr;
}

bool CommandHistory::GetTopPosition(std::size_t& index) const
{
    if (m_positions.empty() || m_positions.back() < 0)
        return false;
    index = static_cast<std::size_t>(m_positions.back());
    return true;
}

void CommandHistory::ClearUndo()
{
    DeleteRecords(0, m_UndoList.size());
    m_positions.clear();
    m_stepOpen = false;
    Touch(-1.0);
    // Told last, so the listener already sees an empty list and an empty stack.
    if (m_listener != nullptr)
        m_listener->OnHistoryCleared();
}
