#pragma once
// One running effect of the effect player: its own copy of the effect
// prepared for playing (the running definition: patterns as timelines,
// a step-based effect's steps folded into its first step), an unprepared
// copy of the effect last loaded, the override settings it was last given
// (size, rate, the two forms, axis), five attribute values that fade
// towards those settings, and one effect playback value (EffectPlaybackC)
// per channel parameter it drives. The arithmetic of a value (its pattern
// over time, entry and exit, how it changes an output) is the value's own;
// the instance sets the values up, spreads them over the channels and
// hands them the attribute values on every step.
//
// Under the context lock (folder rule).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Objects/PlaybackStateListC.h"

class ChannelLevelListC;
class EffectC;
class EffectPlayerC;
class EffectStepC;
class ParamLevelC;
class StepPointC;
class TambFile;
class TargetEffectC;

class EffectInstanceC {
public:
    // The attribute values, in this order.
    enum Attribute { SIZE = 0, RATE = 1, HORIZONTAL_FORM = 2, VERTICAL_FORM = 3, AXIS = 4, ATTRIBUTE_COUNT = 5 };
    // A step's cycle time when its pattern has none.
    static constexpr std::int32_t DEFAULT_CYCLE = 5000;

    explicit EffectInstanceC(EffectPlayerC& owner);
    ~EffectInstanceC();
    EffectInstanceC(const EffectInstanceC&) = delete;
    EffectInstanceC& operator=(const EffectInstanceC&) = delete;

    // Each setting that is not -1 becomes the part's and restarts its
    // attribute value towards it over time ms: size, rate and the forms to
    // setting x 0.01, the axis to setting - 180. A start cue above 0 is
    // taken as well.
    void SetAttributes(const TargetEffectC& settings, int time);
    // Takes a copy of the definition as the loaded and as the running
    // definition and prepares the running one for the channels (entries).
    // The values of a step the definition lost are dropped first.
    void Load(const EffectC& definition, const ChannelLevelListC& channels);
    // Spreads the running definition over the channels with the entry time
    // (below 0: the definition's own); a channel parameter no longer driven
    // afterwards leaves the effect output list.
    void Apply(int time, const ChannelLevelListC& channels);
    // Every value takes each step's size and cycle time again.
    void Retime();

    // One fade step (frozen: 0 ms); true when some value has finished.
    bool Advance(int ms);
    // Removes the finished values and answers their channel parameters.
    std::vector<std::pair<int, int>> RemoveFinished();
    // Each value of a channel parameter the list holds (all without a list)
    // ends over time ms; answers whether any did.
    bool ExitValues(const ChannelLevelListC* channels, int time);

    bool Drives(int channel, int parameter) const;
    EffectPlaybackC* ValueOf(int channel, int parameter) const;
    // The channel parameters of the values, in list order.
    std::vector<std::pair<int, int>> DrivenParameters() const;

    // Stores or loads the instance (one object); false on bad data.
    bool Serialize(TambFile& archive);

    double GetEffectNumber() const;
    const EffectC* GetRunningDefinition() const { return m_running.get(); }
    const EffectC* GetLoadedDefinition() const { return m_loaded.get(); }
    TargetEffectC* GetAttributePart() const { return m_attributes.get(); }
    double GetAttributeValue(Attribute which) const { return m_attributeValues[which].CurrentValue(); }
    bool HasEntryTime() const;

    int GetKey() const { return m_key; }
    void SetKey(int key) { m_key = key; }
    bool IsHeld() const { return m_held; }
    void SetHeld(bool held) { m_held = held; }
    bool IsFrozen() const { return m_frozen; }
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    PlaybackStateListC& Values() { return m_values; }
    const PlaybackStateListC& Values() const { return m_values; }

private:
    // A step's cycle time: its pattern's total time, 5000 when 0.
    static double CycleOf(const EffectStepC& step);
    // A channel parameter whose value a spread took, to be registered.
    struct TakenC {
        int channel;
        int parameter;
        bool precedence;
    };
    // A new (or the existing) value of the channel parameter, noted for
    // RegisterTaken.
    EffectPlaybackC* TakeValue(int channel, int parameter, bool precedence);
    // The values taken enter the effect output list.
    void RegisterTaken();
    // The value's timing settings from the running definition.
    void SetUpFades(EffectPlaybackC& value, int time) const;
    // Base levels of the step's points for the entry; true when the step
    // covers the channel parameter.
    bool CoverStep(EffectStepC& step, const ParamLevelC& entry);
    // The base of a point for the entry into its on levels (off levels
    // with a second point, whose kind and value then count); flag makes a
    // plain point write its first coordinate. False when the base cannot
    // be found.
    bool WriteStepBase(StepPointC& point, const ParamLevelC& entry, bool flag, const StepPointC* second);
    void SpreadSteps(const ChannelLevelListC& channels, int time);
    void SpreadMerged(const ChannelLevelListC& channels, int time);
    // Answers the merged cycle (the sum of the steps' spans; 0 when none).
    double PrepareMerged(const ChannelLevelListC& channels);
    // Reverses, bounces and turns every step's pattern into a timeline
    // (the first over the merged cycle of a step-based effect).
    void PrepareSteps(double mergedCycle);
    void BindValues();

    EffectPlayerC* m_owner;
    std::unique_ptr<EffectC> m_running;
    std::unique_ptr<TargetEffectC> m_attributes;
    std::unique_ptr<EffectC> m_loaded;
    bool m_held = false;
    PlaybackStateListC m_values;
    ParamValueC m_attributeValues[ATTRIBUTE_COUNT];
    int m_key = -2;
    bool m_frozen = false;
    std::vector<TakenC> m_taken;
};
