#include "Console/Core/DataNotifierC.h"

#include "Common/ScopedTrackedLockC.h"

#include <algorithm>

namespace {

bool IsCommandLineKind(int kind) { return kind >= 3 && kind <= 7; }

void EraseAll(std::vector<DataObserverC*>& list, const DataObserverC* observer)
{
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

} // namespace

DataNotifierC::DataNotifierC(IDataNotifierSourcesC* sources)
    : m_sources(sources)
{
}

DataNotifierC::~DataNotifierC()
{
    if (m_initialized)
        Shutdown();
    for (auto& [observer, kinds] : m_keyedObservers)
        observer->m_notifier = nullptr;
    for (DataObserverC* observer : m_everythingObservers)
        observer->m_notifier = nullptr;
    for (DataObserverC* observer : m_everyPassObservers)
        observer->m_notifier = nullptr;
}

void DataNotifierC::Register(DataObserverC* observer, int kind)
{
    if (observer == nullptr || kind < EVERY_PASS || kind >= KIND_COUNT)
        return;
    observer->m_notifier = this;
    if (m_dispatching) {
        m_pendingOps.push_back({PendingOpC::Op::Register, observer, kind});
        return;
    }
    ApplyRegister(observer, kind);
}

void DataNotifierC::Unregister(DataObserverC* observer)
{
    if (observer == nullptr)
        return;
    if (observer->m_notifier == this)
        observer->m_notifier = nullptr;
    if (m_dispatching) {
        m_removedDuringDispatch.push_back(observer);
        m_pendingOps.push_back({PendingOpC::Op::Unregister, observer, 0});
        return;
    }
    ApplyUnregister(observer);
}

void DataNotifierC::UnregisterKind(DataObserverC* observer, int kind)
{
    if (observer == nullptr)
        return;
    if (m_dispatching) {
        m_pendingOps.push_back({PendingOpC::Op::UnregisterKind, observer, kind});
        return;
    }
    ApplyUnregisterKind(observer, kind);
}

void DataNotifierC::ApplyRegister(DataObserverC* observer, int kind)
{
    if (kind == EVERY_PASS) {
        m_keyedObservers.erase(observer);
        EraseAll(m_everythingObservers, observer);
        if (std::find(m_everyPassObservers.begin(), m_everyPassObservers.end(), observer) ==
            m_everyPassObservers.end())
            m_everyPassObservers.push_back(observer);
        return;
    }
    if (kind == EVERYTHING) {
        m_keyedObservers.erase(observer);
        EraseAll(m_everyPassObservers, observer);
        if (std::find(m_everythingObservers.begin(), m_everythingObservers.end(), observer) ==
            m_everythingObservers.end())
            m_everythingObservers.push_back(observer);
        return;
    }
    EraseAll(m_everythingObservers, observer);
    EraseAll(m_everyPassObservers, observer);
    std::vector<int>& kinds = m_keyedObservers[observer];
    auto at = std::lower_bound(kinds.begin(), kinds.end(), kind);
    if (at == kinds.end() || *at != kind)
        kinds.insert(at, kind);
}

void DataNotifierC::ApplyUnregister(DataObserverC* observer)
{
    m_keyedObservers.erase(observer);
    EraseAll(m_everythingObservers, observer);
    EraseAll(m_everyPassObservers, observer);
}

void DataNotifierC::ApplyUnregisterKind(DataObserverC* observer, int kind)
{
    if (kind == EVERY_PASS) {
        EraseAll(m_everyPassObservers, observer);
    } else if (kind == EVERYTHING) {
        EraseAll(m_everythingObservers, observer);
    } else {
        auto entry = m_keyedObservers.find(observer);
        if (entry == m_keyedObservers.end())
            return;
        auto& kinds = entry->second;
        kinds.erase(std::remove(kinds.begin(), kinds.end(), kind), kinds.end());
        if (kinds.empty())
            m_keyedObservers.erase(entry);
    }
    if (!m_keyedObservers.contains(observer) && !IsEverything(observer) && !IsEveryPass(observer) &&
        observer->m_notifier == this)
        observer->m_notifier = nullptr;
}

void DataNotifierC::Notify(int kind)
{
    if (kind < 0 || kind >= KIND_COUNT)
        return;
    m_counts[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
    ScopedTrackedLockC guard(&m_lock, "Notify");
    m_pending[static_cast<std::size_t>(kind)] = true;
    m_anyChanged = true;
}

std::uint64_t DataNotifierC::ChangeCount(int kind) const
{
    if (kind < 0 || kind >= KIND_COUNT)
        return 0;
    return m_counts[static_cast<std::size_t>(kind)].load(std::memory_order_relaxed);
}

bool DataNotifierC::Initialize()
{
    if (m_sources == nullptr || !m_sources->HasShowData())
        return false;
    if (m_initialized)
        return true;
    {
        ScopedTrackedLockC guard(&m_lock, "Initialize");
        m_pending.fill(true);
        m_anyChanged = true;
    }
    m_sources->AddCommandLineListener(this);
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        if (IsCommandLineKind(kind) || kind == KIND_EVERY_PASS)
            continue;
        if (kind == KIND_PATCH) {
            m_sources->AddPatchListener(this);
            m_patchListening = true;
            continue;
        }
        auto& adapter = m_adapters[static_cast<std::size_t>(kind)];
        adapter = std::make_unique<KindAdapterC>(kind, this);
        m_sources->Attach(kind, adapter.get());
    }
    m_initialized = true;
    return true;
}

bool DataNotifierC::Shutdown()
{
    if (!m_initialized)
        return true;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        m_current[static_cast<std::size_t>(kind)] = false;
        auto& adapter = m_adapters[static_cast<std::size_t>(kind)];
        if (!adapter)
            continue;
        m_sources->Detach(kind, adapter.get());
        adapter.reset();
    }
    if (m_patchListening) {
        m_sources->RemovePatchListener(this);
        m_patchListening = false;
    }
    m_sources->RemoveCommandLineListener(this);
    m_initialized = false;
    return true;
}

void DataNotifierC::Changed(std::int32_t reason)
{
    if (m_sources == nullptr)
        return;
    IDataNotifierSourcesC::CommandLineValuesC values = m_sources->ReadCommandLine();
    if (reason == 0 && values == m_commandLine)
        return;
    m_commandLine = std::move(values);
    for (int kind : {6, 5, 3, 4, 7})
        Notify(kind);
}

bool DataNotifierC::RemovedDuringDispatch(const DataObserverC* observer) const
{
    return std::find(m_removedDuringDispatch.begin(), m_removedDuringDispatch.end(), observer) !=
           m_removedDuringDispatch.end();
}

void DataNotifierC::Refresh(DataObserverC* observer, bool needsRefresh)
{
    if (RemovedDuringDispatch(observer))
        return;
    if (!observer->Step(needsRefresh))
        return;
    observer->DoRefresh();
    // DoRefresh may have closed the observer itself.
    if (!RemovedDuringDispatch(observer))
        observer->FinishRefresh();
}

void DataNotifierC::StepList(const std::vector<DataObserverC*>& list)
{
    for (DataObserverC* observer : list)
        Refresh(observer, true);
}

void DataNotifierC::DispatchNotifications()
{
    if (m_dispatching)
        return; // a DoRefresh that pumps the main loop again
    m_dispatching = true;
    Notify(KIND_EVERY_PASS);
    StepList(m_everyPassObservers);
    {
        ScopedTrackedLockC guard(&m_lock, "DispatchNotifications (m_everythingObservers)");
        m_anyChanged = false;
    }
    StepList(m_everythingObservers);
    {
        ScopedTrackedLockC guard(&m_lock, "DispatchNotifications");
        m_current = m_pending;
        m_pending.fill(false);
    }
    for (auto& [observer, kinds] : m_keyedObservers) {
        if (RemovedDuringDispatch(observer))
            continue;
        for (int kind : kinds)
            if (m_current[static_cast<std::size_t>(kind)])
                observer->AddChangedKind(kind);
        Refresh(observer, observer->m_deferred || !observer->m_changedKinds.empty());
    }
    m_dispatching = false;
    std::vector<PendingOpC> ops;
    ops.swap(m_pendingOps);
    m_removedDuringDispatch.clear();
    for (const PendingOpC& op : ops) {
        switch (op.op) {
        case PendingOpC::Op::Register:
            ApplyRegister(op.observer, op.kind);
            break;
        case PendingOpC::Op::Unregister:
            ApplyUnregister(op.observer);
            break;
        case PendingOpC::Op::UnregisterKind:
            ApplyUnregisterKind(op.observer, op.kind);
            break;
        }
    }
}

bool DataNotifierC::HasAdapter(int kind) const
{
    return kind >= 0 && kind < KIND_COUNT && m_adapters[static_cast<std::size_t>(kind)] != nullptr;
}

bool DataNotifierC::IsKeyed(const DataObserverC* observer) const
{
    return m_keyedObservers.contains(const_cast<DataObserverC*>(observer));
}

std::vector<int> DataNotifierC::KeyedKinds(const DataObserverC* observer) const
{
    const auto found = m_keyedObservers.find(const_cast<DataObserverC*>(observer));
    return found != m_keyedObservers.end() ? found->second : std::vector<int>{};
}

bool DataNotifierC::IsEveryPass(const DataObserverC* observer) const
{
    return std::find(m_everyPassObservers.begin(), m_everyPassObservers.end(), observer) !=
           m_everyPassObservers.end();
}

bool DataNotifierC::IsEverything(const DataObserverC* observer) const
{
    return std::find(m_everythingObservers.begin(), m_everythingObservers.end(), observer) !=
           m_everythingObservers.end();
}
