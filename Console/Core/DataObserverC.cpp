/*
 * Collects the changed kinds of one observer and paces its refreshes: Step tells whether one is
 * due on this pass, and FinishRefresh clears the kinds and the deferral afterwards.
 */
#include "Console/Core/DataObserverC.h"

#include "Console/Core/DataNotifierC.h"

#include <algorithm>

DataObserverC::DataObserverC(int divider)
    : m_divider(std::clamp(divider, 1, MAX_DIVIDER))
{
    m_changedKinds.reserve(DataNotifierC::KIND_COUNT);
}

DataObserverC::~DataObserverC()
{
    if (m_notifier != nullptr)
        m_notifier->Unregister(this);
}

void DataObserverC::AddChangedKind(int kind)
{
    if (std::find(m_changedKinds.begin(), m_changedKinds.end(), kind) == m_changedKinds.end())
        m_changedKinds.push_back(kind);
}

void DataObserverC::OweRefresh()
{
    if (m_owed)
        return;
    m_owed = true;
    m_changedKinds.push_back(KIND_OWED);
}

bool DataObserverC::Step(bool needsRefresh)
{
    // The count starts at 1, so with divider 3 it runs 2, 3, 1 and the third pass is the first
    // that can refresh.
    if (++m_passCount > m_divider)
        m_passCount = 1;
    if (!needsRefresh)
        return false;
    if (m_passCount != 1) {
        m_deferred = true;
        return false;
    }
    return true;
}

void DataObserverC::FinishRefresh()
{
    m_deferred = false;
    m_changedKinds.clear();
}
