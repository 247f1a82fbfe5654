/*
 * Gathers change marks by kind and passes them to observers in a later pass instead of at the
 * moment of the change. Notify sets a bit in m_pending, and DispatchNotifications takes all bits
 * at once and steps the every-pass observers, then the everything observers, then those keyed by
 * kind. Initialize connects the notifier to its sources and Shutdown undoes that. Registrations
 * made during a pass are queued and applied at its end, so the lists stay still while they are
 * walked. m_lock protects only m_pending; the observer lists have no lock, so registration and
 * dispatch must share one thread.
 */
#include "Console/Core/DataNotifierC.h"

#include "Common/ScopedTrackedLockC.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {

// These kinds get no adapter in Initialize; Changed marks them instead.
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

// The notifier does not own its observers. Their back pointers are cleared so that an observer
// that lives longer does not reach a destroyed notifier.
DataNotifierC::~DataNotifierC()
{
    if (m_initialized)
        Shutdown();
    for (const KeyedC& keyed : m_keyedObservers)
        keyed.observer->m_notifier = nullptr;
    for (DataObserverC* observer : m_everythingObservers)
        observer->m_notifier = nullptr;
    for (DataObserverC* observer : m_everyPassObservers)
        observer->m_notifier = nullptr;
}

// The back pointer is set at once, but during a pass the entry itself waits in m_pendingOps, so a
// new observer gets its first turn in the next pass.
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
        // The observer may be destroyed as soon as this call returns, while the running pass still
        // holds its pointer. This list lets the pass compare the pointer and skip it without using
        // the object. An observer that registers again in the same pass stays skipped until the
        // next one.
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

// Binary search, which needs m_keyedObservers sorted by address. std::less is used because a plain
// < on unrelated pointers has no guaranteed order.
std::vector<DataNotifierC::KeyedC>::iterator DataNotifierC::FindKeyed(const DataObserverC* observer)
{
    auto at = std::lower_bound(m_keyedObservers.begin(), m_keyedObservers.end(), observer,
                               [](const KeyedC& keyed, const DataObserverC* key) {
                                   return std::less<const DataObserverC*>()(keyed.observer, key);
                               });
    return at != m_keyedObservers.end() && at->observer == observer ? at : m_keyedObservers.end();
}

std::vector<DataNotifierC::KeyedC>::const_iterator DataNotifierC::FindKeyed(const DataObserverC* observer) const
{
    return const_cast<DataNotifierC*>(this)->FindKeyed(observer);
}

void DataNotifierC::EraseKeyed(const DataObserverC* observer)
{
    auto found = FindKeyed(observer);
    if (found != m_keyedObservers.end())
        m_keyedObservers.erase(found);
}

// Keeps an observer in one of the three lists at a time, so the last registration decides. Single
// kinds add up in the mask: kinds 2 and 5 give the bits 100100. A later EVERYTHING drops that
// entry, and a later single kind starts again with only its own bit.
void DataNotifierC::ApplyRegister(DataObserverC* observer, int kind)
{
    if (kind == EVERY_PASS) {
        EraseKeyed(observer);
        EraseAll(m_everythingObservers, observer);
        if (std::find(m_everyPassObservers.begin(), m_everyPassObservers.end(), observer) ==
            m_everyPassObservers.end())
            m_everyPassObservers.push_back(observer);
        return;
    }
    if (kind == EVERYTHING) {
        EraseKeyed(observer);
        EraseAll(m_everyPassObservers, observer);
        if (std::find(m_everythingObservers.begin(), m_everythingObservers.end(), observer) ==
            m_everythingObservers.end())
            m_everythingObservers.push_back(observer);
        return;
    }
    EraseAll(m_everythingObservers, observer);
    EraseAll(m_everyPassObservers, observer);
    auto at = std::lower_bound(m_keyedObservers.begin(), m_keyedObservers.end(), observer,
                               [](const KeyedC& keyed, const DataObserverC* key) {
                                   return std::less<const DataObserverC*>()(keyed.observer, key);
                               });
    // The new entry goes in at the position lower_bound found, which keeps the array sorted for
    // FindKeyed.
    if (at == m_keyedObservers.end() || at->observer != observer)
        at = m_keyedObservers.insert(at, KeyedC {observer, 0});
    at->kinds |= Bit(kind);
}

void DataNotifierC::ApplyUnregister(DataObserverC* observer)
{
    EraseKeyed(observer);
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
        auto entry = FindKeyed(observer);
        if (entry == m_keyedObservers.end())
            return;
        if (kind >= 0 && kind < KIND_COUNT)
            entry->kinds &= ~Bit(kind);
        // An entry without kinds is removed, otherwise IsKeyed would still report the observer and
        // its back pointer would stay set.
        if (entry->kinds == 0)
            m_keyedObservers.erase(entry);
    }
    if (!IsKeyed(observer) && !IsEverything(observer) && !IsEveryPass(observer) &&
        observer->m_notifier == this)
        observer->m_notifier = nullptr;
}

// Marks the kind without calling an observer. The count grows with each call while the bit merges
// them: three calls with kind 2 between two passes raise the count by 3 but give a keyed observer
// kind 2 once.
void DataNotifierC::Notify(int kind)
{
    if (kind < 0 || kind >= KIND_COUNT)
        return;
    m_counts[static_cast<std::size_t>(kind)].fetch_add(1, std::memory_order_relaxed);
    ScopedTrackedLockC guard(&m_lock, "Notify");
    m_pending |= Bit(kind);
}

// Lets a caller detect changes by comparing with an earlier value, independently of the passes.
// The relaxed load orders no other data, so the count says only that something changed.
std::uint64_t DataNotifierC::ChangeCount(int kind) const
{
    if (kind < 0 || kind >= KIND_COUNT)
        return 0;
    return m_counts[static_cast<std::size_t>(kind)].load(std::memory_order_relaxed);
}

// Returns false as long as there are no sources or no show data, and can then be tried again. Once
// connected, a further call adds no second set of listeners.
bool DataNotifierC::Initialize()
{
    if (m_sources == nullptr || !m_sources->HasShowData())
        return false;
    if (m_initialized)
        return true;
    {
        ScopedTrackedLockC guard(&m_lock, "Initialize");
        // Sets the bits of all kinds, so the first pass refreshes every keyed observer. With three
        // kinds it would be 1000 - 1 = 111 in binary; the mask has 64 bits, so KIND_COUNT must
        // stay below 64.
        m_pending = Bit(KIND_COUNT) - 1;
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
        auto& adapter = m_adapters[static_cast<std::size_t>(kind)];
        if (!adapter)
            continue;
        // The adapter is detached before it is destroyed, so that the source is not left with a
        // dangling pointer. Registered observers stay in their lists, and Initialize can connect
        // them again.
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

// With reason 0 unchanged values are ignored; any other reason marks the kinds even if the values
// are equal. All five command line kinds are marked together, whichever value differed.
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

// Gives one observer its turn: Step decides whether DoRefresh runs, and FinishRefresh closes it.
// The first test covers an observer that another one unregistered earlier in the same pass.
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
    // The inner call returns without taking any marks; they stay in m_pending for the outer pass
    // or the next one.
    if (m_dispatching)
        return; // a DoRefresh that pumps the main loop again
    m_dispatching = true;
    // The every-pass kind is marked for this pass; nothing takes the marks
    // before the keyed observers' turn, so it joins them there (one lock
    // per pass).
    m_counts[static_cast<std::size_t>(KIND_EVERY_PASS)].fetch_add(1, std::memory_order_relaxed);
    StepList(m_everyPassObservers);
    StepList(m_everythingObservers);
    std::uint64_t current = 0;
    {
        ScopedTrackedLockC guard(&m_lock, "DispatchNotifications");
        // Reading and clearing happen under one lock, so no mark is lost in between. Marks set by
        // the observers stepped above still reach the keyed ones in this pass; later marks wait
        // for the next.
        current = m_pending | Bit(KIND_EVERY_PASS);
        m_pending = 0;
    }
    // Registrations wait while m_dispatching is set: the array stays put.
    for (const KeyedC& keyed : m_keyedObservers) {
        DataObserverC* observer = keyed.observer;
        if (RemovedDuringDispatch(observer))
            continue;
        // Goes through the common bits from the lowest up, as kinds & (kinds - 1) removes the
        // lowest one. With the mask 101100 and the marks 100110 the common bits are 100100, so
        // kinds 2 and 5 are added.
        for (std::uint64_t kinds = keyed.kinds & current; kinds != 0; kinds &= kinds - 1)
            observer->AddChangedKind(std::countr_zero(kinds));
        // Step is called even when nothing changed, then with false. A deferred refresh, or kinds
        // left over from an earlier pass, count as a reason to refresh without a new mark.
        Refresh(observer, observer->m_deferred || !observer->m_changedKinds.empty());
    }
    m_dispatching = false;
    std::vector<PendingOpC> ops;
    // The queued calls are applied in the order they were made, so a Register followed by an
    // Unregister leaves the observer out.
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

// This and the queries below show the applied state; a registration made during a pass appears
// only after that pass.
bool DataNotifierC::IsKeyed(const DataObserverC* observer) const
{
    return FindKeyed(observer) != m_keyedObservers.end();
}

// Returns the kinds in ascending order, and an empty list for an observer registered for every
// pass, for everything or not at all.
std::vector<int> DataNotifierC::KeyedKinds(const DataObserverC* observer) const
{
    std::vector<int> kinds;
    const auto found = FindKeyed(observer);
    if (found != m_keyedObservers.end())
        for (std::uint64_t bits = found->kinds; bits != 0; bits &= bits - 1)
            kinds.push_back(std::countr_zero(bits));
    return kinds;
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
