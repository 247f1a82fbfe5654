/*
 * Holds a key's states and picks the one that fits the modifiers. CurrentStateIndex gives an index
 * for GetState, or -1, which GetState refuses with an assert.
 */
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

int KeyboardKey::CurrentStateIndex(bool shift, bool caps, bool altGr) const
{
    // A missing state falls through to the next test: with two states, Shift and Caps together
    // fail 2 > 3 and give 1.
    const int states = m_NumStates;
    if (altGr && states > STATE_ALTGR)
        return STATE_ALTGR;
    if (shift && caps && states > STATE_SHIFT_CAPS)
        return STATE_SHIFT_CAPS;
    if (shift && states > STATE_SHIFT)
        return STATE_SHIFT;
    if (caps && states > STATE_CAPS)
        return STATE_CAPS;
    if (states > STATE_NORMAL)
        return STATE_NORMAL;
    return -1;
}
