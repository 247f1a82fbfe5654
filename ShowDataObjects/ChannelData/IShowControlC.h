#pragma once
// The show-control engine as the command and playback engine reaches it
// through the live state root: reporting an action (a cue's GO, STOP or
// RESUME, a submaster bump pressed or released) to the show-control outputs
// and listeners, and firing a show-control event. The framework services
// implement it; the live state root only holds the pointer (null until the
// console core sets it). Called under the context lock.

#include <cstdint>

class TObjectId;

class IShowControlC {
public:
    // Event kinds of ReportAction.
    static constexpr std::int32_t ACTION_NONE = 0;
    static constexpr std::int32_t ACTION_CUE = 1;
    static constexpr std::int32_t ACTION_SUB_BUMP = 2;
    static constexpr std::int32_t ACTION_MACRO = 13;

    virtual ~IShowControlC() = default;

    // Kind 1 (a cue) sends GO, STOP (sub-event 2) or RESUME (3); kind 2
    // sends bump pressed or released; kind 0 and 13 send their own codes;
    // other kinds send nothing. The listeners get the in-control flag.
    virtual void ReportAction(std::int32_t kind, const TObjectId& identity, std::int32_t subEvent,
                              bool inControl) = 0;
    // Fires a show-control event: (kind, target number, list, part, mode 1
    // or 2, value).
    virtual void Fire(std::int32_t kind, double number, double list, double part, std::int32_t mode,
                      std::int32_t value) = 0;
    // A show-control event list's time (the "Time" of an event list edit).
    virtual void SetListTime(double list, std::int32_t time) = 0;
};
