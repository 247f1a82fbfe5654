#pragma once
// The desk settings the input processor reads (the desk settings page
// keeps them and implements this). Any thread. The bodies give the start
// values.

class IDeskSettingsC {
public:
    virtual ~IDeskSettingsC() = default;
    // Milliseconds from a key's press to its first repeat.
    virtual int AutoRepeatDelay() const { return 500; }
    // Milliseconds between further repeats.
    virtual int AutoRepeatSpeed() const { return 100; }
    virtual int LevelWheelTicks() const { return 150; }
    // "Encoder Acc. Factor".
    virtual int EncoderAccFactor() const { return 75; }
    // "Level Wheel Acc. Factor" (used divided by 100).
    virtual int LevelWheelAccFactor() const { return 250; }
};
