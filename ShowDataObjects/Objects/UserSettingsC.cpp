/*
 * Keeps one user's settings and tells the owner when they change. The setters funnel through
 * SetInt and SetBool, which compare before storing, while Reset and CopyValues write the fields
 * directly and report once at the end. The five timing records are members reached by index
 * through TimingRecords, so construction, reset, copy and archiving visit them in one order. Each
 * has this object as its owner, except while a bulk change rewrites it.
 */
#include "ShowDataObjects/Objects/UserSettingsC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"

namespace {
// Must match the cases of TimingRecords: a larger count would visit the fifth record more than
// once, through the default case.
constexpr int TIMING_RECORDS = 5;
} // namespace

UserSettingsC::UserSettingsC()
{
    for (int i = 0; i < TIMING_RECORDS; ++i)
        TimingRecords(i)->SetOwner(this, false);
    Reset();
}

UserSettingsC::~UserSettingsC()
{
    // The members are destroyed after this body runs, so they are detached first and do not point
    // at an owner that is already going away.
    for (int i = 0; i < TIMING_RECORDS; ++i)
        TimingRecords(i)->SetOwner(nullptr, false);
}

// The order differs from the declaration order of the members: sneak comes before go-to-cue. An
// index outside 0 to 3 gives the fifth record, never null.
PartTimingC* UserSettingsC::TimingRecords(int i)
{
    switch (i) {
    case 0:
        return &m_firstDefaultTime;
    case 1:
        return &m_sneakTime;
    case 2:
        return &m_goToCueTime;
    case 3:
        return &m_fourthDefaultTime;
    default:
        return &m_fifthDefaultTime;
    }
}

const PartTimingC* UserSettingsC::TimingRecords(int i) const
{
    return const_cast<UserSettingsC*>(this)->TimingRecords(i);
}

void UserSettingsC::SetTimingDefault(PartTimingC& timing, int time)
{
    timing.ResetAll();
    timing.SetSlot(time, 0, 0, true);
}

void UserSettingsC::Reset()
{
    m_highlightLevel = DEFAULT_HIGHLIGHT_LEVEL;
    m_plusStep = DEFAULT_STEP;
    m_minusStep = DEFAULT_STEP;
    m_level = DEFAULT_LEVEL;
    m_recordConfirm = true;
    m_systemBlocks = true;
    m_deleteConfirm = true;
    m_userInteger = 0;
    m_cueOnlyMode = false;
    m_autoPlaybackOnRecord = true;
    // The records report through this one; detached, the defaults are set
    // quietly and one report follows.
    for (int i = 0; i < TIMING_RECORDS; ++i) {
        PartTimingC* timing = TimingRecords(i);
        timing->SetOwner(nullptr, false);
        SetTimingDefault(*timing, i == 0 ? 0 : DEFAULT_TIME);
        timing->SetOwner(this, false);
    }
    // Unlike the setters, this reports even if every value was already at its default.
    NotifyOwner();
}

void UserSettingsC::CopyValues(const UserSettingsC& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < TIMING_RECORDS; ++i) {
        PartTimingC* timing = TimingRecords(i);
        // Detached for the same reason as in Reset; afterwards the owner is this object, whatever
        // record the values came from.
        timing->SetOwner(nullptr, false);
        timing->CopyFrom(*other.TimingRecords(i));
        timing->SetOwner(this, false);
    }
    m_recordConfirm = other.m_recordConfirm;
    m_systemBlocks = other.m_systemBlocks;
    m_deleteConfirm = other.m_deleteConfirm;
    m_cueOnlyMode = other.m_cueOnlyMode;
    m_autoPlaybackOnRecord = other.m_autoPlaybackOnRecord;
    m_highlightLevel = other.m_highlightLevel;
    m_plusStep = other.m_plusStep;
    m_minusStep = other.m_minusStep;
    m_level = other.m_level;
    NotifyOwner();
}

// The field must belong to this object, since the report goes to this object's owner. The value is
// stored as given, with no range check.
void UserSettingsC::SetInt(std::int32_t& field, int value)
{
    if (field == value)
        return;
    field = value;
    NotifyOwner();
}

void UserSettingsC::SetBool(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    NotifyOwner();
}

void UserSettingsC::SetHighlightLevel(int level)
{
    SetInt(m_highlightLevel, level);
}

void UserSettingsC::SetPlusStep(int step)
{
    SetInt(m_plusStep, step);
}

void UserSettingsC::SetMinusStep(int step)
{
    SetInt(m_minusStep, step);
}

void UserSettingsC::SetLevel(int level)
{
    SetInt(m_level, level);
}

void UserSettingsC::SetRecordConfirm(bool on)
{
    SetBool(m_recordConfirm, on);
}

void UserSettingsC::SetSystemBlocks(bool on)
{
    SetBool(m_systemBlocks, on);
}

void UserSettingsC::SetDeleteConfirm(bool on)
{
    SetBool(m_deleteConfirm, on);
}

void UserSettingsC::SetUserInteger(int value)
{
    SetInt(m_userInteger, value);
}

void UserSettingsC::SetCueOnlyMode(bool on)
{
    SetBool(m_cueOnlyMode, on);
}

void UserSettingsC::SetAutoPlaybackOnRecord(bool on)
{
    SetBool(m_autoPlaybackOnRecord, on);
}

void UserSettingsC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "UserSettingsC");
    // After a failed begin nothing more is read, so the settings keep their values.
    if (!scope.Began())
        return;
    std::int32_t placeholder = -1;
    archive.SerializeInt(placeholder);
    // The same calls serve storing and loading, so adding, dropping or moving one changes the
    // format and misreads existing archives.
    archive.SerializeBool(m_recordConfirm).SerializeBool(m_systemBlocks).SerializeBool(m_deleteConfirm);
    // Loading may have overwritten the variable, so it is set to -1 again before each use.
    placeholder = -1;
    archive.SerializeInt(placeholder);
    archive.SerializeInt(m_highlightLevel).SerializeInt(m_plusStep).SerializeInt(m_minusStep).SerializeInt(m_level);
    placeholder = -1;
    archive.SerializeInt(placeholder);
    placeholder = -1;
    archive.SerializeInt(placeholder);
    archive.SerializeBool(m_cueOnlyMode).SerializeBool(m_autoPlaybackOnRecord);
    for (int i = 0; i < TIMING_RECORDS; ++i)
        TimingRecords(i)->Serialize(archive);
}
