#pragma once
// The channel selection typed in a command: its terms in the order typed,
// the minus, plus and parameter-exclusion flags, the parameter types and
// categories named with it, and whether the command replaces the user's
// selection. While a command is typed each added term is applied to the
// user's pending selection at once (unless deferred): when the pending
// selection is as the terms applied before left it, the leading terms still
// there and repeatable stay, the records of the repeatable adding terms
// after them are cut and only the rest is applied; else it is rebuilt from
// every term (the same channels in the same order either way). The
// command's execution rebuilds the current selection from all terms. Used
// under the context lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Engine/Context/SelectionItemC.h"

class ChannelLevelC;
class ChannelLevelListC;
class ContextC;
class SelectionListC;

class SelectionSetC {
public:
    explicit SelectionSetC(ContextC* context);
    ~SelectionSetC();
    SelectionSetC(const SelectionSetC&) = delete;
    SelectionSetC& operator=(const SelectionSetC&) = delete;

    // Clears the flags, the terms, the types, the categories and the numbers.
    void Reset();
    // AppendItem, then (unless deferred) the pending selection is rebuilt.
    void AddItem(const SelectionItemC& item);
    // Appends a copy unless the last term equals the item.
    void AppendItem(const SelectionItemC& item);
    // The last term (when there is one) leaves; then AddItem.
    void ReplaceLastItem(const SelectionItemC& item);
    // With 1 on a set without the flag, a term of mode 1 goes first (applied
    // unless deferred); the flag takes the value.
    void SetMinus(std::int32_t value);
    // The last term (a fresh one when there is none) again with the mode.
    void SetLastMode(std::int32_t mode);
    // Clears the user's current selection; 0.
    std::int32_t ClearUserSelection();

    const std::vector<std::unique_ptr<SelectionItemC>>& Items() const { return m_items; }
    ContextC* GetContext() const { return m_context; }

    bool minus;
    bool plus;
    bool parameterExclusion;
    std::set<std::int32_t> manualParameterTypes;
    std::set<std::int32_t> parameterTypes;
    std::map<std::int32_t, std::int32_t> parameterCategories;
    bool deferred;
    bool replaceSelection;

    SelectionListC& Numbers() { return *m_numbers; }

private:
    // What the pending selection looked like after the last apply: a
    // changed one is rebuilt.
    struct PendingMarkC {
        const ChannelLevelListC* list = nullptr;
        const ChannelLevelC* first = nullptr;
        const ChannelLevelC* last = nullptr;
        int count = -1;
        int highest = -1;
        bool operator==(const PendingMarkC& other) const = default;
    };

    // Brings the pending selection up to the terms (not when deferred).
    void ApplyNow();
    // The number of leading terms whose channels the pending selection
    // holds already and which need not be applied again; the terms applied
    // after them can be taken back by cutting the records they added.
    std::size_t KeptTerms(const ChannelLevelListC& pending) const;
    PendingMarkC MarkOf(const ChannelLevelListC& pending) const;

    ContextC* m_context;
    std::vector<std::unique_ptr<SelectionItemC>> m_items;
    std::unique_ptr<SelectionListC> m_numbers;
    std::vector<SelectionItemC> m_applied; // the terms the pending selection holds
    std::vector<int> m_countAfter;         // its record count after each of them
    PendingMarkC m_mark;
};
