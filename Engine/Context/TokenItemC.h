#pragma once
// One level item of a command: what to do to the selected channels (an
// absolute level, plus, minus, Full, Home, Out, a stored target's levels,
// ...), for which parameters (an empty set means every parameter) and with
// which numbers. A plain record; used under the context lock.

#include "Engine/Context/LevelItemKind.h"

#include <cstdint>
#include <memory>
#include <set>

class LevelDataC;
class SelectionListC;

class TokenItemC {
public:
    TokenItemC();
    ~TokenItemC();
    TokenItemC(const TokenItemC& other);
    TokenItemC& operator=(const TokenItemC& other);

    // Empties the set, the number list and the level; LEVEL_EMPTY.
    void Reset();
    // The same parameter set, level, kind and numbers.
    bool operator==(const TokenItemC& other) const;
    bool operator!=(const TokenItemC& other) const { return !(*this == other); }

    std::set<std::int32_t>& ParameterTypes() { return m_parameterTypes; }
    const std::set<std::int32_t>& ParameterTypes() const { return m_parameterTypes; }
    SelectionListC& Numbers() { return *m_numbers; }
    const SelectionListC& Numbers() const { return *m_numbers; }
    LevelDataC& Level() { return *m_level; }
    const LevelDataC& Level() const { return *m_level; }
    // A LevelItemKind.
    std::int32_t GetKind() const { return m_kind; }
    void SetKind(std::int32_t kind) { m_kind = kind; }

private:
    std::set<std::int32_t> m_parameterTypes;
    std::unique_ptr<SelectionListC> m_numbers;
    std::int32_t m_kind;
    std::unique_ptr<LevelDataC> m_level;
};
