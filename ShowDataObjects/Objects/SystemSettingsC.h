#pragma once
// The show-wide settings: channel count, default cue time, auto mark, auto
// save, partitioned control, dimmer doubling offset, time code and MIDI Show
// Control settings, and one UserSettingsC record per console user. Stored
// with the show (object type 16).
//
// The settings are a change set in all-mode with deferred dispatch: every
// change of any setting, of the default cue time, of a user record or of the
// receive ids is passed up to the settings' owner at once and reaches the
// observers at the next dispatch as one change, -1.0. Setters report only
// when the value changes. No lock: used under the context lock.

#include <cstdint>
#include <memory>

#include "ShowDataObjects/Core/ChangeSetC.h"

class PartTimingC;
class SelectionListC;
class TambFile;
class UserSettingsC;
class UserSettingsListC;

class SystemSettingsC : public ChangeSetC {
public:
    static constexpr int CHANGE_CODE = 20;
    static constexpr int DEFAULT_CHANNELS = 5000;
    static constexpr int DEFAULT_CUE_TIME = 5000;
    static constexpr int DEFAULT_AUTO_SAVE_TIME = 30000;
    static constexpr int DEFAULT_DIMMER_DOUBLING_OFFSET = 20000;
    // User numbers from here on share the record of the number 100 below.
    static constexpr double SHARED_USER_OFFSET = 100.0;

    // Every default (Reset).
    SystemSettingsC();
    ~SystemSettingsC() override;
    SystemSettingsC(const SystemSettingsC&) = delete;
    SystemSettingsC& operator=(const SystemSettingsC&) = delete;

    int GetChangeCode() const override { return CHANGE_CODE; }

    // The record of the user (100 and above count as the user 100 below);
    // with create it is made when missing. Null for a user below 0, or when
    // missing and not created. created (may be null) tells whether it was
    // made.
    UserSettingsC* FindUserSettings(double user, bool create, bool* created = nullptr);

    // Every default again: no user records, receive ids {1}; one report.
    void Reset();

    // ---- show-wide values (each reports when it changes) -----------------------
    void SetNumberOfChannels(int count);
    void SetShowInteger(int value);
    void SetShowFlag(bool on);
    void SetPartitionedControl(bool on);
    void SetAutoMark(bool on);
    void SetMscTransmitEnabled(bool on);
    void SetMscReceiveEnabled(bool on);
    void SetMidiTimeCode(bool on);
    void SetSmpteTimeCode(bool on);
    void SetMscTransmitId(int id);
    void SetMscReceiveChannel(int channel);
    void SetMscTransmitChannel(int channel);
    void SetDimmerDoublingOffset(int offset);
    void SetAutoSave(bool on);
    void SetAutoSaveTime(int time);

    int GetNumberOfChannels() const { return m_numberOfChannels; }
    int GetShowInteger() const { return m_showInteger; }
    bool GetShowFlag() const { return m_showFlag; }
    bool GetPartitionedControl() const { return m_partitionedControl; }
    bool GetAutoMark() const { return m_autoMark; }
    bool GetMscTransmitEnabled() const { return m_mscTransmitEnabled; }
    bool GetMscReceiveEnabled() const { return m_mscReceiveEnabled; }
    bool GetMidiTimeCode() const { return m_midiTimeCode; }
    bool GetSmpteTimeCode() const { return m_smpteTimeCode; }
    int GetMscTransmitId() const { return m_mscTransmitId; }
    int GetMscReceiveChannel() const { return m_mscReceiveChannel; }
    int GetMscTransmitChannel() const { return m_mscTransmitChannel; }
    int GetDimmerDoublingOffset() const { return m_dimmerDoublingOffset; }
    bool GetAutoSave() const { return m_autoSave; }
    int GetAutoSaveTime() const { return m_autoSaveTime; }

    PartTimingC& GetDefaultCueTime() { return *m_defaultCueTime; }
    const PartTimingC& GetDefaultCueTime() const { return *m_defaultCueTime; }
    UserSettingsListC& GetUserSettings() { return *m_userSettings; }
    const UserSettingsListC& GetUserSettings() const { return *m_userSettings; }
    SelectionListC& GetMscReceiveIds() { return *m_mscReceiveIds; }
    const SelectionListC& GetMscReceiveIds() const { return *m_mscReceiveIds; }

    // ---- per-user values (the user's record is made when missing; false
    // for a user without a record: below 0) -----------------------------------
    bool GetCueOnlyMode(double user);
    bool SetCueOnlyMode(double user, bool on);
    bool GetAutoPlaybackOnRecord(double user);
    bool SetAutoPlaybackOnRecord(double user, bool on);
    bool GetRecordConfirm(double user);
    bool SetRecordConfirm(double user, bool on);
    bool GetDeleteConfirm(double user);
    bool SetDeleteConfirm(double user, bool on);
    bool GetSystemBlocks(double user);
    bool SetSystemBlocks(double user, bool on);

    // One object: number of channels, auto save time, MSC transmit channel,
    // show integer, show flag, auto save, MSC transmit id, partitioned
    // control, auto mark, MSC transmit and receive enabled, MIDI and SMPTE
    // time code, MSC receive channel, dimmer doubling offset; then the
    // default cue time, the user settings and the receive ids. Loading
    // replaces the receive ids (an archive without any leaves {1}).
    void Serialize(TambFile& archive);

private:
    // Records -1.0 and passes the change up.
    void ReportChange();
    void SetInt(std::int32_t& field, int value);
    void SetBool(bool& field, bool value);
    bool SetUserFlag(double user, bool on, void (UserSettingsC::*set)(bool));

    std::unique_ptr<UserSettingsListC> m_userSettings;
    std::int32_t m_numberOfChannels;
    std::int32_t m_showInteger;
    std::unique_ptr<PartTimingC> m_defaultCueTime;
    bool m_showFlag;
    bool m_partitionedControl;
    bool m_autoMark;
    bool m_mscTransmitEnabled;
    bool m_mscReceiveEnabled;
    bool m_midiTimeCode;
    bool m_smpteTimeCode;
    std::unique_ptr<SelectionListC> m_mscReceiveIds;
    std::int32_t m_mscTransmitId;
    std::int32_t m_mscReceiveChannel;
    std::int32_t m_mscTransmitChannel;
    std::int32_t m_dimmerDoublingOffset;
    bool m_autoSave;
    std::int32_t m_autoSaveTime;
};
