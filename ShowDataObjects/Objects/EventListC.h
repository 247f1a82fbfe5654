#pragma once
// One show-control event list: what drives it (MIDI or SMPTE time code,
// analog inputs, the real-time clock), the settings of that source and its
// numbered events. The list owns its events and is their list's change
// owner; its number is also the events list's number, so that every event
// reports its changes as (event number, event-list number). Setters report
// a change only when the value differs. No lock: callers hold the context
// lock.

#include <cstdint>

#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/ShowEventListC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"

class TambFile;

class EventListC : public ShowObjectC {
public:
    // List types (the display shows "MIDI", "SMPTE", "ANALOG", "RTC").
    static constexpr std::int32_t TYPE_MIDI_TIME_CODE = 1;
    static constexpr std::int32_t TYPE_SMPTE_TIME_CODE = 2;
    static constexpr std::int32_t TYPE_ANALOG = 3;
    static constexpr std::int32_t TYPE_REAL_TIME_CLOCK = 4;

    static constexpr std::int32_t DEFAULT_TYPE = TYPE_SMPTE_TIME_CODE;
    static constexpr std::int32_t DEFAULT_SOURCE = 1;
    static constexpr std::int32_t DEFAULT_FIRST_TIME = 0;
    static constexpr std::int32_t DEFAULT_LAST_TIME = EVENT_LAST_FRAME_OF_DAY;
    static constexpr std::int32_t DEFAULT_FRAME_RATE = 30;

    EventListC();
    ~EventListC() override;

    // Also gives the number to the events list as its list number.
    void SetNumber(double x) override;

    ShowEventListC& Events() { return m_events; }
    const ShowEventListC& Events() const { return m_events; }

    std::int32_t GetListType() const { return m_listType; }
    std::int32_t GetSource() const { return m_source; }
    std::int32_t GetFirstTime() const { return m_firstTime; }
    std::int32_t GetLastTime() const { return m_lastTime; }
    std::int32_t GetFrameRate() const { return m_frameRate; }
    bool GetInternalClock() const { return m_internalClock; }
    bool GetExternalClock() const { return m_externalClock; }

    void SetListType(std::int32_t type);
    void SetSource(std::int32_t source);
    void SetFirstTime(std::int32_t time);
    void SetLastTime(std::int32_t time);
    void SetFrameRate(std::int32_t rate);
    void SetInternalClock(bool on);
    void SetExternalClock(bool on);

    // Deletes all events and sets the default settings.
    void Reset();
    // Takes the other list's settings and a copy of each of its events under
    // the same numbers (no others); with null, Reset.
    void CopyFrom(const EventListC* other);

    // One object of version 0: the show-object fields; list type, source,
    // first time, last time, frame rate (ints); internal and external clock
    // (bools); the events list (full layout). Loading replaces the events
    // with the stored ones.
    void Serialize(TambFile& archive);

private:
    ShowEventListC m_events;
    std::int32_t m_listType = DEFAULT_TYPE;
    std::int32_t m_source = DEFAULT_SOURCE;
    std::int32_t m_firstTime = DEFAULT_FIRST_TIME;
    std::int32_t m_lastTime = DEFAULT_LAST_TIME;
    std::int32_t m_frameRate = DEFAULT_FRAME_RATE;
    bool m_internalClock = false;
    bool m_externalClock = false;
};
