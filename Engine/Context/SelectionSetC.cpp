/*
 * Keeps the typed terms and carries each edit through to the user's pending selection. The edits
 * change m_items and then call ApplyNow, except AppendItem, which leaves that to its caller.
 * ApplyNow compares m_items with m_applied, the copies of what was evaluated last, and hands the
 * remaining terms to the selection executor. m_applied and m_countAfter run in parallel and must
 * change together.
 */
#include "Engine/Context/SelectionSetC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Context/SelectionExecutorC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

SelectionSetC::SelectionSetC(ContextC* context)
    : m_context(context)
    , m_numbers(std::make_unique<SelectionListC>())
{
    Reset();
}

SelectionSetC::~SelectionSetC() = default;

void SelectionSetC::Reset()
{
    replaceSelection = false;
    deferred = false;
    m_items.clear();
    parameterTypes.clear();
    parameterCategories.clear();
    manualParameterTypes.clear();
    minus = false;
    plus = false;
    parameterExclusion = false;
    m_numbers->Clear();
    m_applied.clear();
    m_countAfter.clear();
    // A default mark holds a null list, which matches no real pending selection, so the next apply
    // starts from nothing.
    m_mark = PendingMarkC();
}

void SelectionSetC::AddItem(const SelectionItemC& item)
{
    AppendItem(item);
    ApplyNow();
}

void SelectionSetC::ReplaceLastItem(const SelectionItemC& item)
{
    // The new term is then compared with the one before it: replacing B in A, B by A leaves A
    // alone.
    if (!m_items.empty())
        m_items.pop_back();
    AddItem(item);
}

void SelectionSetC::AppendItem(const SelectionItemC& item)
{
    // Only the neighbour is compared, so A, B, A keeps all three terms.
    if (!m_items.empty() && *m_items.back() == item)
        return;
    m_items.push_back(std::make_unique<SelectionItemC>(item));
}

void SelectionSetC::SetMinus(std::int32_t value)
{
    // Other nonzero values set the flag without adding a term. The flag is still false while the
    // term is applied, and once set it stops a second call from adding another.
    if (value == 1 && !minus) {
        SelectionItemC withLevels;
        withLevels.mode = SelectionItemC::MODE_WITH_LEVELS;
        m_items.push_back(std::make_unique<SelectionItemC>(withLevels));
        ApplyNow();
    }
    minus = value != 0;
}

void SelectionSetC::SetLastMode(std::int32_t mode)
{
    SelectionItemC last;
    if (!m_items.empty()) {
        last = *m_items.back();
        m_items.pop_back();
    }
    last.mode = mode;
    m_items.push_back(std::make_unique<SelectionItemC>(last));
    ApplyNow();
}

std::int32_t SelectionSetC::ClearUserSelection()
{
    if (m_context == nullptr)
        return 0;
    return m_context->GetSelectionExecutor().ClearUserSelection();
}

void SelectionSetC::ApplyNow()
{
    if (deferred || m_context == nullptr)
        return;
    ChannelLevelListC* pending = m_context->GetUserLastSelection();
    if (pending == nullptr)
        return;
    // With counts 3, 5, 9 after three terms and only the third changed, two terms are kept, the
    // list is cut back to 5 records and the new third term is applied.
    const std::size_t kept = KeptTerms(*pending);
    if (kept > 0) {
        // The terms after the kept ones only added records at the end.
        while (pending->Count() > m_countAfter[kept - 1] && pending->LastRecord() != nullptr)
            pending->RemoveChannel(pending->LastRecord()->GetChannel());
    }
    m_applied.resize(kept);
    m_countAfter.resize(kept);
    SelectionExecutorC& executor = m_context->GetSelectionExecutor();
    if (kept == 0)
        pending->Clear();
    for (std::size_t n = kept; n < m_items.size(); ++n) {
        executor.ApplyItem(*m_items[n], *pending, this, m_numbers.get());
        m_applied.push_back(*m_items[n]);
        m_countAfter.push_back(pending->Count());
    }
    // Taken last, so that the next call can tell whether anything else touched the list.
    m_mark = MarkOf(*pending);
}

std::size_t SelectionSetC::KeptTerms(const ChannelLevelListC& pending) const
{
    if (!(MarkOf(pending) == m_mark))
        return 0;
    const SelectionExecutorC& executor = m_context->GetSelectionExecutor();
    std::size_t kept = 0;
    // Stops at the first difference, because a later term acts on what the earlier ones left.
    while (kept < m_applied.size() && kept < m_items.size() && *m_items[kept] == m_applied[kept]
           && executor.IsRepeatable(m_applied[kept]))
        ++kept;
    // A term given up must have only added channels, so that cutting the
    // records it added takes it back.
    for (std::size_t n = kept; n < m_applied.size(); ++n) {
        if (!executor.IsRepeatable(m_applied[n]) || m_applied[n].remove)
            return 0;
    }
    return kept;
}

SelectionSetC::PendingMarkC SelectionSetC::MarkOf(const ChannelLevelListC& pending) const
{
    PendingMarkC mark;
    mark.list = &pending;
    mark.first = pending.FirstRecord();
    mark.last = pending.LastRecord();
    mark.count = pending.Count();
    // A range can reach up to this channel, so a new channel count makes the earlier result stale.
    mark.highest = m_context->GetSelectionExecutor().HighestChannel();
    return mark;
}
