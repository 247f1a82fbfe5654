// The framework's multi-console services: the object of a kind-0 service is
// made with the maker the framework was given, put in the definition's role,
// and owned until its service is destroyed.
#include "BrenixFramework/BrenixFrameworkC.h"

#include <algorithm>
#include <optional>

int BrenixFrameworkC::CreateMultiConsoleService(ServiceDefC& definition)
{
    if (!m_MultiConsoleMaker) {
        return 0;
    }
    const int role = definition.m_Role;
    if (role != ServiceDefC::ROLE_CLIENT && role != ServiceDefC::ROLE_BACKUP && role != ServiceDefC::ROLE_MASTER) {
        return 0;
    }
    std::unique_ptr<IMultiConsoleServerC> object = m_MultiConsoleMaker(*this);
    if (!object) {
        return 0;
    }
    definition.m_pObject = object.get();
    object->setDefinition(&definition);
    const CID masterCid = definition.m_CID;
    const bool failed = role == ServiceDefC::ROLE_MASTER
                            ? object->changeMode(true, false, nullptr, false)
                            : object->changeMode(false, role == ServiceDefC::ROLE_BACKUP, &masterCid, false);
    if (failed) {
        object->setDefinition(nullptr);
        return 0;
    }
    if (!LockFramework("BrenixFrameworkC createService")) {
        object->setDefinition(nullptr);
        return 0;
    }
    const int handle = AllocateServiceHandle();
    definition.m_Handle = handle;
    ServiceDefListC& list = m_ServiceLists[ServiceDefC::KIND_MULTI_CONSOLE];
    auto found = std::find_if(list.begin(), list.end(),
                              [&definition](const ServiceDefC* d) { return d != nullptr && d->m_CID == definition.m_CID; });
    ServiceDefC* entry = nullptr;
    if (found != list.end()) {
        entry = *found;
        entry->m_Handle = handle;
        entry->m_Role = definition.m_Role;
    } else {
        list.push_back(new ServiceDefC(definition));
        entry = list.back();
    }
    entry->m_pObject = object.get();
    object->setDefinition(entry);
    m_MultiConsoles.push_back(std::move(object));
    m_FrameworkLock.Unlock();
    WithListener([](IBrenixFrameworkNotifyC& listener) { listener.SetServiceListDirty(ServiceDefC::KIND_MULTI_CONSOLE); });
    return handle;
}

int BrenixFrameworkC::DestroyMultiConsoleService(ServiceDefC& definition, bool* removed)
{
    if (!LockFramework("destroyService")) {
        return -1;
    }
    ServiceDefListC& list = m_ServiceLists[ServiceDefC::KIND_MULTI_CONSOLE];
    auto found = std::find_if(list.begin(), list.end(),
                              [&definition](const ServiceDefC* d) { return d != nullptr && d->m_CID == definition.m_CID; });
    std::unique_ptr<IMultiConsoleServerC> doomed;
    // Only an object the framework still owns counts: a caller's copy of a
    // definition may name one an earlier destroy deleted (an active
    // backup's object is named by its master's and its take-over's).
    auto owns = [this](const void* named) {
        return std::any_of(m_MultiConsoles.begin(), m_MultiConsoles.end(),
                           [named](const std::unique_ptr<IMultiConsoleServerC>& o) { return o.get() == named; });
    };
    auto* object = owns(definition.m_pObject) ? static_cast<IMultiConsoleServerC*>(definition.m_pObject) : nullptr;
    if (object == nullptr && found != list.end() && owns((*found)->m_pObject)) {
        object = static_cast<IMultiConsoleServerC*>((*found)->m_pObject);
    }
    if (object == nullptr && found == list.end()) {
        // Neither an object nor a listed service: nothing was destroyed.
        m_FrameworkLock.Unlock();
        return -1;
    }
    definition.setConnected(false);
    definition.m_pObject = nullptr;
    if (object != nullptr && object->getMasterHandle() == definition.m_ComponentHandle) {
        const int takeOver = object->getBackupAsMasterHandle();
        for (ServiceDefC* entry : list) {
            if (entry != nullptr && (entry->m_pObject == object ||
                                     (takeOver != -1 && entry->m_ComponentHandle == takeOver))) {
                entry->m_pObject = nullptr;
            }
        }
        auto owned = std::find_if(m_MultiConsoles.begin(), m_MultiConsoles.end(),
                                  [object](const std::unique_ptr<IMultiConsoleServerC>& o) { return o.get() == object; });
        if (owned != m_MultiConsoles.end()) {
            doomed = std::move(*owned);
            m_MultiConsoles.erase(owned);
            // It leaves its role on the caller's copy of the definition.
            doomed->setDefinition(&definition);
        }
    }
    definition.m_Handle = 0;
    if (found != list.end()) {
        if (definition.m_Remote) {
            **found = definition;
        } else {
            delete *found;
            list.erase(found);
            if (removed != nullptr) {
                *removed = true;
            }
        }
    }
    m_FrameworkLock.Unlock();
    // The object leaves its role (and the network) without the lock held.
    doomed.reset();
    WithListener([](IBrenixFrameworkNotifyC& listener) { listener.SetServiceListDirty(ServiceDefC::KIND_MULTI_CONSOLE); });
    return 0;
}

IMultiConsoleServerC* BrenixFrameworkC::MultiConsoleObject(const ServiceDefC& definition)
{
    return definition.m_Kind == ServiceDefC::KIND_MULTI_CONSOLE
               ? static_cast<IMultiConsoleServerC*>(definition.m_pObject)
               : nullptr;
}

IMultiConsoleServerC* BrenixFrameworkC::MultiConsoleOf(int component)
{
    const std::optional<ServiceDefC> definition = getDefinition3(component);
    return definition.has_value() ? MultiConsoleObject(*definition) : nullptr;
}

void BrenixFrameworkC::MultiConsolePropertyFailed(int component, const CDMPAddress& address)
{
    if (IMultiConsoleServerC* object = MultiConsoleOf(component)) {
        object->PropertyFailed(static_cast<int>(address.address));
    }
}

void BrenixFrameworkC::MultiConsoleSubscription(int component, const CDMPAddress& address, bool accepted)
{
    if (IMultiConsoleServerC* object = MultiConsoleOf(component)) {
        object->subscriptionResult(accepted, static_cast<int>(address.address));
    }
}
