#pragma once
// Collects the numbers of changed objects of one container and tells its
// observers about each number once per dispatch.
//
// A change set is the change owner of the objects it holds: their reports
// arrive at OnChange, which passes the report up to the set's own owner at
// once and records the number. Deferred sets keep the numbers until
// DispatchChanges runs (the show root flushes them once per main-loop pass);
// immediate sets dispatch every recorded change at once. In all-mode every
// change is recorded as -1.0 ("everything changed").
//
// A set may be given a dirty count (SetDirtyCount) that it bumps whenever
// it records a change or reports to its owner: an owner that dispatches many
// sets reads the one count and walks the sets only when it moved.
//
// The pending numbers and the observers live in a side block that the set
// makes when it first needs one and lets go again when both are empty (after
// a dispatch, or when the last observer leaves): an idle set holds no more
// than a pointer for them.
//
// No lock of its own: reports, dispatches and observer changes happen under
// the context lock, and observers are called on the dispatching thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class ChangeSetC : public virtual ChangeNotifierC {
public:
    // What the observers of a change set implement.
    class ChangeObserverC {
    public:
        virtual void OnDataChanged(double number, double listNumber, int changeCode) = 0;
        virtual ~ChangeObserverC() = default;
    };

    ChangeSetC();
    ChangeSetC(bool deferred, bool allMode);
    ~ChangeSetC() override;

    // The notifier of the held object with that number; null here.
    virtual ChangeNotifierC* Find(double number);
    // The container's change code, handed to the observers; 0 here.
    virtual int GetChangeCode() const;
    // Tells every observer about every recorded number (ascending), clears
    // the reported mark of each object found for a number, then forgets the
    // numbers and clears the set's own reported mark. Nothing at all when
    // no number waits and the mark is clear.
    virtual void DispatchChanges();

    // A held object's report: passes it up (NotifyOwner), then records the
    // number (Touch).
    void OnChange(double number, double listNumber, int changeCode) override;

    // Records a change of the number (-1.0 in all-mode) and bumps the dirty
    // count; dispatches at once when the set is not deferred.
    void Touch(double number);

    // Reports to the owner as every notifier does, and bumps the dirty count
    // (the set's reported mark, which its dispatch clears, may have moved).
    void NotifyOwner() override;

    // The count that Touch and NotifyOwner bump (not owned; it must outlive
    // the set or be replaced first); null: none. Whoever dispatches the set
    // may skip it while the count stands where it stood when the set was
    // last dispatched: the set then has nothing to dispatch.
    void SetDirtyCount(std::uint64_t* count) { m_dirtyCount = count; }
    std::uint64_t* GetDirtyCount() const { return m_dirtyCount; }

    // Sets both modes when either differs; leaving deferred mode dispatches
    // what is waiting.
    void SetModes(bool deferred, bool allMode);

    // Appends the observer unless it is registered already.
    void AddObserver(ChangeObserverC* observer);
    // Removes the observer; nothing when it is not registered.
    void RemoveObserver(ChangeObserverC* observer);

    bool IsDeferred() const { return m_deferred; }
    bool IsAllMode() const { return m_allMode; }
    bool HasPendingChanges() const { return m_side != nullptr && !m_side->changed.empty(); }
    // The numbers waiting for the next dispatch, ascending.
    const std::set<double>& PendingChanges() const;

protected:
    // Forgets every observer without telling them (containers call it when
    // they are torn down).
    void DropObservers();

private:
    // What a set holds only while it has pending numbers or observers.
    struct SideBlockC {
        std::set<double> changed;
        std::vector<ChangeObserverC*> observers;
        // The number Touch recorded last, while it is still in changed.
        double lastTouched = 0.0;
    };

    // The side block, made when there is none.
    SideBlockC& Side();
    // Tells every observer about the number and clears the reported mark of
    // the object found for it.
    void Tell(double number);
    // Lets the side block go when it holds no number and no observer.
    void ReleaseIdleSide();
    std::size_t ObserverCount() const { return m_side != nullptr ? m_side->observers.size() : 0; }

    std::unique_ptr<SideBlockC> m_side;
    std::uint64_t* m_dirtyCount = nullptr;
    bool m_deferred;
    bool m_allMode;
    // Whether the side block's lastTouched is still among its numbers.
    bool m_lastKept = false;
};
