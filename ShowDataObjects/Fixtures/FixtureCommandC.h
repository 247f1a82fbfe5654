#pragma once
// A named command of a fixture mode: steps that set several parameters at
// once.

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Fixtures/CommandStepC.h"

class FixtureCommandC {
public:
    static constexpr std::uint32_t NAME_CAPACITY = 64;

    FixtureCommandC();

    const char* GetName() const { return m_name; }
    // Keeps at most 63 characters; null gives the empty name.
    void SetName(const char* name);
    void SetName(const char* name, std::size_t length);

    // Name (StrBuf of 64); steps list.
    bool Serialize(TambFile& archive);

    std::vector<CommandStepC> m_steps;

private:
    char m_name[NAME_CAPACITY];
};
