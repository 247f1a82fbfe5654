/*
 * Holds the show-wide settings and the per-user records, and turns a change in them into one
 * report for the whole set. Show-wide setters go through SetInt or SetBool, which compare, store
 * and call ReportChange. Per-user calls go through FindUserSettings, which maps the user number to
 * a record and makes it when asked. The cue time, user records and receive ids are separate
 * objects with this one as owner, so their changes arrive here too. Reset and loading write the
 * fields directly and report at the end.
 */
#include "ShowDataObjects/Objects/SystemSettingsC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsListC.h"

namespace {
// The receive id that Reset and an empty load put in the list.
constexpr double FIRST_RECEIVE_ID = 1.0;
} // namespace

SystemSettingsC::SystemSettingsC()
    : ChangeSetC(true, true),
      m_userSettings(std::make_unique<UserSettingsListC>()),
      m_numberOfChannels(DEFAULT_CHANNELS),
      m_showInteger(0),
      m_defaultCueTime(std::make_unique<PartTimingC>()),
      m_showFlag(true),
      m_partitionedControl(false),
      m_autoMark(false),
      m_mscTransmitEnabled(false),
      m_mscReceiveEnabled(false),
      m_midiTimeCode(true),
      m_smpteTimeCode(true),
      m_mscReceiveIds(std::make_unique<SelectionListC>()),
      m_mscTransmitId(0),
      m_mscReceiveChannel(0),
      m_mscTransmitChannel(0),
      m_dimmerDoublingOffset(DEFAULT_DIMMER_DOUBLING_OFFSET),
      m_autoSave(false),
      m_autoSaveTime(DEFAULT_AUTO_SAVE_TIME)
{
    m_defaultCueTime->SetOwner(this, false);
    m_userSettings->SetOwner(this, false);
    m_mscReceiveIds->SetOwner(this, false);
    // Reset works on the three owned objects, so it can run only once they exist and have their
    // owner.
    Reset();
}

SystemSettingsC::~SystemSettingsC()
{
    // The owner and observers are cut off first, so nothing that happens while the parts below are
    // taken down reaches them.
    SetOwner(nullptr, false);
    DropObservers();
    m_mscReceiveIds.reset();
    // The cue time loses its owner before it is destroyed, so it cannot report to a half-destroyed
    // object.
    m_defaultCueTime->SetOwner(nullptr, false);
    m_defaultCueTime.reset();
    m_userSettings.reset();
}

void SystemSettingsC::ReportChange()
{
    // The number -1.0 stands for the settings as a whole, so observers do not learn which value
    // changed.
    OnChange(-1.0, GetListNumber(), CHANGE_CODE);
}

UserSettingsC* SystemSettingsC::FindUserSettings(double user, bool create, bool* created)
{
    // Set before any return, so the caller gets a defined answer for a refused user too.
    if (created != nullptr)
        *created = false;
    // User 103 uses the record of user 3, and user 100 that of user 0. The offset is taken off
    // once only.
    if (user >= SHARED_USER_OFFSET)
        user -= SHARED_USER_OFFSET;
    // Written as a negation so that a NaN is refused along with negative numbers.
    if (!(user >= 0.0))
        return nullptr;
    return m_userSettings->FindOrCreate(user, create, created);
}

void SystemSettingsC::Reset()
{
    m_userSettings->Clear();
    m_numberOfChannels = DEFAULT_CHANNELS;
    m_defaultCueTime->ResetAll();
    m_defaultCueTime->SetSlot(DEFAULT_CUE_TIME, 0, 0, true);
    m_showInteger = 0;
    m_autoSave = false;
    m_autoSaveTime = DEFAULT_AUTO_SAVE_TIME;
    m_showFlag = true;
    m_partitionedControl = false;
    m_autoMark = false;
    m_mscTransmitEnabled = false;
    m_mscReceiveEnabled = false;
    m_midiTimeCode = true;
    m_smpteTimeCode = true;
    m_mscTransmitId = 0;
    m_mscReceiveChannel = 0;
    m_mscTransmitChannel = 0;
    m_mscReceiveIds->Clear();
    // The cleared list gets its default id back at once; Serialize keeps the same rule after a
    // load.
    m_mscReceiveIds->FindOrCreate(FIRST_RECEIVE_ID, true);
    m_dimmerDoublingOffset = DEFAULT_DIMMER_DOUBLING_OFFSET;
    ReportChange();
}

// ---- show-wide values --------------------------------------------------------------

void SystemSettingsC::SetInt(std::int32_t& field, int value)
{
    // Setting 5000 channels on fresh settings ends here without a report. The field must be a
    // member of this object, since the report below speaks for this object.
    if (field == value)
        return;
    field = value;
    ReportChange();
}

void SystemSettingsC::SetBool(bool& field, bool value)
{
    if (field == value)
        return;
    field = value;
    ReportChange();
}

void SystemSettingsC::SetNumberOfChannels(int count)
{
    // The public setters only choose the field; the comparison and the report are in SetInt and
    // SetBool.
    SetInt(m_numberOfChannels, count);
}

void SystemSettingsC::SetShowInteger(int value)
{
    SetInt(m_showInteger, value);
}

void SystemSettingsC::SetShowFlag(bool on)
{
    SetBool(m_showFlag, on);
}

void SystemSettingsC::SetPartitionedControl(bool on)
{
    SetBool(m_partitionedControl, on);
}

void SystemSettingsC::SetAutoMark(bool on)
{
    SetBool(m_autoMark, on);
}

void SystemSettingsC::SetMscTransmitEnabled(bool on)
{
    SetBool(m_mscTransmitEnabled, on);
}

void SystemSettingsC::SetMscReceiveEnabled(bool on)
{
    SetBool(m_mscReceiveEnabled, on);
}

void SystemSettingsC::SetMidiTimeCode(bool on)
{
    SetBool(m_midiTimeCode, on);
}

void SystemSettingsC::SetSmpteTimeCode(bool on)
{
    SetBool(m_smpteTimeCode, on);
}

void SystemSettingsC::SetMscTransmitId(int id)
{
    SetInt(m_mscTransmitId, id);
}

void SystemSettingsC::SetMscReceiveChannel(int channel)
{
    SetInt(m_mscReceiveChannel, channel);
}

void SystemSettingsC::SetMscTransmitChannel(int channel)
{
    SetInt(m_mscTransmitChannel, channel);
}

void SystemSettingsC::SetDimmerDoublingOffset(int offset)
{
    SetInt(m_dimmerDoublingOffset, offset);
}

void SystemSettingsC::SetAutoSave(bool on)
{
    SetBool(m_autoSave, on);
}

void SystemSettingsC::SetAutoSaveTime(int time)
{
    SetInt(m_autoSaveTime, time);
}

// ---- per-user values --------------------------------------------------------------------

bool SystemSettingsC::SetUserFlag(double user, bool on, void (UserSettingsC::*set)(bool))
{
    // The member pointer chooses which flag of the record is set. The result tells whether there
    // was a record to set it on, not whether the flag changed: setting a flag to the value it has
    // still gives true.
    UserSettingsC* settings = FindUserSettings(user, true);
    if (settings == nullptr)
        return false;
    (settings->*set)(on);
    return true;
}

bool SystemSettingsC::GetCueOnlyMode(double user)
{
    // Reading makes a missing record, so a getter can add to the user list and is not const. A
    // refused user gives false, which looks the same as a flag that is off. The other four
    // per-user getters work the same way.
    UserSettingsC* settings = FindUserSettings(user, true);
    return settings != nullptr && settings->GetCueOnlyMode();
}

bool SystemSettingsC::SetCueOnlyMode(double user, bool on)
{
    return SetUserFlag(user, on, &UserSettingsC::SetCueOnlyMode);
}

bool SystemSettingsC::GetAutoPlaybackOnRecord(double user)
{
    UserSettingsC* settings = FindUserSettings(user, true);
    return settings != nullptr && settings->GetAutoPlaybackOnRecord();
}

bool SystemSettingsC::SetAutoPlaybackOnRecord(double user, bool on)
{
    return SetUserFlag(user, on, &UserSettingsC::SetAutoPlaybackOnRecord);
}

bool SystemSettingsC::GetRecordConfirm(double user)
{
    UserSettingsC* settings = FindUserSettings(user, true);
    return settings != nullptr && settings->GetRecordConfirm();
}

bool SystemSettingsC::SetRecordConfirm(double user, bool on)
{
    return SetUserFlag(user, on, &UserSettingsC::SetRecordConfirm);
}

bool SystemSettingsC::GetDeleteConfirm(double user)
{
    UserSettingsC* settings = FindUserSettings(user, true);
    return settings != nullptr && settings->GetDeleteConfirm();
}

bool SystemSettingsC::SetDeleteConfirm(double user, bool on)
{
    return SetUserFlag(user, on, &UserSettingsC::SetDeleteConfirm);
}

bool SystemSettingsC::GetSystemBlocks(double user)
{
    UserSettingsC* settings = FindUserSettings(user, true);
    return settings != nullptr && settings->GetSystemBlocks();
}

bool SystemSettingsC::SetSystemBlocks(double user, bool on)
{
    return SetUserFlag(user, on, &UserSettingsC::SetSystemBlocks);
}

// ---- archive ---------------------------------------------------------------------------------

void SystemSettingsC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "SystemSettingsC");
    // When the object cannot be opened, the settings stay as they were and nothing is reported.
    if (!scope.Began())
        return;
    // The same chain stores and loads, so its order is the archive format; a field added in the
    // middle would shift every value after it in existing archives.
    archive.SerializeInt(m_numberOfChannels)
        .SerializeInt(m_autoSaveTime)
        .SerializeInt(m_mscTransmitChannel)
        .SerializeInt(m_showInteger)
        .SerializeBool(m_showFlag)
        .SerializeBool(m_autoSave)
        .SerializeInt(m_mscTransmitId)
        .SerializeBool(m_partitionedControl)
        .SerializeBool(m_autoMark)
        .SerializeBool(m_mscTransmitEnabled)
        .SerializeBool(m_mscReceiveEnabled)
        .SerializeBool(m_midiTimeCode)
        .SerializeBool(m_smpteTimeCode)
        .SerializeInt(m_mscReceiveChannel)
        .SerializeInt(m_dimmerDoublingOffset);
    m_defaultCueTime->Serialize(archive);
    m_userSettings->Serialize(archive);
    if (!archive.IsStoring()) {
        // The stored ids replace the ones held (a merge would bring back the
        // default id 1 with every load); the list is never left empty.
        m_mscReceiveIds->Clear();
        m_mscReceiveIds->Serialize(archive);
        if (m_mscReceiveIds->IsEmpty())
            m_mscReceiveIds->FindOrCreate(FIRST_RECEIVE_ID, true);
        // The chain above wrote the fields without SetInt or SetBool, so the load has to be
        // reported here.
        ReportChange();
        return;
    }
    // Storing changes no setting, so this path ends without a report.
    m_mscReceiveIds->Serialize(archive);
}
