#pragma once
// The engine's fader pots, as far as the channel level functions ask them:
// the playback of a fader by number. The command and playback engine
// implements it. Read under the context lock.

class IFaderStateC;

class IFaderPotSetC {
public:
    virtual ~IFaderPotSetC() = default;

    // The playback numbered so (never created); null when there is none.
    virtual IFaderStateC* FindPlayback(double number) = 0;
};
