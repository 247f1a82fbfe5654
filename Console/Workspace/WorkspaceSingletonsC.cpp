/*
 * Passes each slot on to the hooks above, around its own work: what the start slot makes exists
 * before they run, and what the end slot makes comes after them.
 */
#include "Console/Workspace/WorkspaceSingletonsC.h"

#include "Console/Displays/Base/FontCache.h"
#include "Console/Workspace/VekVersion.h"
#include "Text/KeyHelpManager.h"
#include "Text/TextCatalogueC.h"

void WorkspaceSingletonsC::Create(Slot slot)
{
    if (slot == Slot::START) {
        VekVersion::Instance();
        FontCache::Instance();
    }
    if (m_above != nullptr)
        m_above->Create(slot);
    if (slot == Slot::END)
        KeyHelpManager::Instance();
}

void WorkspaceSingletonsC::Destroy(Slot slot)
{
    // The key help, made last, stays until the very end (below).
    if (m_above != nullptr)
        m_above->Destroy(slot);
    // The key help goes here too, though END made it.
    if (slot == Slot::START) {
        FontCache::Shutdown();
        VekVersion::Shutdown();
        KeyHelpManager::Shutdown();
        TextCatalogueC::Shutdown();
    }
}
