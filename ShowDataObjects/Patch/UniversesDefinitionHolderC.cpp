/*
 * Creates the definition together with its lock, so a null answer from the getter means the lock
 * failed, and such a caller must not call the release.
 */
#include "ShowDataObjects/Patch/UniversesDefinitionHolderC.h"

UniversesDefinitionHolderC::UniversesDefinitionHolderC()
    : m_lock(LOCK_NAME)
    , m_definition(std::make_unique<UniversesDefinitionC>())
{
}

UniversesDefinitionHolderC::~UniversesDefinitionHolderC()
{
    // A failed lock does not stop the deletion; it just skips the unlock.
    const bool locked = m_lock.Lock("dtor");
    m_definition.reset();
    if (locked)
        m_lock.Unlock();
}

UniversesDefinitionC* UniversesDefinitionHolderC::GetUniversesDefinition(const char* /*ownerLabel*/)
{
    if (!m_lock.Lock("GetUniversesDefinition"))
        return nullptr;
    return m_definition.get();
}

void UniversesDefinitionHolderC::ReleaseUniversesDefinition()
{
    m_lock.Unlock();
}
