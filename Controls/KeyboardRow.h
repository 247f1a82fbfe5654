#pragma once
// One row of an on-screen keyboard map: its keys from the left.

#include "Controls/KeyboardKey.h"

#include <memory>
#include <vector>

class KeyboardRow {
public:
    int GetNumKeys() const { return m_NumKeys; }
    // Asserts the index; null outside 0..keys - 1.
    KeyboardKey* GetKey(int index) const;
    void SetKeys(std::vector<std::unique_ptr<KeyboardKey>> keys);

private:
    int m_NumKeys = 0;
    std::vector<std::unique_ptr<KeyboardKey>> m_Keys;
};
