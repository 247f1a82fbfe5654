#pragma once
// A header line of a fixture description: a parameter type (the key of the
// line within its description), two numbers and a UUID reference (all zero
// when absent).

#include <cstdint>

#include "Acn/Ids/CUUID.h"

class TambFile;

class ParameterLineC {
public:
    ParameterLineC() = default;
    ParameterLineC(const ParameterLineC&) = default;
    ParameterLineC& operator=(const ParameterLineC&) = default;
    virtual ~ParameterLineC();

    // Unsigned type, first and second number, string of the UUID text (an
    // absent string keeps the all-zero UUID).
    bool Serialize(TambFile& archive);

    std::uint32_t m_parameterType = 0;
    std::uint32_t m_firstNumber = 0;
    std::uint32_t m_secondNumber = 0;
    CUUID m_uuidReference;
};
