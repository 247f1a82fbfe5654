#pragma once
// Holds the universes definition, and so the "ShowData Univ" lock, for the
// life of a scope:
//
//     UniversesDefinitionAccessC access(holder, "PatchManagerC buildOutputs");
//     if (UniversesDefinitionC* definition = access.Get()) ...

#include "ShowDataObjects/Patch/UniversesDefinitionHolderC.h"

class UniversesDefinitionAccessC {
public:
    UniversesDefinitionAccessC(UniversesDefinitionHolderC& holder, const char* ownerLabel)
        : m_holder(holder)
        , m_definition(holder.GetUniversesDefinition(ownerLabel))
    {
    }
    ~UniversesDefinitionAccessC()
    {
        if (m_definition != nullptr)
            m_holder.ReleaseUniversesDefinition();
    }
    UniversesDefinitionAccessC(const UniversesDefinitionAccessC&) = delete;
    UniversesDefinitionAccessC& operator=(const UniversesDefinitionAccessC&) = delete;

    UniversesDefinitionC* Get() const { return m_definition; }

private:
    UniversesDefinitionHolderC& m_holder;
    UniversesDefinitionC* m_definition;
};
