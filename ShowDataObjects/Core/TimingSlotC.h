#pragma once
// The time and delay with which one kind of parameter movement fades in a
// cue part (intensity up, intensity down, focus, colour, beam). Times are in
// milliseconds; -1 means not set; a time of -3 is manual (the fade waits for
// the operator): it forces the delay to 0 and refuses delays.
//
// The three summary fields (has discrete, used, longest) are filled for
// display by the cue timing summary and change without a report. Every other
// setter reports a change of the slot to its owner (the part timing record).
// No lock: used under the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class TambFile;

class TimingSlotC : public ChangeNotifierC {
public:
    static constexpr int NOT_SET = -1;
    static constexpr int MANUAL = -3;

    TimingSlotC();

    // A time other than -1 is stored with its default flag (a manual time
    // also sets the delay to 0); then a delay other than -1 is stored with
    // its default flag unless the time is manual. Each field that changes
    // reports.
    void Set(int time, int delay, bool isDefault);
    // The time half of Set.
    void SetTime(int time, bool isDefault);
    // The delay half of Set.
    void SetDelay(int delay, bool isDefault);
    // Takes every field of other (one report when any differs).
    void CopyFrom(const TimingSlotC& other);
    // 0 for a time below 1; otherwise the time plus a set delay.
    int TotalTime() const;

    // Back to the initial values (time and delay -1, summary 0, flags off);
    // one report when anything changed.
    void Reset();
    // True when every field holds its initial value.
    bool IsInitial() const;

    void SetLongest(int longest) { m_longest = longest; }
    void SetHasDiscrete(bool hasDiscrete) { m_hasDiscrete = hasDiscrete; }
    void SetUsed(bool used) { m_used = used; }

    int GetTime() const { return m_time; }
    int GetDelay() const { return m_delay; }
    bool IsTimeDefault() const { return m_timeIsDefault; }
    bool IsDelayDefault() const { return m_delayIsDefault; }
    bool HasDiscrete() const { return m_hasDiscrete; }
    bool IsUsed() const { return m_used; }
    int GetLongest() const { return m_longest; }

    // One object: time, delay, delay is default, time is default (the
    // summary fields are not stored). Loading reports nothing.
    void Serialize(TambFile& archive);

private:
    std::int32_t m_time;
    std::int32_t m_delay;
    bool m_timeIsDefault;
    bool m_delayIsDefault;
    bool m_hasDiscrete;
    bool m_used;
    std::int32_t m_longest;
};
