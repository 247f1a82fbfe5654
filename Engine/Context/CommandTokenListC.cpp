/*
 * Stores the level items and options of one command in slots that the constructor allocates once
 * and that are reused until destruction. The count marks how many slots are in use: AddItem fills
 * the next one, GetCurrentItem hands out the last one for editing, and Reset blanks everything for
 * another command.
 */
#include "Engine/Context/CommandTokenListC.h"

#include "Engine/Context/ContextC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

CommandTokenListC::CommandTokenListC(ContextC* context)
    : m_context(context)
    , m_count(0)
    , m_patchList(std::make_unique<SelectionListC>())
{
    for (auto& item : m_items)
        item = std::make_unique<TokenItemC>();
    Reset();
}

CommandTokenListC::~CommandTokenListC() = default;

void CommandTokenListC::Reset()
{
    for (auto& item : m_items)
        item->Reset();
    m_count = 0;
    m_options = OptionsC{};
    m_patchList->Clear();
}

std::int32_t CommandTokenListC::AddItem(const TokenItemC* item)
{
    if (m_count >= MAX_ITEMS)
        return RESULT_FULL;
    if (item != nullptr)
        *m_items[static_cast<std::size_t>(m_count)] = *item;
    // A null item still takes the slot, with whatever content the slot already holds.
    ++m_count;
    return 0;
}

TokenItemC* CommandTokenListC::GetCurrentItem()
{
    // Asking on an empty list opens slot 0, so a later AddItem goes to slot 1.
    if (m_count == 0)
        m_count = 1;
    if (m_count < 1 || m_count > MAX_ITEMS)
        return nullptr;
    return m_items[static_cast<std::size_t>(m_count - 1)].get();
}

TokenItemC* CommandTokenListC::GetItem(std::int32_t index)
{
    if (index < 0 || index >= MAX_ITEMS)
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

const TokenItemC* CommandTokenListC::GetItem(std::int32_t index) const
{
    return const_cast<CommandTokenListC*>(this)->GetItem(index);
}

bool CommandTokenListC::IsCueOnly() const
{
    return ContextC::IsCueOnly(m_context, m_options.trackMode);
}

void CommandTokenListC::SetText(std::string& field, const char* text)
{
    field.assign(text == nullptr ? "" : text);
    if (field.size() >= TEXT_LENGTH)
        field.resize(TEXT_LENGTH - 1);
}
