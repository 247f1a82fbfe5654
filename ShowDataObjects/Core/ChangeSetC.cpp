#include "ShowDataObjects/Core/ChangeSetC.h"

#include <algorithm>

ChangeSetC::ChangeSetC() : ChangeSetC(false, false)
{
}

ChangeSetC::ChangeSetC(bool deferred, bool allMode)
    : m_deferred(deferred), m_allMode(allMode)
{
}

ChangeSetC::~ChangeSetC() = default;

ChangeNotifierC* ChangeSetC::Find(double /*number*/)
{
    return nullptr;
}

int ChangeSetC::GetChangeCode() const
{
    return 0;
}

void ChangeSetC::OnChange(double number, double /*listNumber*/, int /*changeCode*/)
{
    NotifyOwner();
    Touch(number);
}

void ChangeSetC::Touch(double number)
{
    if (m_allMode)
        number = -1.0;
    if (!m_deferred && !HasPendingChanges()) {
        // An immediate set with nothing waiting dispatches just this number:
        // told at once, without recording it first.
        m_lastKept = false;
        SetReported(true);
        if (m_dirtyCount != nullptr)
            ++*m_dirtyCount;
        Tell(number);
        SetReported(false);
        ReleaseIdleSide();
        return;
    }
    // An object reports every field it changes: the same number again is
    // in the set already.
    SideBlockC& side = Side();
    if (!m_lastKept || number != side.lastTouched) {
        side.changed.insert(number);
        side.lastTouched = number;
        m_lastKept = true;
    }
    SetReported(true);
    if (m_dirtyCount != nullptr)
        ++*m_dirtyCount;
    if (!m_deferred)
        DispatchChanges();
}

void ChangeSetC::NotifyOwner()
{
    ChangeNotifierC::NotifyOwner();
    if (m_dirtyCount != nullptr)
        ++*m_dirtyCount;
}

void ChangeSetC::DispatchChanges()
{
    // A set at rest: its dispatch would only clear a mark that is clear.
    if (!HasPendingChanges() && !IsReported())
        return;
    // The numbers are taken out before the observers run, so that a change
    // an observer makes while it is told is kept for the next dispatch
    // instead of being lost with the cleared set.
    std::set<double> numbers;
    if (m_side != nullptr)
        numbers.swap(m_side->changed);
    m_lastKept = false;
    for (double number : numbers)
        Tell(number);
    SetReported(false);
    ReleaseIdleSide();
}

void ChangeSetC::Tell(double number)
{
    // Indexed walk: an observer may register or remove observers while it
    // is called. The side block is looked up afresh each time: when an
    // observer's calls leave it empty it is gone, and so are the observers
    // still to be told.
    for (std::size_t i = 0; i < ObserverCount(); ++i)
        m_side->observers[i]->OnDataChanged(number, GetListNumber(), GetChangeCode());
    if (ChangeNotifierC* object = Find(number))
        object->SetReported(false);
}

void ChangeSetC::SetModes(bool deferred, bool allMode)
{
    if (deferred == m_deferred && allMode == m_allMode)
        return;
    m_deferred = deferred;
    m_allMode = allMode;
    if (!m_deferred)
        DispatchChanges();
}

void ChangeSetC::AddObserver(ChangeObserverC* observer)
{
    if (observer == nullptr)
        return;
    std::vector<ChangeObserverC*>& observers = Side().observers;
    if (std::find(observers.begin(), observers.end(), observer) != observers.end())
        return;
    observers.push_back(observer);
}

void ChangeSetC::RemoveObserver(ChangeObserverC* observer)
{
    if (m_side == nullptr)
        return;
    std::vector<ChangeObserverC*>& observers = m_side->observers;
    auto it = std::find(observers.begin(), observers.end(), observer);
    if (it != observers.end())
        observers.erase(it);
    ReleaseIdleSide();
}

void ChangeSetC::DropObservers()
{
    if (m_side == nullptr)
        return;
    m_side->observers.clear();
    ReleaseIdleSide();
}

const std::set<double>& ChangeSetC::PendingChanges() const
{
    static const std::set<double> none;
    return m_side != nullptr ? m_side->changed : none;
}

ChangeSetC::SideBlockC& ChangeSetC::Side()
{
    if (m_side == nullptr)
        m_side = std::make_unique<SideBlockC>();
    return *m_side;
}

void ChangeSetC::ReleaseIdleSide()
{
    if (m_side != nullptr && m_side->changed.empty() && m_side->observers.empty())
        m_side.reset();
}
