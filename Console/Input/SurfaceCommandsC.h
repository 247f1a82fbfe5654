#pragma once
// The input processor's hardware commands carried to the control surface
// through the hardware event queue's component: a command to a location goes
// to the module the component knows there (nothing when none), motorised
// fader positions become the queue's fader targets (sent by its periodic
// refresh). Until SetWrapper names the queue, nothing is sent. GUI thread.

#include "Console/Input/ISurfaceCommandsC.h"

class TessaryWrapperC;

class SurfaceCommandsC final : public ISurfaceCommandsC {
public:
    void SetWrapper(TessaryWrapperC* wrapper) { m_wrapper = wrapper; }

    void SendHardwareCommand(int location, int event, int code, int value) override;
    void SetFaderPosition(int index, int position) override;

private:
    TessaryWrapperC* m_wrapper = nullptr;
};
