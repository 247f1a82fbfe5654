#pragma once
// Hardware commands to the control surface as the input processor sends
// them (the hardware manager implements it). GUI thread. Default: no
// surface, nothing is sent.

class ISurfaceCommandsC {
public:
    virtual ~ISurfaceCommandsC() = default;
    // EV_ENCODER_MODE_SET of the level wheel: the device of target -1,
    // location -1, code 1 and the mode value.
    static constexpr int EV_ENCODER_MODE_SET = 20;
    virtual void SendHardwareCommand(int location, int event, int code, int value) {}
    // The position (0..255) of motorised fader index (0..11), sent to the
    // fader module later.
    virtual void SetFaderPosition(int index, int position) {}
    // The fader wings are told whether the fader page key is held.
    virtual void FaderPageKeyHeld(bool held) {}
};
