#pragma once
// One console user's preferences: highlight and step levels, confirmations,
// cue-only mode, auto-playback on record and five default timing records
// (a first default time, the default go-to-cue and sneak times and two
// further default times). The record's number is the user number.
//
// Setters report to the owner (the user settings list) only when a value
// changes; the timing records report through the record. No lock: used
// under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"

class TambFile;

class UserSettingsC : public ShowObjectC {
public:
    static constexpr int DEFAULT_HIGHLIGHT_LEVEL = 100;
    static constexpr int DEFAULT_STEP = 10;
    static constexpr int DEFAULT_LEVEL = 100;
    static constexpr int DEFAULT_TIME = 5000;

    // Every value at its default.
    UserSettingsC();
    ~UserSettingsC() override;

    // Every value back to its default (the user integer too); one report.
    void Reset();
    // The five timing records, the three confirmation flags, cue-only mode,
    // auto-playback on record and the four levels of other (not the user
    // integer); one report.
    void CopyValues(const UserSettingsC& other);

    void SetHighlightLevel(int level);
    void SetPlusStep(int step);
    void SetMinusStep(int step);
    void SetLevel(int level);
    void SetRecordConfirm(bool on);
    void SetSystemBlocks(bool on);
    void SetDeleteConfirm(bool on);
    void SetUserInteger(int value);
    // The user's update mode (0 update all, 2 make absolute, 4 break
    // nested) is the user integer: the settings list stores it with the
    // user.
    void SetUpdateMode(int mode) { SetUserInteger(mode); }
    int GetUpdateMode() const { return m_userInteger; }
    void SetCueOnlyMode(bool on);
    void SetAutoPlaybackOnRecord(bool on);

    int GetHighlightLevel() const { return m_highlightLevel; }
    int GetPlusStep() const { return m_plusStep; }
    int GetMinusStep() const { return m_minusStep; }
    int GetLevel() const { return m_level; }
    bool GetRecordConfirm() const { return m_recordConfirm; }
    bool GetSystemBlocks() const { return m_systemBlocks; }
    bool GetDeleteConfirm() const { return m_deleteConfirm; }
    int GetUserInteger() const { return m_userInteger; }
    bool GetCueOnlyMode() const { return m_cueOnlyMode; }
    bool GetAutoPlaybackOnRecord() const { return m_autoPlaybackOnRecord; }

    PartTimingC& GetFirstDefaultTime() { return m_firstDefaultTime; }
    PartTimingC& GetGoToCueTime() { return m_goToCueTime; }
    PartTimingC& GetSneakTime() { return m_sneakTime; }
    PartTimingC& GetFourthDefaultTime() { return m_fourthDefaultTime; }
    PartTimingC& GetFifthDefaultTime() { return m_fifthDefaultTime; }
    const PartTimingC& GetFirstDefaultTime() const { return m_firstDefaultTime; }
    const PartTimingC& GetGoToCueTime() const { return m_goToCueTime; }
    const PartTimingC& GetSneakTime() const { return m_sneakTime; }
    const PartTimingC& GetFourthDefaultTime() const { return m_fourthDefaultTime; }
    const PartTimingC& GetFifthDefaultTime() const { return m_fifthDefaultTime; }

    // One object: a placeholder int; record confirm, system blocks, delete
    // confirm; a placeholder int; highlight level, plus step, minus step,
    // level; two placeholder ints; cue-only mode, auto-playback on record;
    // the first default, sneak, go-to-cue, fourth and fifth timing records.
    // Placeholders are stored as -1 and ignored when loaded; neither the
    // user integer nor the number is stored here (the list stores the
    // number).
    void Serialize(TambFile& archive);

private:
    // The five timing records, in their archive order.
    PartTimingC* TimingRecords(int i);
    const PartTimingC* TimingRecords(int i) const;
    static void SetTimingDefault(PartTimingC& timing, int time);
    void SetInt(std::int32_t& field, int value);
    void SetBool(bool& field, bool value);

    std::int32_t m_highlightLevel;
    std::int32_t m_plusStep;
    std::int32_t m_minusStep;
    std::int32_t m_level;
    bool m_recordConfirm;
    bool m_systemBlocks;
    bool m_deleteConfirm;
    std::int32_t m_userInteger;
    bool m_cueOnlyMode;
    bool m_autoPlaybackOnRecord;
    PartTimingC m_firstDefaultTime;
    PartTimingC m_goToCueTime;
    PartTimingC m_sneakTime;
    PartTimingC m_fourthDefaultTime;
    PartTimingC m_fifthDefaultTime;
};
