/*
 * Owns a row's keys and lends them out by checked index; the pointers from GetKey last until
 * SetKeys replaces the list.
 */
#include "Controls/KeyboardRow.h"

#include "Common/AssertHandler.h"

KeyboardKey* KeyboardRow::GetKey(int index) const
{
    if (!VEK_ASSERT_TEXT(!m_Keys.empty() && index >= 0 && index < m_NumKeys, "m_Keys && index>=0 && index<m_NumKeys"))
        return nullptr;
    return m_Keys[static_cast<std::size_t>(index)].get();
}

void KeyboardRow::SetKeys(std::vector<std::unique_ptr<KeyboardKey>> keys)
{
    m_Keys = std::move(keys);
    m_NumKeys = static_cast<int>(m_Keys.size());
}
