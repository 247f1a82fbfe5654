/*
 * Holds one step of an effect: its size, step time, parameter types, pattern and channels. The on
 * and off calls edit pattern points 1 and 2 through SetPointLevel and SetPointTime, which ask the
 * pattern to create a missing point. Levels pass through PatternValue, so in a relative pattern
 * the size must be set before the levels. The setters for size, times, levels and types finish by
 * notifying the owner.
 */
#include "ShowDataObjects/Objects/EffectStepC.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/LevelKinds.h"

namespace {
constexpr std::uint32_t STORED_TYPE_BYTES = 8;
} // namespace

EffectStepC::EffectStepC()
    : m_channels(LEVEL_KIND_SINGLE, LEVEL_INDEX_ARRAY)
    , m_size(DEFAULT_SIZE)
    , m_stepTime(0)
{
    m_channels.SetOwner(this, false);
    m_pattern.SetOwner(this, false);
}

EffectStepC::~EffectStepC() = default;

void EffectStepC::SetLabel(const char* text)
{
    m_pattern.SetLabel(text);
    ShowObjectC::SetLabel(text);
}

void EffectStepC::Reset()
{
    m_parameterTypes.clear();
    m_size = DEFAULT_SIZE;
    m_stepTime = 0;
    SetLabel("");
    m_pattern.ClearPoints();
    m_channels.Clear();
    NotifyOwner();
}

// The pattern is made absolute before the levels are set; were it still relative, PatternValue
// would divide the 100 by the step's size.
void EffectStepC::InitStepBased()
{
    SetSize(STEP_BASED_SIZE);
    m_pattern.SetRelative(false);
    m_pattern.ClearPoints();
    m_pattern.SetDimensionCount(1);
    for (double number : {1.0, 2.0}) {
        if (StepPointC* point = m_pattern.FindOrCreate(number, true, false)) {
            point->SetInTime(StepPointC::DEFAULT_IN_TIME);
            point->SetDwellTime(0.0);
        }
        m_pattern.TotalTime();
    }
    SetStepTime(STEP_BASED_TIME);
    SetOnLevel(100.0);
    SetOffLevel(0.0);
}

void EffectStepC::SetSize(double percent)
{
    // A negative size is ignored without notifying the owner; 0 is accepted. Points already stored
    // are not rescaled: in a relative pattern, level 50 set at size 25 is held as 2 and stands for
    // 80 once the size is 40.
    if (percent < 0.0)
        return;
    m_size = percent;
    NotifyOwner();
}

void EffectStepC::SetStepTime(std::int32_t ms)
{
    m_stepTime = ms;
    NotifyOwner();
}

// Undoes in advance the multiplication by size that a relative node applies to its pattern's
// value: level 50 at size 25 is stored as 2, and 25 * 2 gives 50 again. An absolute pattern takes
// the level unchanged.
double EffectStepC::PatternValue(double level) const
{
    // A step of size 0 shows nothing whatever its pattern holds; dividing by
    // it would only store an infinity.
    if (m_pattern.IsRelative() && m_size != 0.0)
        return level / m_size;
    return level;
}

void EffectStepC::SetPointLevel(double pointNumber, double level)
{
    StepPointC* point = m_pattern.FindOrCreate(pointNumber, true, false);
    if (point != nullptr) {
        point->SetCoordinate(0, PatternValue(level));
        point->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
    }
    // The owner is notified even when no point could be had.
    NotifyOwner();
}

void EffectStepC::SetOnLevel(double level)
{
    SetPointLevel(1.0, level);
}

void EffectStepC::SetOffLevel(double level)
{
    SetPointLevel(2.0, level);
}

void EffectStepC::SetPointTime(double pointNumber, std::int32_t ms, bool dwell)
{
    StepPointC* point = m_pattern.FindOrCreate(pointNumber, true, false);
    if (point != nullptr) {
        if (dwell)
            point->SetDwellTime(ms);
        else
            point->SetInTime(ms);
    }
    m_pattern.TotalTime();
    NotifyOwner();
}

void EffectStepC::SetOnTime(std::int32_t ms)
{
    SetPointTime(1.0, ms, false);
}

void EffectStepC::SetOnDwell(std::int32_t ms)
{
    SetPointTime(1.0, ms, true);
}

void EffectStepC::SetOffTime(std::int32_t ms)
{
    SetPointTime(2.0, ms, false);
}

void EffectStepC::SetPointDwell(double pointNumber, std::int32_t ms)
{
    SetPointTime(pointNumber, ms, true);
}

void EffectStepC::CopyFrom(const EffectStepC& source, bool withPoints)
{
    // Copying a step onto itself skips the members that would be assigned from themselves, but
    // still notifies the owner.
    if (&source != this)
        m_parameterTypes = source.m_parameterTypes;
    m_stepTime = source.m_stepTime;
    m_size = source.m_size;
    if (&source != this) {
        // The base call sets only the step's own label; this class's SetLabel would also write to
        // the pattern, which is copied on the next line.
        ShowObjectC::SetLabel(source.GetLabel());
        m_pattern.CopyFrom(source.m_pattern, withPoints);
        m_channels.AssignFrom(source.m_channels);
    }
    NotifyOwner();
}

void EffectStepC::AddParameterType(std::int32_t type)
{
    m_parameterTypes.insert(type);
    NotifyOwner();
}

void EffectStepC::SetParameterTypes(const ParameterTypeSet& types)
{
    m_parameterTypes = types;
    NotifyOwner();
}

void EffectStepC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "EffectStepC");
    if (!scope.Began())
        return;
    const bool storing = archive.IsStoring();
    ShowObjectC::Serialize(archive);
    std::int32_t stepTime = m_stepTime;
    archive.SerializeDouble(m_size).SerializeInt(stepTime);
    m_stepTime = stepTime;

    std::int32_t count = static_cast<std::int32_t>(m_parameterTypes.size());
    archive.SerializeInt(count);
    if (storing) {
        // The cast keeps the bits, so a type of -1 is stored as 4294967295 and becomes -1 again on
        // loading.
        for (std::int32_t type : m_parameterTypes)
            archive.StoreUInt(static_cast<std::uint32_t>(type));
    } else {
        // Loaded types replace the old ones, and a rejected count leaves the set empty. It also
        // ends the load before the pattern and channels are read.
        m_parameterTypes.clear();
        if (!ArchiveCountFits(archive, count, STORED_TYPE_BYTES, "EffectStepC: parameter type count beyond the data"))
            return;
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint32_t type = 0;
            // A read that does not move the position marks the end of the data; without this check
            // the zero left in type would be inserted as if it had been stored.
            const std::uint32_t before = archive.GetPosition();
            archive.SerializeUInt(type);
            if (archive.GetPosition() == before)
                break; // the data ended
            m_parameterTypes.insert(static_cast<std::int32_t>(type));
        }
    }
    m_pattern.Serialize(archive);
    m_channels.Serialize(archive);
    // Must follow the pattern's own load so that the step's label wins; a step without a label
    // leaves the pattern's alone.
    if (!storing && HasLabel())
        m_pattern.SetLabel(GetLabel());
}
