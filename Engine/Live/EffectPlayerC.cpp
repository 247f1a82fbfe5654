#include "Engine/Live/EffectPlayerC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

EffectPlayerC::EffectPlayerC(ParameterStoreC* store, ChannelLevelListC& output)
    : m_store(store)
    , m_output(&output)
{
}

EffectPlayerC::~EffectPlayerC() = default;

bool EffectPlayerC::Advance(int)
{
    return false;
}

void EffectPlayerC::ApplyTo(int, int, ParamValueC&) {}

void EffectPlayerC::DropFinished() {}

void EffectPlayerC::Clear()
{
    m_output->Clear();
}

bool EffectPlayerC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "EffectPlayerC");
    if (!scope.Began())
        return false;
    m_output->Serialize(archive);
    std::int32_t count = 0;
    archive.SerializeInt(count);
    // No instance can be loaded into this player.
    return archive.IsStoring() || (!archive.HasError() && count == 0);
}
