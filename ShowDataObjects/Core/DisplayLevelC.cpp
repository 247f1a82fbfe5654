/*
 * Keeps one displayed level: a level data object plus plain fields, all reporting to one owner
 * through NotifyOwner. A single setter reports by itself when its field changes. Reset and both
 * copies change many fields, so they first detach the level data, work silently, attach it again
 * and report once at the end. Serialize moves the same fields to or from an archive without a
 * report.
 */
#include "ShowDataObjects/Core/DisplayLevelC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ParamValueC.h"

namespace {

// Sets the field when it differs; true when it did.
template <typename T>
bool SetField(T& field, T x)
{
    // The result is what callers build their reports on: setting 5 over 5 answers false and stays
    // silent, setting 6 over 5 answers true.
    if (field == x)
        return false;
    field = x;
    return true;
}

// T is deduced from the field and from the new value, so a setter's parameter must have exactly
// the field's type or the call does not compile.
template <typename T>
void SetAndReport(DisplayLevelC& value, T& field, T x)
{
    if (SetField(field, x))
        value.NotifyOwner();
}

} // namespace

DisplayLevelC::DisplayLevelC()
    : m_stateCode(0),
      m_time(-1),
      m_delay(-1),
      m_flag(false),
      m_valueB(0),
      m_contextFlag(false),
      m_valueA(0),
      m_valueC(0),
      m_valueD(0),
      m_mark(-1.0),
      m_effect(-1.0),
      m_part(-1.0)
{
    // From here on a change made straight through GetLevelData reaches this value as the level
    // data's owner.
    m_levelData.SetOwner(this, false);
}

DisplayLevelC::~DisplayLevelC() = default;

// Reports even when every field already held its default. The values repeat the constructor's, so
// a changed default must be changed in both places.
void DisplayLevelC::Reset()
{
    m_levelData.SetOwner(nullptr, false); // one report for the whole reset
    m_levelData.Reset();
    m_levelData.SetOwner(this, false);
    m_stateCode = 0;
    m_time = -1;
    m_delay = -1;
    m_flag = false;
    m_valueB = 0;
    m_contextFlag = false;
    m_valueA = 0;
    m_valueC = 0;
    m_valueD = 0;
    m_mark = -1.0;
    m_effect = -1.0;
    m_part = -1.0;
    NotifyOwner();
}

void DisplayLevelC::SetStateCode(int code) { SetAndReport(*this, m_stateCode, code); }
void DisplayLevelC::SetTime(int time) { SetAndReport(*this, m_time, time); }
void DisplayLevelC::SetDelay(int delay) { SetAndReport(*this, m_delay, delay); }
void DisplayLevelC::SetFlag(bool flag) { SetAndReport(*this, m_flag, flag); }
void DisplayLevelC::SetValueB(int value) { SetAndReport(*this, m_valueB, value); }
void DisplayLevelC::SetContextFlag(bool flag) { SetAndReport(*this, m_contextFlag, flag); }
void DisplayLevelC::SetValueA(std::uint32_t value) { SetAndReport(*this, m_valueA, value); }
void DisplayLevelC::SetValueC(int value) { SetAndReport(*this, m_valueC, value); }
void DisplayLevelC::SetValueD(int value) { SetAndReport(*this, m_valueD, value); }
void DisplayLevelC::SetMark(double mark) { SetAndReport(*this, m_mark, mark); }
void DisplayLevelC::SetEffect(double effect) { SetAndReport(*this, m_effect, effect); }
void DisplayLevelC::SetPart(double part) { SetAndReport(*this, m_part, part); }

// Two values that differ only in part count as equal, so CopyFrom then returns early and the
// target keeps its own part.
bool DisplayLevelC::Equals(const DisplayLevelC& other) const
{
    return m_levelData.Equals(other.m_levelData) && m_stateCode == other.m_stateCode &&
           m_time == other.m_time && m_delay == other.m_delay && m_flag == other.m_flag &&
           m_valueB == other.m_valueB && m_contextFlag == other.m_contextFlag && m_valueA == other.m_valueA &&
           m_valueC == other.m_valueC && m_valueD == other.m_valueD && m_mark == other.m_mark &&
           m_effect == other.m_effect;
}

void DisplayLevelC::CopyFrom(const DisplayLevelC& other)
{
    // The equality test must come before the level data is detached, since returning here leaves
    // the owner link untouched and sends no report.
    if (&other == this || Equals(other))
        return;
    m_levelData.SetOwner(nullptr, false); // one report for the whole copy
    m_levelData.Assign(&other.m_levelData);
    m_levelData.SetOwner(this, false);
    m_stateCode = other.m_stateCode;
    m_time = other.m_time;
    m_delay = other.m_delay;
    m_flag = other.m_flag;
    m_valueB = other.m_valueB;
    m_contextFlag = other.m_contextFlag;
    m_valueA = other.m_valueA;
    m_valueC = other.m_valueC;
    m_valueD = other.m_valueD;
    m_mark = other.m_mark;
    m_effect = other.m_effect;
    m_part = other.m_part;
    NotifyOwner();
}

void DisplayLevelC::CopyFrom(const ParamValueC& fading)
{
    // The comparison with the old level has to happen before SetLevel overwrites it. Going from
    // level 40 to 70 makes setLevelReports true, even if Assign then finds nothing left to change.
    const LevelDataC& level = fading.GetLevelData();
    // The level data reports to this value: whether SetLevel would, then
    // whether Assign would; the data keeps the mark its reports leave.
    const bool setLevelReports = m_levelData.GetRefKind() != LevelDataC::REF_PLAIN ||
                                 !m_levelData.GetSource().IsUnset() || m_levelData.GetLevel() != level.GetLevel() ||
                                 m_levelData.GetMode() != 0;
    m_levelData.SetOwner(nullptr, false);
    m_levelData.SetLevel(level.GetLevel(), 0);
    // Compared after SetLevel on purpose: Assign would meet the data as SetLevel left it, not as
    // it was on entry.
    const bool assignReports = &level != &m_levelData && !m_levelData.Equals(level);
    m_levelData.Assign(&level);
    m_levelData.SetOwner(this, false);
    bool changed = setLevelReports || assignReports;
    // Set by hand because the owner was detached during the calls. It stands before the field
    // steps, so a change in time or delay alone does not mark the level data.
    if (changed)
        m_levelData.SetReported(true);
    // SetField stands left of the || in each step so that it runs even when changed is already
    // true; the other way round, short-circuiting would skip the assignment.
    changed = SetField(m_time, fading.GetTime()) || changed;
    changed = SetField(m_delay, fading.GetDelay()) || changed;
    changed = SetField(m_flag, fading.GetFlag()) || changed;
    changed = SetField(m_stateCode, fading.GetStateCode()) || changed;
    // The cast gives SetField two arguments of the same type, as its template needs.
    changed = SetField(m_valueA, static_cast<std::uint32_t>(fading.GetValueA())) || changed;
    changed = SetField(m_valueB, fading.GetValueB()) || changed;
    changed = SetField(m_mark, -1.0) || changed;
    changed = SetField(m_effect, -1.0) || changed;
    changed = SetField(m_part, -1.0) || changed;
    if (changed)
        NotifyOwner();
}

void DisplayLevelC::Serialize(TambFile& archive)
{
    // When the object cannot be begun, every field keeps its present value.
    ArchiveObjectScope scope(archive, 0, "DisplayLevelC");
    if (!scope.Began())
        return;
    // Holds the third integer's place in the sequence; on loading, what was read lands in this
    // local and is dropped.
    std::int32_t placeholder = -1;
    // The order of these calls is the stored layout and differs from the member order, so moving
    // or removing one would make existing data load into the wrong fields.
    archive.SerializeInt(m_time).SerializeInt(m_delay).SerializeInt(placeholder);
    archive.SerializeBool(m_contextFlag).SerializeUInt(m_valueA).SerializeDouble(m_mark);
    archive.SerializeDouble(m_effect).SerializeInt(m_valueB).SerializeInt(m_valueC);
    archive.SerializeInt(m_stateCode).SerializeDouble(m_part).SerializeInt(m_valueD);
    archive.SerializeBool(m_flag);
    m_levelData.Serialize(archive);
}
