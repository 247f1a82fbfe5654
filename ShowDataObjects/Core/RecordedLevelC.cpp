#include "ShowDataObjects/Core/RecordedLevelC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

namespace {

template <typename T>
void SetAndReport(RecordedLevelC& value, T& field, T x)
{
    if (field == x)
        return;
    field = x;
    value.NotifyOwner();
}

} // namespace

RecordedLevelC::RecordedLevelC()
    : m_stateCode(0), m_flag(false), m_time(-1), m_delay(-1), m_part(-1.0), m_effect(-1.0), m_mark(-1.0)
{
    m_levelData.SetOwner(this, false);
}

RecordedLevelC::~RecordedLevelC() = default;

void RecordedLevelC::Reset()
{
    m_time = -1;
    m_delay = -1;
    m_flag = false;
    m_part = -1.0;
    m_effect = -1.0;
    m_stateCode = 0;
    m_mark = -1.0;
    m_levelData.Reset(); // reports
}

void RecordedLevelC::SetTime(int time) { SetAndReport(*this, m_time, time); }
void RecordedLevelC::SetDelay(int delay) { SetAndReport(*this, m_delay, delay); }
void RecordedLevelC::SetFlag(bool flag) { SetAndReport(*this, m_flag, flag); }
void RecordedLevelC::SetPart(double part) { SetAndReport(*this, m_part, part); }
void RecordedLevelC::SetEffect(double effect) { SetAndReport(*this, m_effect, effect); }
void RecordedLevelC::SetStateCode(int code) { SetAndReport(*this, m_stateCode, code); }
void RecordedLevelC::SetMark(double mark) { SetAndReport(*this, m_mark, mark); }

bool RecordedLevelC::Equals(const RecordedLevelC& other) const
{
    return m_levelData.Equals(other.m_levelData) && m_time == other.m_time && m_delay == other.m_delay &&
           m_flag == other.m_flag && m_part == other.m_part && m_effect == other.m_effect &&
           m_stateCode == other.m_stateCode && m_mark == other.m_mark;
}

void RecordedLevelC::CopyFrom(const RecordedLevelC& other)
{
    if (&other == this || Equals(other))
        return;
    m_levelData.SetOwner(nullptr, false); // one report for the whole copy
    m_levelData.Assign(&other.m_levelData);
    m_levelData.SetOwner(this, false);
    m_time = other.m_time;
    m_delay = other.m_delay;
    m_flag = other.m_flag;
    m_part = other.m_part;
    m_effect = other.m_effect;
    m_stateCode = other.m_stateCode;
    m_mark = other.m_mark;
    NotifyOwner();
}

void RecordedLevelC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "RecordedLevelC");
    if (!scope.Began())
        return;
    archive.SerializeInt(m_time).SerializeInt(m_delay).SerializeDouble(m_part).SerializeDouble(m_effect);
    archive.SerializeInt(m_stateCode).SerializeDouble(m_mark).SerializeBool(m_flag);
    if (m_part == 0.0)
        m_part = -1.0;
    m_levelData.Serialize(archive);
}
