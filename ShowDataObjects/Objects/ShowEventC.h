#pragma once
// One show-control event: at a time (frames at 30 per second, counted from
// midnight, sunrise or sunset), on a date or on weekdays, or on an analog
// input address (analog lists keep the address in the time field), it fires
// an action on a target: a cue, a submaster bump or a macro. Flag A and
// values B and C belong to the show-control engine; they are stored,
// copied and compared unchanged. Every setter reports a change only when
// the value differs. No lock: callers hold the context lock.

#include <cstdint>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class TambFile;

class ShowEventC : public ShowObjectC {
public:
    static constexpr std::int32_t NO_TIME = -1;
    // Target types an event fires on (0 for an empty event).
    static constexpr std::int32_t TARGET_NONE = 0;
    static constexpr std::int32_t TARGET_CUE = 1;
    static constexpr std::int32_t TARGET_SUBMASTER = 2;
    static constexpr std::int32_t TARGET_MACRO = 13;
    // Submaster actions (any other value bumps).
    static constexpr std::int32_t ACTION_BUMP_OFF = 1;
    static constexpr std::int32_t ACTION_BUMP_ON = 2;

    ShowEventC() = default;

    std::int32_t GetTime() const { return m_time; }
    std::int32_t GetTargetType() const { return m_targetType; }
    const TObjectId& GetTarget() const { return m_target; }
    std::int32_t GetAction() const { return m_action; }
    bool GetFlagA() const { return m_flagA; }
    std::int32_t GetValueB() const { return m_valueB; }
    std::int32_t GetValueC() const { return m_valueC; }
    // Set: GetDays holds a weekday mask; clear: a packed date.
    bool IsWeekdayMode() const { return m_weekdayMode; }
    std::int32_t GetTimeReference() const { return m_timeReference; }
    std::int32_t GetDays() const { return m_days; }
    // EventTimeKey of the time and the time reference.
    std::int64_t GetTimeKey() const;

    void SetTime(std::int32_t time);
    void SetTargetType(std::int32_t type);
    void SetTarget(const TObjectId& target);
    void SetAction(std::int32_t action);
    void SetFlagA(bool flag);
    void SetValueB(std::int32_t value);
    void SetValueC(std::int32_t value);
    void SetWeekdayMode(bool weekdayMode);
    void SetTimeReference(std::int32_t reference);
    void SetDays(std::int32_t days);

    // Copies every field but the number and label from the other event,
    // reporting each that differs; with null, back to the defaults.
    void CopyFrom(const ShowEventC* other);

    // Negative when this event sorts before the other: by time key (events
    // without a time last), then weekday mode (set first), days, flag A (set
    // first), then for events of the same target type by target list and
    // number. 0 when the other is missing.
    int Compare(const ShowEventC* other) const;
    // The list's element comparison: Compare with the other as an event.
    int Compare(const ShowObjectC& other) const override;

    // One object of version 0: time, target type, action, flag A, value B,
    // value C, weekday mode, time reference, days, the target's own object,
    // then the show-object fields.
    void Serialize(TambFile& archive);

private:
    std::int32_t m_time = NO_TIME;
    std::int32_t m_targetType = TARGET_NONE;
    TObjectId m_target;
    std::int32_t m_action = 0;
    bool m_flagA = true;
    std::int32_t m_valueB = 85;
    std::int32_t m_valueC = 170;
    bool m_weekdayMode = true;
    std::int32_t m_timeReference = 0;
    std::int32_t m_days = 0;
};
