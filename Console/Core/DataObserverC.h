#pragma once
// The base of every observer of the data-change notifier (displays, the
// workspace manager, the surface managers). The notifier calls DoRefresh on
// the GUI thread at most once per main-loop pass, and no more often than
// the divider allows; m_changedKinds then holds the keyed kinds that changed
// since the last refresh, each once, in the order they were collected.
//
// GUI thread only, no lock. The destructor unregisters the observer from the
// notifier it was registered with, if that still exists.

#include <vector>

class DataNotifierC;

class DataObserverC {
public:
    static constexpr int MAX_DIVIDER = 16;

    // The divider is clamped to 1..16 (0 and negative values act as 1).
    explicit DataObserverC(int divider);
    virtual ~DataObserverC();
    DataObserverC(const DataObserverC&) = delete;
    DataObserverC& operator=(const DataObserverC&) = delete;

    virtual void DoRefresh() = 0;

    int GetDivider() const { return m_divider; }
    const std::vector<int>& ChangedKinds() const { return m_changedKinds; }
    // The notifier the observer is registered with; null when none (or
    // when that notifier is gone).
    DataNotifierC* RegisteredWith() const { return m_notifier; }

protected:
    // The changed kind of an owed refresh: it routes nothing, so owing a
    // refresh this way keeps the registered kinds (registering for every
    // pass would drop them).
    static constexpr int KIND_OWED = -1;

    // Owes a refresh at the next pass (KIND_OWED joins the changed kinds),
    // once until RefreshStarted.
    void OweRefresh();
    bool IsRefreshOwed() const { return m_owed; }
    // The owed refresh is being done, or no longer owed.
    void RefreshStarted() { m_owed = false; }

    std::vector<int> m_changedKinds;

private:
    friend class DataNotifierC;

    // One pass of the divider cycle: true when a refresh is owed and the
    // cycle is at 1 (the notifier then calls DoRefresh and FinishRefresh);
    // a refresh owed off the cycle is kept owed.
    bool Step(bool needsRefresh);
    void FinishRefresh();
    void AddChangedKind(int kind);

    int m_divider;
    int m_passCount = 1;
    bool m_deferred = false;
    bool m_owed = false;
    DataNotifierC* m_notifier = nullptr; // set while registered
};
