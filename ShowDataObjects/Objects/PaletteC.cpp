/*
 * Ties a palette to its level list, which reports to the palette as its owner, and copies or
 * serializes label and levels together.
 */
#include "ShowDataObjects/Objects/PaletteC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

PaletteC::PaletteC() : m_levels(std::make_unique<ChannelLevelListC>(LEVEL_KIND_STORED))
{
    m_levels->SetOwner(this, false);
}

PaletteC::~PaletteC() = default;

void PaletteC::CopyFrom(const PaletteC& source)
{
    if (&source == this)
        return;
    m_levels->AssignFrom(*source.m_levels);
    SetLabel(source.GetLabel());
    // Runs even when the source held equal data; only a self-copy returns before it.
    NotifyOwner();
}

void PaletteC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "PaletteC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    m_levels->Serialize(archive);
}
