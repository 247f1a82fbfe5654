#pragma once
// The input processor's surface commands with the fader wings' page key:
// commands and fader positions go to the hardware event queue as
// SurfaceCommandsC sends them; the fader page key held puts the wings into
// page mode, released takes them out. GUI thread.

#include "Console/Input/SurfaceCommandsC.h"

class SubwingManagerC;

class WingSurfaceCommandsC final : public ISurfaceCommandsC {
public:
    // Either may be null (then that part does nothing).
    void Attach(TessaryWrapperC* hardware, SubwingManagerC* wings)
    {
        m_commands.SetWrapper(hardware);
        m_wings = wings;
    }

    void SendHardwareCommand(int location, int event, int code, int value) override
    {
        m_commands.SendHardwareCommand(location, event, code, value);
    }
    void SetFaderPosition(int index, int position) override { m_commands.SetFaderPosition(index, position); }
    void FaderPageKeyHeld(bool held) override;

private:
    SurfaceCommandsC m_commands;
    SubwingManagerC* m_wings = nullptr;
};
