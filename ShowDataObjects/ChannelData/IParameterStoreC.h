#pragma once
// The fade engine's parameter store, as far as the channel level functions
// ask it: the contributions for one channel parameter. The command and
// playback engine implements it; each operation takes the store's own lock.

class ParamValueC;

class IParameterStoreC {
public:
    virtual ~IParameterStoreC() = default;

    // Among the contributions whose flag C is set, that are still fading and
    // whose target differs from their current value, the one with the
    // lowest current output; null when there is none.
    virtual const ParamValueC* FindFadingValue(int channel, int parameter) = 0;
    // The contribution that currently wins for the channel parameter, or
    // null.
    virtual const ParamValueC* FindWinningValue(int channel, int parameter) = 0;
};
