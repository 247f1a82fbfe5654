#include "Engine/Context/SelectionSetC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Context/SelectionExecutorC.h"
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
}

void SelectionSetC::AddItem(const SelectionItemC& item)
{
    AppendItem(item);
    ApplyNow();
}

void SelectionSetC::ReplaceLastItem(const SelectionItemC& item)
{
    if (!m_items.empty())
        m_items.pop_back();
    AddItem(item);
}

void SelectionSetC::AppendItem(const SelectionItemC& item)
{
    if (!m_items.empty() && *m_items.back() == item)
        return;
    m_items.push_back(std::make_unique<SelectionItemC>(item));
}

void SelectionSetC::SetMinus(std::int32_t value)
{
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
    m_context->GetSelectionExecutor().ApplyItems(*this, m_numbers.get());
}
