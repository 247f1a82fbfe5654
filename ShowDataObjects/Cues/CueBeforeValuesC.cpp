// The values before a recorded cue that its record looked up. No lock:
// used under the context lock.

#include "ShowDataObjects/Cues/CueBeforeValuesC.h"

#include <algorithm>
#include <utility>

#include "ShowDataObjects/Cues/CueListC.h"

CueBeforeValuesC::Slot::Slot(int channelIn, int parameterIn) : channel(channelIn), parameter(parameterIn), found(false)
{
}

CueBeforeValuesC::Slot::Slot(const Slot& other)
    : channel(other.channel), parameter(other.parameter), found(other.found)
{
    value.CopyFrom(&other.value);
}

CueBeforeValuesC::Slot& CueBeforeValuesC::Slot::operator=(const Slot& other)
{
    channel = other.channel;
    parameter = other.parameter;
    found = other.found;
    value.CopyFrom(&other.value);
    return *this;
}

CueBeforeValuesC::~CueBeforeValuesC()
{
    Clear();
}

void CueBeforeValuesC::Clear()
{
    if (m_list != nullptr)
        m_list->DetachKept();
    m_list = nullptr;
    m_previous = nullptr;
    m_slots.clear();
    m_next = 0;
    m_ascending = true;
}

bool CueBeforeValuesC::Holds(const CueListC& list, const TargetC* previous) const
{
    return m_list == &list && previous == m_previous;
}

void CueBeforeValuesC::Begin(CueListC* list, TargetC* previous)
{
    Clear();
    m_list = list;
    m_previous = previous;
}

const CueBeforeValuesC::Slot* CueBeforeValuesC::Find(int channel, int parameter) const
{
    // The slots a little way on from the last one found, then (when they
    // were kept in ascending order) a search of all; otherwise the caller
    // looks the value up itself.
    constexpr std::size_t AHEAD = 8;
    const std::size_t end = std::min(m_slots.size(), m_next + AHEAD);
    for (std::size_t i = m_next; i < end; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.channel == channel && slot.parameter == parameter) {
            m_next = i + 1;
            return &slot;
        }
    }
    if (!m_ascending)
        return nullptr;
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), std::make_pair(channel, parameter),
                               [](const Slot& slot, const std::pair<int, int>& key) {
                                   return std::make_pair(slot.channel, slot.parameter) < key;
                               });
    if (it == m_slots.end() || it->channel != channel || it->parameter != parameter)
        return nullptr;
    m_next = static_cast<std::size_t>(it - m_slots.begin()) + 1;
    return &*it;
}

CueBeforeValuesC::Slot& CueBeforeValuesC::Keep(int channel, int parameter)
{
    if (!m_slots.empty()) {
        const Slot& last = m_slots.back();
        m_ascending = m_ascending && std::make_pair(last.channel, last.parameter) < std::make_pair(channel, parameter);
    }
    return m_slots.emplace_back(channel, parameter);
}
