#pragma once
// The text-event record of a command: one immediate playback event (Go,
// Stop, a fader move, a wheel step, Undo, ...) as the command line's
// text-event parser or grammar leaves it, with the playback, submaster,
// grand-master or filter numbers it applies to, a value and the cue it
// names. Every parsed command owns one, and so does every command line.
//
// The fields that the grammar did not set keep their reset values, which
// every reader takes as "not given". A plain record; used under the context
// lock like the rest of the engine.

#include <cstdint>
#include <vector>

#include "ShowDataObjects/Core/TObjectId.h"

class ContextC;

class TextEventRecordC {
public:
    // Event kinds the engine itself looks at.
    static constexpr std::int32_t EVENT_NONE = 0;
    static constexpr std::int32_t EVENT_UNDO = 35;

    // Cue types of a playback event.
    static constexpr std::int32_t CUE_TYPE_NONE = 0;
    static constexpr std::int32_t CUE_TYPE_LOAD = 1;
    static constexpr std::int32_t CUE_TYPE_GO_TO = 2;
    static constexpr std::int32_t CUE_TYPE_GO_TO_OUT = 3;

    // Tracking of a wheel event.
    static constexpr std::int32_t TRACKING_DEFAULT = 0;
    static constexpr std::int32_t TRACKING_TRACK = 1;
    static constexpr std::int32_t TRACKING_CUE_ONLY = 2;

    explicit TextEventRecordC(ContextC* context);

    // Every field back to its reset value (the context stays).
    void Reset();

    ContextC* GetContext() const { return m_context; }

    // The first entry of the number list; -1 when the list is empty.
    std::int32_t FirstNumber() const { return m_numbers.empty() ? -1 : m_numbers.front(); }
    const std::vector<std::int32_t>& GetNumbers() const { return m_numbers; }
    void AddNumber(std::int32_t number) { m_numbers.push_back(number); }
    // Replaces the entry at index (a playback found for -1); nothing for
    // an index outside the list.
    void ReplaceNumber(std::size_t index, std::int32_t number);
    void ClearNumbers() { m_numbers.clear(); }

    std::int32_t GetEventKind() const { return m_eventKind; }
    void SetEventKind(std::int32_t kind) { m_eventKind = kind; }
    std::int32_t GetValue() const { return m_value; }
    void SetValue(std::int32_t value) { m_value = value; }
    std::int32_t GetTracking() const { return m_tracking; }
    void SetTracking(std::int32_t tracking) { m_tracking = tracking; }
    std::int32_t GetCueType() const { return m_cueType; }
    void SetCueType(std::int32_t type) { m_cueType = type; }
    const TObjectId& GetCue() const { return m_cue; }
    void SetCue(const TObjectId& cue) { m_cue = cue; }
    std::int32_t GetCueTime() const { return m_cueTime; }
    void SetCueTime(std::int32_t time) { m_cueTime = time; }

    bool IsFaderSource() const { return m_faderSource; }
    void SetFaderSource(bool fromFader) { m_faderSource = fromFader; }

    // Go To Cue options.
    bool IsSingleParam() const { return m_singleParam; }
    void SetSingleParam(bool on) { m_singleParam = on; }
    bool IsMultiParam() const { return m_multiParam; }
    void SetMultiParam(bool on) { m_multiParam = on; }
    bool IsMovesOnly() const { return m_movesOnly; }
    void SetMovesOnly(bool on) { m_movesOnly = on; }
    bool IsPlusLinks() const { return m_plusLinks; }
    void SetPlusLinks(bool on) { m_plusLinks = on; }
    bool IsLoadForGo() const { return m_loadForGo; }
    void SetLoadForGo(bool on) { m_loadForGo = on; }

    // Whether a wheel event records into the cue alone: tracking 2 yes,
    // tracking 1 no, otherwise the cue-only default of the user's desk
    // settings (false without a context or settings).
    bool IsCueOnly() const;

private:
    ContextC* m_context;
    bool m_singleParam;
    bool m_multiParam;
    bool m_movesOnly;
    bool m_plusLinks;
    bool m_loadForGo;
    bool m_faderSource;
    std::int32_t m_eventKind;
    std::vector<std::int32_t> m_numbers;
    std::int32_t m_value;
    std::int32_t m_tracking;
    std::int32_t m_cueType;
    TObjectId m_cue;
    std::int32_t m_cueTime;
};
