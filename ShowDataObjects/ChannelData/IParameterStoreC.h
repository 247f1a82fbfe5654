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
    // Recompute modes: 0..3 compute down to that stage into its output
    // only; any other (the tick's -1) computes every stage into its own.
    static constexpr int MODE_FULL = -1;

    virtual ~IParameterStoreC() = default;

    // Among the inhibitive-submaster contributions that are active, still
    // fading and not at their target, the one with the lowest output; null
    // when there is none.
    virtual const ParamValueC* GetMinInhibitiveSource(int channel, int parameter) = 0;
    // The output of the channel parameter on the stage (0..3; stage 3 is a
    // copy of the winning contribution), or null when the store holds no
    // record of it.
    virtual const ParamValueC* GetStageOutput(int channel, int parameter, int stage) = 0;
    // The channel parameter's record computed again now, with 0 ms, from
    // its present sources; nothing when the store holds no record of it.
    virtual void RecomputeOne(int channel, int parameter, int mode) {}
};
