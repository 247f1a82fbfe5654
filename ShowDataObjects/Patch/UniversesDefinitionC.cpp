/*
 * Keeps the universes, found by number, and tells listeners when something has changed. Changes
 * only set a flag; DispatchChanges later turns any number of them into one notification per
 * listener. Adding a universe whose number is already defined merges its outputs into the existing
 * one.
 */
#include "ShowDataObjects/Patch/UniversesDefinitionC.h"

#include <algorithm>

UniversesDefinitionC::UniversesDefinitionC()
{
    for (std::int32_t number = 1; number <= INITIAL_UNIVERSES; ++number)
        AddUniverse(UniverseDefC(number));
}

void UniversesDefinitionC::AddUniverse(const UniverseDefC& universe)
{
    UniverseDefC* defined = FindUniverse(universe.GetNumber());
    if (defined == nullptr) {
        m_universes.push_back(universe);
        m_universes.back().SetOwner(this);
    } else if (defined != &universe) {
        // Only outputs not yet held are appended: outputs A and B merged with B and C give A, B
        // and C.
        for (std::size_t i = 0; i < universe.OutputCount(); ++i) {
            const UniverseOutputC& output = *universe.GetOutput(i);
            if (defined->FindOutput(output) == nullptr)
                defined->AddOutput(output);
        }
    }
    // Set even when the merge added nothing, so listeners are told after every call.
    m_changed = true;
}

UniverseDefC* UniversesDefinitionC::FindUniverse(std::int32_t number)
{
    for (UniverseDefC& universe : m_universes) {
        if (universe.GetNumber() == number)
            return &universe;
    }
    return nullptr;
}

const UniverseDefC* UniversesDefinitionC::FindUniverse(std::int32_t number) const
{
    // The cast is sound because the non-const search only reads.
    return const_cast<UniversesDefinitionC*>(this)->FindUniverse(number);
}

UniverseDefC* UniversesDefinitionC::GetUniverse(std::size_t index)
{
    return index < m_universes.size() ? &m_universes[index] : nullptr;
}

const UniverseDefC* UniversesDefinitionC::GetUniverse(std::size_t index) const
{
    return index < m_universes.size() ? &m_universes[index] : nullptr;
}

void UniversesDefinitionC::AddListener(UniversesDefinitionNotifyC* listener)
{
    if (listener == nullptr || std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
        return;
    m_listeners.push_back(listener);
}

void UniversesDefinitionC::RemoveListener(UniversesDefinitionNotifyC* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void UniversesDefinitionC::DispatchChanges()
{
    if (!m_changed)
        return;
    // Cleared before the calls, so a change made by a listener stays flagged for the next
    // dispatch.
    m_changed = false;
    // A listener may add or remove listeners while it is told.
    const std::vector<UniversesDefinitionNotifyC*> listeners = m_listeners;
    for (UniversesDefinitionNotifyC* listener : listeners) {
        // A listener removed by an earlier one in this round is skipped, as it may no longer
        // exist; one added now waits for the next dispatch.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->UniversesDefinitionChanged();
    }
}
