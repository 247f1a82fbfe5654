#pragma once
// One colour system of the colour model: the parameter types that belong
// together on a fixture (inputs and outputs) and how the outputs follow the
// inputs: through a converter of the model's table, by plain linking (the
// marker slot), or, for systems built from a fixture description, by the
// kinds of the output pairs (1 same value, 2 by slot, 3 by slot name).
//
// A plain value copied into the model's map; no lock (the model's owner
// holds its own).

#include <cstdint>
#include <vector>

#include "Acn/Ids/CUUID.h"

struct ColorTypePairC {
    int m_type = 0;
    int m_kind = 0;
};

class ColorSystemC {
public:
    // Kinds of the type pairs.
    static constexpr int KIND_BUILT_IN = 0;
    static constexpr int KIND_SAME_VALUE = 1;
    static constexpr int KIND_BY_SLOT = 2;
    static constexpr int KIND_BY_SLOT_NAME = 3;

    // Converter slots: 0 .. 18 the converters, 19 the end of the table, 20
    // the marker of parameters linked without conversion; NO_CONVERTER for
    // systems built from a fixture description.
    static constexpr int CONVERTER_COUNT = 19;
    static constexpr int END_SLOT = 19;
    static constexpr int LINK_MARKER_SLOT = 20;
    static constexpr int NO_CONVERTER = -1;

    bool HasInput(int type) const { return Holds(m_inputs, type); }
    bool HasOutput(int type) const { return Holds(m_outputs, type); }
    // Linked without conversion: the marker slot (the default system is
    // treated the same way by the model).
    bool IsLinked() const { return m_converter == LINK_MARKER_SLOT; }

    bool m_builtIn = false;
    CUUID m_fixtureType;
    std::vector<ColorTypePairC> m_inputs;
    std::vector<ColorTypePairC> m_outputs;
    std::vector<ColorTypePairC> m_extra; // carried with the record, not read
    std::int32_t m_keyType = 0;
    int m_converter = NO_CONVERTER;
    std::int32_t m_mixingKind = 0;

private:
    static bool Holds(const std::vector<ColorTypePairC>& pairs, int type)
    {
        for (const ColorTypePairC& pair : pairs)
            if (pair.m_type == type)
                return true;
        return false;
    }
};
