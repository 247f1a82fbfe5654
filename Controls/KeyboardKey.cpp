#include "Controls/KeyboardKey.h"

#include "Common/AssertHandler.h"

KeyboardKeyState* KeyboardKey::GetState(int index) const
{
    if (!VEK_ASSERT_TEXT(!m_States.empty() && index >= 0 && index < m_NumStates,
                         "m_States && index>=0 && index<m_NumStates"))
        return nullptr;
    return m_States[static_cast<std::size_t>(index)].get();
}

void KeyboardKey::SetStates(std::vector<std::unique_ptr<KeyboardKeyState>> states)
{
    m_States = std::move(states);
    m_NumStates = static_cast<int>(m_States.size());
}
