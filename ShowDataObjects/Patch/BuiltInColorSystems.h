#pragma once
// The built-in colour systems of the colour model: which parameter types
// convert into which through which converter slot, for which colour-mixing
// kind of fixture (0: any fixture). A static table, read only.

#include <cstddef>

struct BuiltInColorSystemC {
    static constexpr int MAX_TYPES = 7;

    int m_converter;
    int m_mixingKind;
    int m_inputCount;
    int m_inputs[MAX_TYPES];
    int m_outputCount;
    int m_outputs[MAX_TYPES];
};

// The records in table order; the table ends with a record whose input
// count is 0 (not counted here).
const BuiltInColorSystemC* BuiltInColorSystems();
std::size_t BuiltInColorSystemCount();
