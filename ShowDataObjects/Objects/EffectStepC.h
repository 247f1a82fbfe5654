#pragma once
// One step of an effect: the parameter types it drives, its channels (for a
// step-based effect with their on levels), a size that scales the pattern's
// values, a step time and its pattern (StepListC). The step owns its
// channels and its pattern and is their change owner; setting its label also
// labels the pattern. No lock: callers hold the context lock.

#include <cstdint>
#include <set>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ShowObjectC.h"
#include "ShowDataObjects/Objects/StepListC.h"

class TambFile;

class EffectStepC : public ShowObjectC {
public:
    static constexpr double DEFAULT_SIZE = 25.0;
    static constexpr double STEP_BASED_SIZE = 100.0;
    static constexpr std::int32_t STEP_BASED_TIME = 1000;

    using ParameterTypeSet = std::set<std::int32_t>;

    // No parameter types, no channels, size 25, step time 0, an empty
    // pattern.
    EffectStepC();
    ~EffectStepC() override;

    // Labels the step and its pattern; reports.
    void SetLabel(const char* text) override;

    // No parameter types, size 25, step time 0, empty label, no pattern
    // points, no channels. Reports.
    void Reset();
    // Makes the step one of a step-based effect: size 100, an absolute
    // pattern of one dimension with an on point and an off point (each in
    // time 1000, no dwell), step time 1000, on level 100, off level 0.
    void InitStepBased();

    // Ignored below 0; otherwise stored and reported (also when unchanged).
    void SetSize(double percent);
    // Stores and reports.
    void SetStepTime(std::int32_t ms);
    // The first coordinate of pattern point 1 (on) or 2 (off), made when
    // missing; divided by the size when the pattern is relative (a size of
    // 0 divides nothing). Value kind 0. Reports.
    void SetOnLevel(double level);
    void SetOffLevel(double level);
    // In time of point 1, dwell of point 1, in time of point 2 (made when
    // missing); the pattern's total time is recomputed. Reports.
    void SetOnTime(std::int32_t ms);
    void SetOnDwell(std::int32_t ms);
    void SetOffTime(std::int32_t ms);
    // The dwell of that point (made when missing), then as above.
    void SetPointDwell(double pointNumber, std::int32_t ms);

    // Parameter types (unless source is this step), step time, size, label,
    // the pattern (StepListC::CopyFrom with withPoints) and the channels.
    // Reports.
    void CopyFrom(const EffectStepC& source, bool withPoints);

    // One object of version 0: the show-object fields, size, step time, the
    // parameter type count and types, the pattern, the channels. A loaded
    // step labels its pattern with its own label when it has one.
    void Serialize(TambFile& archive);

    const ParameterTypeSet& GetParameterTypes() const { return m_parameterTypes; }
    bool HasParameterType(std::int32_t type) const { return m_parameterTypes.count(type) != 0; }
    // Each reports.
    void AddParameterType(std::int32_t type);
    void SetParameterTypes(const ParameterTypeSet& types);

    ChannelLevelListC& Channels() { return m_channels; }
    const ChannelLevelListC& Channels() const { return m_channels; }
    StepListC& Pattern() { return m_pattern; }
    const StepListC& Pattern() const { return m_pattern; }
    double GetSize() const { return m_size; }
    std::int32_t GetStepTime() const { return m_stepTime; }

private:
    // The pattern's value for a level: divided by the size when relative.
    double PatternValue(double level) const;
    void SetPointLevel(double pointNumber, double level);
    void SetPointTime(double pointNumber, std::int32_t ms, bool dwell);

    ParameterTypeSet m_parameterTypes;
    ChannelLevelListC m_channels;
    StepListC m_pattern;
    double m_size;
    std::int32_t m_stepTime;
};
