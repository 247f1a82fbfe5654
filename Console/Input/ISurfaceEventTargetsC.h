#pragma once
// Where the hardware event queue's pump sends what it made of the events:
// command item lists to the input processor, log lines to the message log,
// module arrivals, removals and overlay buttons to the workspace manager,
// and the fader wings' events to the fader-wing manager. The console's
// application wires in the real ones; the plain default drops everything.
//
// GUI thread only (the pump runs there).

#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <cstdint>
#include <string>

class ISurfaceEventTargetsC {
public:
    virtual ~ISurfaceEventTargetsC() = default;

    // The input processor's queue.
    virtual void QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                               bool stopsMacro)
    {
        (void)items, (void)source, (void)edge, (void)feedMode, (void)user, (void)stopsMacro;
    }
    // The message log, with the message's id ("101", "102").
    virtual void LogMessage(const std::string& text, const char* id) { (void)text, (void)id; }
    // The framework's log (the component's own messages).
    virtual void FrameworkLog(const char* text) { (void)text; }

    // The workspace manager.
    virtual void ModuleAppeared(int location, int view, int flag) { (void)location, (void)view, (void)flag; }
    virtual void ModuleRemoved(int location, int flag) { (void)location, (void)flag; }
    virtual void OverlayButton(int monitor, int code, int value) { (void)monitor, (void)code, (void)value; }

    // The fader-wing manager.
    virtual void WingAppeared(int slot, int reserved, std::int32_t moduleHandle)
    {
        (void)slot, (void)reserved, (void)moduleHandle;
    }
    virtual void WingRemoved(std::int32_t moduleHandle) { (void)moduleHandle; }
    virtual void WingKey(std::int32_t moduleHandle, int key, int edge) { (void)moduleHandle, (void)key, (void)edge; }
    virtual void WingFader(std::int32_t moduleHandle, int fader, int value)
    {
        (void)moduleHandle, (void)fader, (void)value;
    }
    virtual void WingBitmapWritten(std::int32_t moduleHandle) { (void)moduleHandle; }
};
