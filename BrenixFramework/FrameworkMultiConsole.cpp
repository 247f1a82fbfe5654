// The framework's multi-console services: the object of a kind-0 service is
// made with the maker the framework was given, put in the definition's role,
// and owned until its service is destroyed. Every call on an object is a
// use of its hold (MultiConsoleHoldC): destroying the service waits for the
// calls of other threads, and no call begins once it started.
#include "BrenixFramework/BrenixFrameworkC.h"

#include <algorithm>
#include <optional>

namespace {

bool IsMultiConsoleRole(int role)
{
    return role == ServiceDefC::ROLE_CLIENT || role == ServiceDefC::ROLE_BACKUP || role == ServiceDefC::ROLE_MASTER;
}

} // namespace

int BrenixFrameworkC::CreateMultiConsoleService(ServiceDefC& definition)
{
    if (!m_MultiConsoleMaker || !IsMultiConsoleRole(definition.m_Role)) {
        return 0;
    }
    return AdoptMultiConsole(definition, m_MultiConsoleMaker(*this));
}

int BrenixFrameworkC::adoptMultiConsoleService(const ServiceDefC& definition,
                                               std::unique_ptr<IMultiConsoleServerC> object)
{
    if (definition.m_Kind != ServiceDefC::KIND_MULTI_CONSOLE) {
        return 0;
    }
    ServiceDefC made = definition;
    return AdoptMultiConsole(made, std::move(object));
}

int BrenixFrameworkC::AdoptMultiConsole(ServiceDefC& definition, std::unique_ptr<IMultiConsoleServerC> object)
{
    const int role = definition.m_Role;
    if (!object || !IsMultiConsoleRole(role)) {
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
    // A follower whose link to its master came up while it was being made
    // (or was up already) missed the connection event: the registry finds
    // only objects listed here. Decided under the framework lock, so that
    // either the registry's event or this tells it, never both.
    const bool linkUp = role != ServiceDefC::ROLE_MASTER && entry->getConnected() &&
                        entry->m_ComponentHandle != -1 && entry->m_ComponentHandle == object->getMasterHandle();
    m_MultiConsoles.push_back(std::make_shared<MultiConsoleHoldC>(std::move(object)));
    MultiConsoleUseC follower = linkUp ? UseLocked(entry->m_pObject) : MultiConsoleUseC();
    m_FrameworkLock.Unlock();
    WithListener([](IBrenixFrameworkNotifyC& listener) { listener.SetServiceListDirty(ServiceDefC::KIND_MULTI_CONSOLE); });
    if (follower) {
        follower->setTalking(true);
    }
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
    // Only an object still owned here is alive: a caller's copy of a
    // definition may name one an earlier destroy deleted (an active
    // backup's object is named by its master's and its take-over's).
    auto holding = [this](const void* named) {
        return std::find_if(m_MultiConsoles.begin(), m_MultiConsoles.end(),
                            [named](const std::shared_ptr<MultiConsoleHoldC>& h) {
                                return named != nullptr && h->identity() == named;
                            });
    };
    auto owned = holding(definition.m_pObject);
    if (owned == m_MultiConsoles.end() && found != list.end()) {
        owned = holding((*found)->m_pObject);
    }
    if (owned == m_MultiConsoles.end() && found == list.end()) {
        // Neither an object nor a listed service: nothing was destroyed.
        m_FrameworkLock.Unlock();
        return -1;
    }
    definition.setConnected(false);
    definition.m_pObject = nullptr;
    std::shared_ptr<MultiConsoleHoldC> doomed;
    if (owned != m_MultiConsoles.end()) {
        // Listed, so alive: no Close() began.
        auto* object = (*owned)->identity();
        if (object->getMasterHandle() == definition.m_ComponentHandle) {
            const int takeOver = object->getBackupAsMasterHandle();
            for (ServiceDefC* entry : list) {
                if (entry != nullptr && (entry->m_pObject == object ||
                                         (takeOver != -1 && entry->m_ComponentHandle == takeOver))) {
                    entry->m_pObject = nullptr;
                }
            }
            // No use begins from here on: the hold is no longer listed.
            doomed = std::move(*owned);
            m_MultiConsoles.erase(owned);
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
    // Running calls of other threads end first; the object leaves its role
    // (and the network) on the caller's copy of the definition, without the
    // lock held.
    if (doomed != nullptr) {
        doomed->Close(&definition);
    }
    WithListener([](IBrenixFrameworkNotifyC& listener) { listener.SetServiceListDirty(ServiceDefC::KIND_MULTI_CONSOLE); });
    return 0;
}

MultiConsoleUseC BrenixFrameworkC::UseLocked(const void* object)
{
    if (object == nullptr) {
        return {};
    }
    for (const std::shared_ptr<MultiConsoleHoldC>& hold : m_MultiConsoles) {
        if (hold->identity() == object && hold->Enter()) {
            return MultiConsoleUseC(hold, hold->identity());
        }
    }
    return {};
}

std::vector<MultiConsoleUseC> BrenixFrameworkC::UseAllLocked()
{
    std::vector<MultiConsoleUseC> uses;
    for (const std::shared_ptr<MultiConsoleHoldC>& hold : m_MultiConsoles) {
        if (hold->Enter()) {
            uses.emplace_back(hold, hold->identity());
        }
    }
    return uses;
}

MultiConsoleUseC BrenixFrameworkC::UseMultiConsoleOf(int component, std::optional<ServiceDefC>* definition)
{
    const ServiceDefC* found = LockedFind(ServiceDefC::KIND_MULTI_CONSOLE, ServiceDefC::KIND_OTHER, "getDefinition3",
                                          [component](const ServiceDefC& d) { return d.m_ComponentHandle == component; });
    if (found == nullptr) {
        return {};
    }
    if (definition != nullptr) {
        *definition = *found;
    }
    MultiConsoleUseC use = found->m_Kind == ServiceDefC::KIND_MULTI_CONSOLE ? UseLocked(found->m_pObject)
                                                                            : MultiConsoleUseC();
    m_FrameworkLock.Unlock();
    return use;
}

void BrenixFrameworkC::MultiConsolePropertyFailed(int component, const CDMPAddress& address)
{
    if (MultiConsoleUseC object = UseMultiConsoleOf(component)) {
        object->PropertyFailed(static_cast<int>(address.address));
    }
}

void BrenixFrameworkC::MultiConsoleSubscription(int component, const CDMPAddress& address, bool accepted)
{
    if (MultiConsoleUseC object = UseMultiConsoleOf(component)) {
        object->subscriptionResult(accepted, static_cast<int>(address.address));
    }
}
