#pragma once
// The fade engine's parameter store, as far as the channel level functions
// ask it: the contributions for one channel parameter. The command and
// playback engine implements it (ParameterStoreC); each operation takes the
// store's own lock.

class ParamValueC;

class IParameterStoreC {
public:
    // The output stage that holds the winning playback or submaster value.
    static constexpr int WINNER_STAGE = 3;

    virtual ~IParameterStoreC() = default;

    // Among the inhibitive-submaster contributions that are active, still
    // fading and not at their target, the one with the lowest output; null
    // when there is none.
    virtual const ParamValueC* GetMinInhibitiveSource(int channel, int parameter) = 0;
    // The output of the channel parameter on the stage (0..3; stage 3 is a
    // copy of the winning contribution), or null when the store holds no
    // record of it.
    virtual const ParamValueC* GetStageOutput(int channel, int parameter, int stage) = 0;
};
