#pragma once
// A group: a label and a channel selection (a level list of kind 0, channels
// only, in the order they were selected). The group is the change owner of
// its channel list, so a change of the selection is a change of the group.
// No lock: used under the context lock.

#include <memory>

#include "ShowDataObjects/Core/ShowObjectC.h"

class ChannelLevelListC;
class TambFile;

class GroupC : public ShowObjectC {
public:
    GroupC();
    ~GroupC() override;

    ChannelLevelListC& GetChannels() { return *m_channels; }
    const ChannelLevelListC& GetChannels() const { return *m_channels; }

    // The source's channels in the source's order, then its label.
    void CopyFrom(const GroupC& source);

    // One object of version 0: the show-object fields, the channel list.
    void Serialize(TambFile& archive);

private:
    std::unique_ptr<ChannelLevelListC> m_channels;
};
