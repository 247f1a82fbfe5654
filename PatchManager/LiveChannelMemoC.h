#pragma once
// The live values of one tick, looked up through the channel record last
// found: the slots of a patch entry read one channel, so its record is
// found once rather than for every input. Valid while the live list keeps
// its records and entries (one tick's slot walk, which only reads it);
// Reset before the next walk.
//
// No lock: used by the patch manager's tick under its locks.

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

#include <cstdint>

class ParamValueC;

class LiveChannelMemoC {
public:
    void Reset(ChannelLevelListC* live)
    {
        m_live = live;
        m_known = false;
    }
    // The channel's record (null when the list has none).
    ChannelLevelC* Record(std::uint32_t channel)
    {
        if (!m_known || channel != m_channel) {
            m_channel = channel;
            m_record = m_live != nullptr ? m_live->FindChannel(static_cast<int>(channel), false) : nullptr;
            m_known = true;
        }
        return m_record;
    }
    // What FindLiveValue gives for the channel parameter.
    ParamValueC* Value(std::uint32_t channel, std::uint32_t parameter)
    {
        ChannelLevelC* record = Record(channel);
        ParamLevelC* entry = record != nullptr ? record->FindEntry(static_cast<int>(parameter), false) : nullptr;
        return entry != nullptr ? entry->GetValue() : nullptr;
    }

private:
    ChannelLevelListC* m_live = nullptr;
    ChannelLevelC* m_record = nullptr;
    std::uint32_t m_channel = 0;
    bool m_known = false;
};
