/*
 * Gives a grand master fader its reading and its stored form: the level comes from the first entry
 * of the base class's level list, and blackout is a separate flag that GetValue does not look at.
 */
#include "Engine/Live/GrandPotC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/LiveChangeKinds.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamValueC.h"

GrandPotC::GrandPotC()
    : FaderPotC(LiveKind::GRAND_MASTER, MAX_LEVEL)
    , m_blackout(false)
{
}

std::int32_t GrandPotC::GetValue() const
{
    const ParamLevelC* first = GetLevels() != nullptr ? GetLevels()->FirstEntry() : nullptr;
    const ParamValueC* value = first != nullptr ? first->GetValue() : nullptr;
    if (value == nullptr)
        return MAX_LEVEL;
    // Adding 0.5 before the cast rounds to the nearest whole level: an elapsed of 75 gives about
    // 75.5, cut to 75.
    return static_cast<std::int32_t>(static_cast<float>(value->GetElapsed()) * 0.01f * 100.0f + 0.5f);
}

bool GrandPotC::HasLevels() const
{
    return GetLevels() != nullptr && !GetLevels()->IsEmpty();
}

// One object: the base record, then blackout (always).
bool GrandPotC::Archive(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "GrandPotC");
    if (!scope.Began())
        return false;
    if (!FaderPotC::Archive(archive))
        return false;
    archive.SerializeBool(m_blackout);
    return archive.IsStoring() || !archive.HasError();
}
