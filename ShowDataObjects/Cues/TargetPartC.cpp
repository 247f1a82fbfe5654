/*
 * Keeps the settings of one part and tells its owner when a setter really changes one. The
 * embedded timing object has the part as its owner, so it must be detached wherever its reports
 * should stay quiet or the part is going away. Loading sends rate and mode through their setters
 * and reads value, flag A and mark straight into place.
 */
#include "ShowDataObjects/Cues/TargetPartC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

TargetPartC::TargetPartC()
    : m_rate(RATE_DEFAULT),
      m_mode(MODE_NORMAL),
      m_value(-1.0),
      m_flagA(false),
      m_mark(false),
      m_hasRedundantMoves(false),
      m_hasAsserts(false),
      m_hasMarks(false)
{
    m_timing.SetOwner(this, false);
    m_timing.SetSlot(NEW_PART_TIME, 0, 0, false);
}

TargetPartC::~TargetPartC()
{
    // m_timing is destroyed only after this body, so it must no longer point to the part by then.
    m_timing.SetOwner(nullptr, false);
}

int TargetPartC::ClampRate(int rate)
{
    if (rate < RATE_LOWEST)
        return RATE_LOWEST;
    if (rate > RATE_HIGHEST)
        return RATE_HIGHEST;
    return rate;
}

void TargetPartC::SetRate(int rate)
{
    rate = ClampRate(rate);
    if (rate == m_rate)
        return;
    m_rate = rate;
    NotifyOwner();
}

void TargetPartC::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    NotifyOwner();
}

void TargetPartC::SetValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    NotifyOwner();
}

void TargetPartC::SetFlagA(bool on)
{
    if (on == m_flagA)
        return;
    m_flagA = on;
    NotifyOwner();
}

void TargetPartC::SetMark(bool on)
{
    if (on == m_mark)
        return;
    m_mark = on;
    NotifyOwner();
}

void TargetPartC::CopyFrom(const TargetPartC& other)
{
    if (&other == this)
        return;
    // The timing reports through its owner; detached, its copy stays quiet.
    m_timing.SetOwner(nullptr, false);
    m_timing.CopyFrom(other.m_timing);
    m_timing.SetOwner(this, false);
    // Assigned directly, since the setters would report. The summary flags stay as they were.
    m_rate = other.m_rate;
    m_mode = other.m_mode;
    m_value = other.m_value;
    m_mark = other.m_mark;
    m_flagA = other.m_flagA;
}

void TargetPartC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "TargetPartC");
    if (!scope.Began())
        return;
    // Locals let loaded values pass through the setters: a stored rate of 0 becomes 1 and 3000
    // becomes 2000.
    std::int32_t rate = m_rate;
    std::int32_t mode = m_mode;
    archive.SerializeInt(rate).SerializeInt(mode).SerializeDouble(m_value).SerializeBool(m_flagA).SerializeBool(
        m_mark);
    if (!archive.IsStoring()) {
        SetRate(rate);
        SetMode(mode);
    }
    m_timing.Serialize(archive);
    ShowObjectC::Serialize(archive);
}
