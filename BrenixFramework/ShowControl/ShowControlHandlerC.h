#pragma once
// The base of every show-control handler: one per show-control list (a
// time-code, analog or real-time-clock handler) and the engine's one MIDI
// Show Control handler. The engine feeds a handler the inputs its mask asks
// for, ticks it once per pass and offers it the console's reported actions;
// a handler fires actions through the engine's sink. Every virtual has a
// plain default here (nothing, an empty mask, an empty status, state 2).
//
// Handlers are created and destroyed by the engine and used only under the
// context lock.

#include <cstdint>
#include <string>

#include "BrenixFramework/ShowControl/ShowControlInputMask.h"

class EventListC;
class IShowControlSinkC;
class IShowCtrlCallback;
struct ShowControlAction;

class ShowControlHandlerC {
public:
    static constexpr std::int32_t TYPE_TIME_CODE = 1;
    static constexpr std::int32_t TYPE_MSC = 2;
    static constexpr std::int32_t TYPE_ANALOG = 3;
    static constexpr std::int32_t TYPE_CLOCK = 4;
    // State of a handler that reports none.
    static constexpr std::int32_t STATE_NONE = 2;

    // sink: the engine's (outlives the handler). listNumber: the list the
    // handler serves (0 for MIDI Show Control). callback: may be null.
    ShowControlHandlerC(std::int32_t type, IShowControlSinkC& sink, std::int32_t listNumber,
                        IShowCtrlCallback* callback);
    virtual ~ShowControlHandlerC();
    ShowControlHandlerC(const ShowControlHandlerC&) = delete;
    ShowControlHandlerC& operator=(const ShowControlHandlerC&) = delete;

    virtual void Tick();
    // Fills the mask with the inputs the handler wants; clears it here.
    virtual void GetInputMask(ShowControlInputMask& mask);
    virtual void TimeCode(std::int32_t hours, std::int32_t minutes, std::int32_t seconds, std::int32_t frames);
    virtual void MidiData(const std::uint8_t* data, int length);
    virtual void AnalogLevel(std::int32_t address, std::int32_t level);
    // A console action the engine reports; echo: whether it may be
    // transmitted or learned.
    virtual void ActionPerformed(const ShowControlAction& action, bool echo);
    // (Re)reads the handler's list after it changed.
    virtual void Load(EventListC& list);
    virtual std::string StatusText();
    virtual std::int32_t State();
    // Learning and the current time of a time-code list; nothing (not
    // learning) for every other handler.
    virtual void SetLearning(bool on);
    virtual bool IsLearning();
    virtual void SetTime(std::int32_t time);

    std::int32_t GetType() const { return m_type; }
    std::int32_t GetListNumber() const { return m_listNumber; }
    IShowControlSinkC& GetSink() const { return m_sink; }
    IShowCtrlCallback* GetCallback() const { return m_callback; }
    void SetCallback(IShowCtrlCallback* callback) { m_callback = callback; }

private:
    std::int32_t m_type;
    IShowControlSinkC& m_sink;
    std::int32_t m_listNumber;
    IShowCtrlCallback* m_callback;
};
