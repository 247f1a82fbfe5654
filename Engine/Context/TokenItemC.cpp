/*
 * Gives a level item value semantics although its level and number list sit behind pointers:
 * copying and comparing work on the contents, and each item keeps its own two objects for life.
 */
#include "Engine/Context/TokenItemC.h"

#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"

TokenItemC::TokenItemC()
    : m_numbers(std::make_unique<SelectionListC>()), m_kind(LEVEL_EMPTY), m_level(std::make_unique<LevelDataC>())
{
}

TokenItemC::~TokenItemC() = default;

// Delegates first so that both owned objects exist before the assignment writes into them.
TokenItemC::TokenItemC(const TokenItemC& other)
    : TokenItemC()
{
    *this = other;
}

TokenItemC& TokenItemC::operator=(const TokenItemC& other)
{
    if (this == &other)
        return *this;
    m_parameterTypes = other.m_parameterTypes;
    // Copied into the existing object, so references handed out by Level() stay valid.
    m_level->CopyFrom(other.m_level.get());
    m_kind = other.m_kind;
    m_numbers->Assign(other.m_numbers.get());
    return *this;
}

void TokenItemC::Reset()
{
    m_parameterTypes.clear();
    m_numbers->Clear();
    m_level->Reset();
    m_kind = LEVEL_EMPTY;
}

bool TokenItemC::operator==(const TokenItemC& other) const
{
    return m_parameterTypes == other.m_parameterTypes && m_level->Equals(*other.m_level) && m_kind == other.m_kind &&
           m_numbers->Equals(*other.m_numbers);
}
