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
    // An object reports every field it changes: the same number again is
    // in the set already.
    if (!m_lastKept || number != m_lastTouched) {
        m_changed.insert(number);
        m_lastTouched = number;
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
    if (m_changed.empty() && !IsReported())
        return;
    // The numbers are taken out before the observers run, so that a change
    // an observer makes while it is told is kept for the next dispatch
    // instead of being lost with the cleared set.
    std::set<double> numbers;
    numbers.swap(m_changed);
    m_lastKept = false;
    for (double number : numbers) {
        // Indexed walk: an observer may register or remove observers while
        // it is called.
        for (size_t i = 0; i < m_observers.size(); ++i)
            m_observers[i]->OnDataChanged(number, GetListNumber(), GetChangeCode());
        if (ChangeNotifierC* object = Find(number))
            object->SetReported(false);
    }
    SetReported(false);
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
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
}

void ChangeSetC::RemoveObserver(ChangeObserverC* observer)
{
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}
