#pragma once
// The show-control engine as the rest of the console reaches it. One
// interface for every caller: the command and playback engine reports the
// actions it performs (a cue's GO, STOP or RESUME, a submaster bump pressed
// or released, a macro) and fires show-control references through the live
// state root; the console core gives it its command callback and ticks it
// once per main pass; the displays ask for a list's status. The framework's
// show-control engine implements it (BrenixFramework/ShowControl); the live
// state root only holds the pointer (null until the console core sets it).
//
// Every operation runs under the context lock, except where the callback's
// comment says otherwise.

#include <cstdint>
#include <string>

class CommandItemListC;
class IShowControlInputC;
class TObjectId;

// What the engine hands back: the command items of a fired show-control
// action, queued to the input processor as show-control input (implemented
// by the console core's context wrapper).
class IShowCtrlCallback {
public:
    virtual ~IShowCtrlCallback() = default;
    // A show-control action fired: the command items it runs (a copy is
    // taken; the list stays the caller's).
    virtual void OnShowControlItems(const CommandItemListC& items) = 0;
    // A command a learning time-code list made (the new event): run as the
    // console's own input, so that the command line records it as if typed.
    // By default as show-control items.
    virtual void OnLearnedItems(const CommandItemListC& items) { OnShowControlItems(items); }
};

class IShowControlC {
public:
    // Report types of ReportAction.
    static constexpr std::int32_t ACTION_NONE = 0;
    static constexpr std::int32_t ACTION_CUE = 1;
    static constexpr std::int32_t ACTION_SUB_BUMP = 2;
    static constexpr std::int32_t ACTION_MACRO = 13;
    // State of a list without a handler.
    static constexpr std::int32_t STATE_NO_HANDLER = 2;

    virtual ~IShowControlC() = default;

    // ---- the console core --------------------------------------------------------------------
    // Stores the command callback (null detaches it).
    virtual void SetCallback(IShowCtrlCallback* callback) = 0;
    // Once per main pass on the GUI thread.
    virtual void Tick() = 0;
    // The show goes before the engine: the engine stops observing it and
    // drops its handlers, and reads no show afterwards.
    virtual void ReleaseShow() {}
    // The gateway input the framework's show-control clients deliver to;
    // null when the engine takes none.
    virtual IShowControlInputC* InputInterface() { return nullptr; }

    // ---- the command and playback engine ------------------------------------------------------
    // A console action: type (0, 1 cue, 2 submaster bump, 13 macro; other
    // types are ignored), target, mode (a cue's 2 stop, 3 resume, any other
    // go; a bump's 2 released, any other pressed) and the echo flag (outputs
    // transmit or learn only when it is set).
    virtual void ReportAction(std::int32_t type, const TObjectId& target, std::int32_t mode, bool echo) = 0;
    // Fires a show-control reference: (kind, target number, list, part, mode
    // 1 or 2, value).
    virtual void Fire(std::int32_t kind, double number, double list, double part, std::int32_t mode,
                      std::int32_t value) = 0;
    // Moves a show-control list's current time (a packed time code).
    virtual void SetListTime(double list, std::int32_t time) = 0;

    // ---- the displays ---------------------------------------------------------------------------
    // The status text of the list's handler; empty without a handler.
    virtual std::string StatusText(std::int32_t list) { return std::string(); }
    // The state of the list's handler; STATE_NO_HANDLER without a handler.
    virtual std::int32_t State(std::int32_t list) { return STATE_NO_HANDLER; }
    // Learning of a time-code list; IsLearning(0) asks whether any list learns.
    virtual void SetLearning(std::int32_t list, bool on) {}
    virtual bool IsLearning(std::int32_t list) { return false; }
};
