#pragma once
// An effect: parameters of channels that move by themselves, either along a
// pattern repeated over a cycle (a pan/tilt circle, a colour fade, an
// intensity ramp) or through a sequence of steps that switch channels
// between an on and an off level (a step-based effect). The effect holds its
// settings (grouping, trail, entry and exit behaviour, duration, random
// rate, direction flags), its numbered steps (EffectStepC, 1 to 999) and a
// channel list of its own.
//
// Every setter stores and then reports a change, also when the value did
// not change. The effect owns its steps and channel list and is their
// change owner. No lock: callers hold the context lock.

#include <cstdint>
#include <set>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/EffectStepListC.h"

class EffectCapabilityTestC;
class EffectLevelSourceC;
class LevelDataC;
class TambFile;

class EffectC : public ShowObjectC {
public:
    // Effect types (GetType, SetType).
    static constexpr std::int32_t TYPE_LINEAR = 1;
    static constexpr std::int32_t TYPE_FOCUS = 2;
    static constexpr std::int32_t TYPE_COLOR = 3;
    static constexpr std::int32_t TYPE_ABSOLUTE = 4;
    static constexpr std::int32_t TYPE_STEP_BASED = 5;

    // Built-in templates 0 .. 15 (ApplyTemplate).
    static constexpr std::int32_t TEMPLATE_COUNT = 16;
    static constexpr std::int32_t TEMPLATE_CIRCLE = 0;
    static constexpr std::int32_t TEMPLATE_HUE_SAT_FADE = 13;

    static constexpr double RANDOM_RATE_OFF = -1.0;
    static constexpr std::int32_t DEFAULT_FADE_TIME = 1000;

    using ParameterTypeSet = EffectStepC::ParameterTypeSet;

    // A reset effect holding step 1, whose pattern has the fade shape.
    EffectC();
    ~EffectC() override;

    // ---- settings ---------------------------------------------------------------
    // Clears the steps and the channel list; every setting to its default,
    // empty label. Reports.
    void Reset();
    void SetGrouping(std::int32_t channels);
    // A grouping of 1 becomes 0 first (reported).
    void SetTrail(std::int32_t percent);
    void SetBounce(bool on);
    void SetBuild(bool on);
    void SetNegative(bool on);
    void SetAlternate(bool on);
    void SetReverse(bool on);
    void SetRandomGroup(bool on);
    void SetCycles(std::int32_t cycles);
    // 0 or less becomes -1; a duration above 0 sets the cycles to -1.
    void SetDuration(std::int32_t ms);
    void SetEntryMode(std::int32_t mode);
    void SetExitMode(std::int32_t mode);
    void SetEntryCascade(bool on);
    void SetExitCascade(bool on);
    void SetEntryTime(std::int32_t ms);
    void SetExitTime(std::int32_t ms);
    // (a, b) both 0 or less toggles between off and 50 .. 150; a of 0 or less
    // or a equal to b turns it off; otherwise the larger is the high bound,
    // the smaller the low one. A set high bound without a low one gets 100.
    void SetRandomRate(double a, double b);
    // Whether the effect's time is a total over all its steps (see
    // SetEffectTime). A run-time edit setting: it is not archived.
    void SetTotalTimeFlag(bool on);

    // ---- type and templates ---------------------------------------------------------
    // 5 step-based; 1 without a first step; 4 absolute pattern; 3 when the
    // first step drives hue (7); 2 when it drives pan (2); else 1.
    std::int32_t GetType() const;
    // Resets, then builds an effect of the type (see the .cpp).
    void SetType(std::int32_t type);
    // Resets and builds template index (0 .. 15); false (the effect left
    // reset) for any other index.
    bool ApplyTemplate(std::int32_t index);

    // ---- steps ------------------------------------------------------------------------
    // The step at number; with insert the list opens the place and creates
    // it, else it is found or (with create) created. A created step is
    // cleared of channels and, as the first step of a step-based effect,
    // made a step-based step. Null outside 1 .. 999.
    EffectStepC* FindOrCreateStep(double number, bool create, bool insert);
    // Finds or creates the step, adds the type, sets the step time to the
    // pattern's total time / 100, then the pattern's shape (reversed when
    // asked).
    void AddStepParameter(double stepNumber, std::int32_t parameterType, std::int32_t shape, bool reverse);
    // The shape of an existing step's pattern (reversed when asked).
    void SetStepShape(double stepNumber, std::int32_t shape, bool reverse);
    // Replaces a step's parameter types by the types of the categories (2
    // focus: pan, tilt; 3 colour: the mixing colours, hue, saturation) or,
    // without categories, by the given types; a set of just 0 clears them.
    // The step missing, the first step is used. A relative pattern of a
    // pattern effect is given the circle (pan with tilt, hue with
    // saturation) or the fade. Reports.
    void SetStepParameters(double stepNumber, const ParameterTypeSet* types, const ParameterTypeSet* categories);
    // A point's value from a level: a plain level (divided by the step's
    // size when relative) goes to the point at the whole part of the number;
    // a palette or preset reference of an absolute pattern becomes the
    // point's source. Nothing for a step that does not exist. Reports.
    void SetPointLevel(double stepNumber, double pointNumber, const LevelDataC& level);

    // ---- timing -------------------------------------------------------------------------
    // Every step's pattern total time and step time times 100 / percent.
    // Nothing for a rate of 0 or less.
    void SetRate(std::int32_t percent);
    // Pattern effects: every pattern's total time becomes ms. Step-based
    // effects: every step scaled so that the step cycle becomes ms.
    void SetCycleTime(std::int32_t ms);
    // The sum of the step times from the first to the last step.
    std::int32_t GetStepCycleTime() const;
    // Total-time flag clear: every step's time becomes ms. Set: every step's
    // time (0 counting 5000) and its pattern's total time are scaled by ms /
    // GetStepCycleTime(); nothing when that cycle is not above 0. Reports.
    void SetEffectTime(std::int32_t ms);
    // The step times of the steps numbered from .. to (starting at the step
    // at from, which must exist); 0 when to < from.
    double SumStepTimes(double from, double to) const;

    // ---- pattern edits for every step -------------------------------------------------
    // StepListC::ScaleAxis (percent x 0.01, axis).
    void ScaleForm(std::int32_t percent, std::int32_t axis);
    // StepListC::Rotate (degrees - 180).
    void SetAxis(std::int32_t degrees);
    void SetPatternBounce(bool on);
    void SetPatternReverse(bool on);

    // ---- copying ------------------------------------------------------------------------
    // The label, the steps (own steps the source lacks are deleted; withLevels
    // copies the pattern points too) and every setting. Reports.
    void CopyFrom(const EffectC& source, bool withLevels);
    // Renumbers the steps 1, 2, 3 ... in their order.
    void RenumberSteps();

    // ---- channels -----------------------------------------------------------------------
    // Step-based effects: merges every step's channels into out.
    void CollectStepChannels(ChannelLevelListC& out) const;
    // Fills out with the (channel, parameter type) entries the effect drives
    // on the channels (every step's channels for a step-based effect): the
    // step's types that the test accepts; for an absolute pattern the
    // parameters of the objects its points refer to (through source); else
    // the filter's accepted types, or intensity without a filter. A null
    // test accepts every type; a null source resolves nothing.
    void BuildAffectedParameters(ChannelLevelListC& out, const ChannelLevelListC* channels,
                                 const EffectLevelSourceC* source, const EffectCapabilityTestC* test,
                                 const ParameterTypeSet* filter) const;

    // ---- archive ------------------------------------------------------------------------
    // One object of version 0 (see the .cpp). Loading resets the effect
    // first; a damaged archive loads what is sound.
    void Serialize(TambFile& archive);

    // ---- getters ------------------------------------------------------------------------
    std::int32_t GetGrouping() const { return m_grouping; }
    std::int32_t GetTrail() const { return m_trail; }
    bool IsStepBased() const { return m_stepBased; }
    bool IsBounce() const { return m_bounce; }
    bool IsBuild() const { return m_build; }
    bool IsNegative() const { return m_negative; }
    bool IsAlternate() const { return m_alternate; }
    bool IsReverse() const { return m_reverse; }
    bool IsRandomGroup() const { return m_randomGroup; }
    bool IsTotalTime() const { return m_totalTime; }
    double GetRandomRateHigh() const { return m_randomRateHigh; }
    double GetRandomRateLow() const { return m_randomRateLow; }
    std::int32_t GetCycles() const { return m_cycles; }
    std::int32_t GetDuration() const { return m_duration; }
    std::int32_t GetExitMode() const { return m_exitMode; }
    std::int32_t GetEntryMode() const { return m_entryMode; }
    bool IsEntryCascade() const { return m_entryCascade; }
    bool IsExitCascade() const { return m_exitCascade; }
    std::int32_t GetEntryTime() const { return m_entryTime; }
    std::int32_t GetExitTime() const { return m_exitTime; }
    EffectStepListC& Steps() { return m_steps; }
    const EffectStepListC& Steps() const { return m_steps; }
    ChannelLevelListC& Levels() { return m_levels; }
    const ChannelLevelListC& Levels() const { return m_levels; }

private:
    // Scales every step's pattern total time (5000 when 0) and step time by
    // the factor.
    void ScaleSteps(double factor);
    void SetDefaults();

    std::int32_t m_grouping;
    std::int32_t m_trail;
    bool m_stepBased;
    bool m_bounce;
    bool m_build;
    bool m_negative;
    bool m_alternate;
    bool m_reverse;
    bool m_randomGroup;
    bool m_totalTime;
    double m_randomRateHigh;
    double m_randomRateLow;
    EffectStepListC m_steps;
    std::int32_t m_cycles;
    std::int32_t m_duration;
    std::int32_t m_exitMode;
    std::int32_t m_entryMode;
    bool m_entryCascade;
    bool m_exitCascade;
    std::int32_t m_entryTime;
    std::int32_t m_exitTime;
    ChannelLevelListC m_levels;
};
