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

private:
    float m_Scale = 1.0F;
    int m_NumStates = 0;
    std::vector<std::unique_ptr<KeyboardKeyState>> m_States;
};
