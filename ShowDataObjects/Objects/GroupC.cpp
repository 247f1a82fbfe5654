/*
 * Ties a group to its channel list, so that a change of the list counts as a change of the group.
 * A copy takes the channels before the label; the archive holds the show-object fields before the
 * channels.
 */
#include "ShowDataObjects/Objects/GroupC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

GroupC::GroupC() : m_channels(std::make_unique<ChannelLevelListC>(LEVEL_KIND_NONE))
{
    m_channels->SetOwner(this, false);
}

GroupC::~GroupC() = default;

void GroupC::CopyFrom(const GroupC& source)
{
    if (&source == this)
        return;
    m_channels->AssignChannels(*source.m_channels, true);
    SetLabel(source.GetLabel());
}

void GroupC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "GroupC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    m_channels->Serialize(archive);
}
