#pragma once
// The running effects, as far as the live state needs them now: the effect
// output list (change kind 10) and its record. This player holds no effect
// instances yet: advancing reports no finished effect, and applying adds
// nothing to a value.
//
// Under the context lock (folder rule).

class ChannelLevelListC;
class ParamValueC;
class ParameterStoreC;
class TambFile;

class EffectPlayerC {
public:
    // output: the effect output list of the level store (not owned).
    EffectPlayerC(ParameterStoreC* store, ChannelLevelListC& output);
    ~EffectPlayerC();

    // Advances every instance by ms; true when one finished.
    bool Advance(int ms);
    // Adds the running effects' values for the channel parameter to value.
    void ApplyTo(int channel, int parameter, ParamValueC& value);
    // Drops the finished effect values and instances.
    void DropFinished();
    // Frees every instance and empties the effect output list.
    void Clear();
    ChannelLevelListC& GetOutputList() { return *m_output; }
    ParameterStoreC* GetStore() const { return m_store; }
    // One object: the effect output list and the instance count (0). False
    // when a load met bad data or a count this player cannot hold.
    bool Serialize(TambFile& archive);

private:
    ParameterStoreC* m_store;
    ChannelLevelListC* m_output;
};
