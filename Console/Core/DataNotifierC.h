#pragma once
// Tells the user interface which kinds of console data changed, once per
// main-loop pass. A change only marks its data kind (Notify, from any
// thread); the GUI thread delivers the marks at the end of its pass
// (DispatchNotifications) by calling DoRefresh on each interested observer.
//
// Observers register in one of three ways: for one or more kinds (keyed),
// for every change (EVERYTHING, -1) or for every pass (EVERY_PASS, -2);
// registering one way removes the other two.
//
// The notifier learns of changes through one adapter per kind attached to
// that kind's change set, as the show patch's listener (kind 18), as the
// command line's listener (kinds 3 to 7) and from the dispatch itself
// (kind 44, every pass). Kind 46, the command history, carries the history's
// changes to the command history page, which hears of them only here.
//
// Locking: the lock "DataNotifier Key" guards only the pending kinds;
// Notify takes it to mark one and the dispatch once to take them all, never
// while an observer runs. Everything else runs on the GUI thread without a
// lock.
//
// The keyed observers are kept in one array ordered by their address, each
// with its kinds as a bit mask: the dispatch walks it in that order, handing
// each its changed kinds in ascending order.
//
// Registering or unregistering during a dispatch (a display closing inside
// DoRefresh) is deferred until the dispatch ends; an observer unregistered
// during a dispatch is not called again, not even later in that dispatch.

#include "Engine/Context/CommandLineListener.h"
#include "Common/TrackedMutexC.h"
#include "Console/Core/DataObserverC.h"
#include "Console/Core/IDataNotifierSourcesC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Patch/INotifyC.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class DataNotifierC : public CommandLineListener, public INotifyC {
public:
    static constexpr int KIND_COUNT = 47;
    static constexpr int EVERYTHING = -1;
    static constexpr int EVERY_PASS = -2;
    static constexpr int KIND_PATCH = 18;
    static constexpr int KIND_MULTI_CONSOLE = 37;
    static constexpr int KIND_EVERY_PASS = 44;
    static constexpr int KIND_COMMAND_HISTORY = 46;

    // Marks its kind whenever the change set it is attached to reports.
    class KindAdapterC : public ChangeSetC::ChangeObserverC {
    public:
        KindAdapterC(int kind, DataNotifierC* notifier) : m_kind(kind), m_notifier(notifier) {}
        void OnDataChanged(double, double, int) override { m_notifier->Notify(m_kind); }
        int Kind() const { return m_kind; }

    private:
        int m_kind;
        DataNotifierC* m_notifier;
    };

    // The sources stay owned by the caller and must outlive the notifier
    // (or its Shutdown); null gives a notifier that never initialises.
    explicit DataNotifierC(IDataNotifierSourcesC* sources = nullptr);
    ~DataNotifierC() override;
    DataNotifierC(const DataNotifierC&) = delete;
    DataNotifierC& operator=(const DataNotifierC&) = delete;

    // GUI thread. Kind 0..KIND_COUNT-1, EVERYTHING or EVERY_PASS; any other kind is
    // ignored.
    void Register(DataObserverC* observer, int kind);
    void RegisterForEverything(DataObserverC* observer) { Register(observer, EVERYTHING); }
    void Unregister(DataObserverC* observer);
    void UnregisterKind(DataObserverC* observer, int kind);

    // Any thread; takes "DataNotifier Key". A kind outside 0..KIND_COUNT-1 is
    // ignored.
    void Notify(int kind);
    // Any thread, no lock. How often the kind was marked since the notifier
    // was made (0 for a kind outside 0..KIND_COUNT-1): a display that is
    // refreshed every pass compares it with the count it read last to learn
    // whether the kind's data moved since.
    std::uint64_t ChangeCount(int kind) const;

    // GUI thread. False (and nothing changed) while there is no show data.
    bool Initialize();
    void DispatchNotifications();
    bool Shutdown();

    bool IsInitialized() const { return m_initialized; }
    // Observers for diagnostics and tests (GUI thread).
    // An adapter exists for the kind (attached to its subject, or waiting
    // for a subject that did not exist at Initialize).
    bool HasAdapter(int kind) const;
    bool IsKeyed(const DataObserverC* observer) const;
    bool IsEveryPass(const DataObserverC* observer) const;
    bool IsEverything(const DataObserverC* observer) const;
    // The kinds a keyed observer is registered for, ascending; empty when
    // it is not keyed.
    std::vector<int> KeyedKinds(const DataObserverC* observer) const;

    // INotifyC: the patch changed.
    void PatchChanged() override { Notify(KIND_PATCH); }
    // CommandLineListener: 1 after fed text, a text event or Clear; 0 for a
    // refresh, which marks only when a display value differs.
    void Changed(std::int32_t reason) override;

private:
    struct PendingOpC {
        enum class Op { Register, Unregister, UnregisterKind } op;
        DataObserverC* observer;
        int kind;
    };

    // A keyed observer and its kinds (bit k: kind k).
    struct KeyedC {
        DataObserverC* observer;
        std::uint64_t kinds;
    };
    static_assert(KIND_COUNT <= 64, "the kinds of a keyed observer fit one mask");
    static constexpr std::uint64_t Bit(int kind) { return std::uint64_t {1} << kind; }
    // The entry of a keyed observer, or the end.
    std::vector<KeyedC>::iterator FindKeyed(const DataObserverC* observer);
    std::vector<KeyedC>::const_iterator FindKeyed(const DataObserverC* observer) const;
    void EraseKeyed(const DataObserverC* observer);

    void ApplyRegister(DataObserverC* observer, int kind);
    void ApplyUnregister(DataObserverC* observer);
    void ApplyUnregisterKind(DataObserverC* observer, int kind);
    // The walk of one list of observers; each due one is refreshed.
    void StepList(const std::vector<DataObserverC*>& list);
    void Refresh(DataObserverC* observer, bool needsRefresh);
    bool RemovedDuringDispatch(const DataObserverC* observer) const;

    IDataNotifierSourcesC* m_sources;
    TrackedMutexC m_lock{"DataNotifier Key"};
    std::uint64_t m_pending = 0; // bit per kind; guarded by m_lock
    std::array<std::atomic<std::uint64_t>, KIND_COUNT> m_counts{};
    std::vector<KeyedC> m_keyedObservers; // by address (std::less), kinds never empty
    std::vector<DataObserverC*> m_everythingObservers;
    std::vector<DataObserverC*> m_everyPassObservers;
    std::array<std::unique_ptr<KindAdapterC>, KIND_COUNT> m_adapters;
    bool m_initialized = false;
    bool m_patchListening = false;
    IDataNotifierSourcesC::CommandLineValuesC m_commandLine;

    bool m_dispatching = false;
    std::vector<PendingOpC> m_pendingOps;
    std::vector<const DataObserverC*> m_removedDuringDispatch;
};
