#pragma once
// The record of one console user, as far as the channel level functions
// read it: the user's filter list (channel parameters filtered out) and the
// user's parameter-type filter. The command and playback engine implements
// it. Read under the context lock.

#include <set>

class ChannelLevelListC;

class IUserC {
public:
    virtual ~IUserC() = default;

    // The channel parameters the user filters (null: none).
    virtual const ChannelLevelListC* GetFilterList() const = 0;
    // The parameter types the user's display is limited to (empty: all).
    virtual const std::set<int>& GetParameterTypeFilter() const = 0;
};
