/*
 * Collapses any number of SetDirty calls between two updates into one report, using a flag behind
 * a lock.
 */
#include "Console/Core/ServiceListNotifierC.h"

#include "Common/ScopedTrackedLockC.h"

ServiceListNotifierC::ServiceListNotifierC()
    : ChangeSetC(false, false), m_lock("ServiceListNotifier")
{
}

void ServiceListNotifierC::SetDirty()
{
    ScopedTrackedLockC guard(&m_lock, "SetServiceListDirty");
    m_dirty = true;
}

bool ServiceListNotifierC::IsDirty()
{
    ScopedTrackedLockC guard(&m_lock, "IsDirty");
    return m_dirty;
}

bool ServiceListNotifierC::Update()
{
    bool wasDirty = false;
    {
        ScopedTrackedLockC guard(&m_lock, "Update");
        // Reading and clearing under one lock means a mark set afterwards survives for the next
        // Update.
        wasDirty = m_dirty;
        m_dirty = false;
    }
    if (wasDirty) {
        Touch(0.0);
    }
    return wasDirty;
}
