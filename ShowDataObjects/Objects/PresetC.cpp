/*
 * Ties a preset to its level list, which reports to the preset as its owner, and copies or
 * serializes label and levels together.
 */
#include "ShowDataObjects/Objects/PresetC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

PresetC::PresetC() : m_levels(std::make_unique<ChannelLevelListC>(LEVEL_KIND_STORED))
{
    m_levels->SetOwner(this, false);
}

PresetC::~PresetC() = default;

void PresetC::CopyFrom(const PresetC& source)
{
    if (&source == this)
        return;
    m_levels->AssignFrom(*source.m_levels);
    SetLabel(source.GetLabel());
    // Runs even when the source held equal data; only a self-copy returns before it.
    NotifyOwner();
}

void PresetC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "PresetC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    m_levels->Serialize(archive);
}
