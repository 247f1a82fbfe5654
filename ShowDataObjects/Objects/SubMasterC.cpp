/*
 * Keeps a submaster's levels and playback attributes, reports changes to its owner and moves the
 * whole record to and from an archive. The level list is made in the constructor and lives as long
 * as the submaster, so the other methods use it without a null check.
 */
#include "ShowDataObjects/Objects/SubMasterC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

SubMasterC::SubMasterC()
    : m_levels(std::make_unique<ChannelLevelListC>(LEVEL_KIND_STORED)),
      m_independent(false),
      m_inhibitive(false),
      m_upTime(0),
      m_dwellTime(DWELL_MANUAL),
      m_downTime(0)
{
    // Level edits are passed up through the submaster, as its own setters' changes are.
    m_levels->SetOwner(this, false);
}

SubMasterC::~SubMasterC() = default;

void SubMasterC::SetIndependent(bool on)
{
    if (on == m_independent)
        return;
    m_independent = on;
    NotifyOwner();
}

void SubMasterC::SetInhibitive(bool on)
{
    if (on == m_inhibitive)
        return;
    m_inhibitive = on;
    NotifyOwner();
}

void SubMasterC::SetUpTime(int time)
{
    if (time == m_upTime)
        return;
    m_upTime = time;
    NotifyOwner();
}

void SubMasterC::SetDwellTime(int time)
{
    if (time == m_dwellTime)
        return;
    m_dwellTime = time;
    NotifyOwner();
}

void SubMasterC::SetDownTime(int time)
{
    if (time == m_downTime)
        return;
    m_downTime = time;
    NotifyOwner();
}

void SubMasterC::ResetTimes()
{
    m_upTime = 0;
    m_downTime = 0;
    m_dwellTime = DWELL_MANUAL;
    NotifyOwner();
}

void SubMasterC::CopyFrom(const SubMasterC& source)
{
    if (&source == this)
        return;
    // The levels are copied into the list already held, so references from GetLevels stay valid.
    m_levels->AssignFrom(*source.m_levels);
    SetLabel(source.GetLabel());
    m_independent = source.m_independent;
    m_inhibitive = source.m_inhibitive;
    m_upTime = source.m_upTime;
    m_downTime = source.m_downTime;
    m_dwellTime = source.m_dwellTime;
    NotifyOwner();
}

void SubMasterC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SubMasterC");
    if (!scope.Began())
        return;
    ShowObjectC::Serialize(archive);
    // One chain both stores and loads, so its order is the archive format; dwell comes before down
    // time.
    archive.SerializeBool(m_independent)
        .SerializeBool(m_inhibitive)
        .SerializeInt(m_upTime)
        .SerializeInt(m_dwellTime)
        .SerializeInt(m_downTime);
    m_levels->Serialize(archive);
}
