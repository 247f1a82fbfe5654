#pragma once
// Holds a show's universes definition, and so its "ShowData Univ" lock, for
// the life of a scope; null (and nothing held) without a show.

#include "ShowDataObjects/Core/IShowDataC.h"

class UniversesDefinitionC;

class UniversesScopeC {
public:
    UniversesScopeC(IShowDataC* show, const char* ownerLabel)
        : m_show(show), m_definition(show != nullptr ? show->GetUniversesDefinition(ownerLabel) : nullptr)
    {
    }
    ~UniversesScopeC()
    {
        if (m_definition != nullptr)
            m_show->ReleaseUniversesDefinition();
    }
    UniversesScopeC(const UniversesScopeC&) = delete;
    UniversesScopeC& operator=(const UniversesScopeC&) = delete;

    UniversesDefinitionC* Get() const { return m_definition; }

private:
    IShowDataC* m_show;
    UniversesDefinitionC* m_definition;
};
