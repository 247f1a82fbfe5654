#pragma once
// One key of an on-screen keyboard row: its width relative to a standard
// key and its states (state 0 first).

#include "Controls/KeyboardKeyState.h"

#include <memory>
#include <vector>

class KeyboardKey {
public:
    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }
    int GetNumStates() const { return m_NumStates; }
    // Asserts the index; null outside 0..states - 1.
    KeyboardKeyState* GetState(int index) const;
    // Replaces the states (an empty list leaves none).
    void SetStates(std::vector<std::unique_ptr<KeyboardKeyState>> states);

    // The states by position: plain, Shift, Caps, Shift with Caps, AltGr.
    enum StateE { STATE_NORMAL = 0, STATE_SHIFT, STATE_CAPS, STATE_SHIFT_CAPS, STATE_ALTGR };
    // The state the key shows under the modifiers: AltGr first, then Shift
    // (with Caps when the key has that state), then Caps, then plain, each
    // only when the key has it; -1 for a key without states. Both on-screen
    // keyboards choose through this.
    int CurrentStateIndex(bool shift, bool caps, bool altGr) const;

private:
    float m_Scale = 1.0F;
    int m_NumStates = 0;
    std::vector<std::unique_ptr<KeyboardKeyState>> m_States;
};
