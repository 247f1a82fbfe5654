/*
 * Holds an effect as a numbered list of steps, each with a pattern, parameter types, times and
 * channels, plus settings for the whole effect. The simple setters store a value and report to the
 * owner; a few adjust a second setting too. SetType and ApplyTemplate start from Reset, which
 * leaves no steps, and then build step 1 anew. Timing and pattern edits change the existing steps
 * in place. CopyFrom and Serialize cover steps and settings together, and BuildAffectedParameters
 * works out which channel parameters the steps touch.
 */
#include "ShowDataObjects/Objects/EffectC.h"

#include <cmath>
#include <vector>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/EffectCapabilityTestC.h"
#include "ShowDataObjects/Objects/EffectLevelSourceC.h"
#include "Text/TextCatalogueC.h"

namespace {

constexpr int EFFECT_TEXT_CATEGORY = 10;
constexpr int LABEL_CAPACITY = 64;

// Parameter types the effects name.
constexpr std::int32_t PARAM_INTENSITY = 1;
constexpr std::int32_t PARAM_PAN = 2;
constexpr std::int32_t PARAM_TILT = 3;
constexpr std::int32_t PARAM_HUE = 7;
constexpr std::int32_t PARAM_SATURATION = 8;
constexpr std::int32_t PARAM_MIX_1 = 9;
constexpr std::int32_t PARAM_MIX_2 = 10;
constexpr std::int32_t PARAM_MIX_3 = 11;

constexpr std::int32_t CATEGORY_FOCUS = 2;
constexpr std::int32_t CATEGORY_COLOUR = 3;

enum class TemplateExtra { NONE, TRIANGLE, SPIRAL_SHIFT, COLOUR_SHIFTS };

// One built-in effect. Only the first typeCount entries of types count; the rest are zero-filled
// by the initialiser and must not be read as parameter types.
struct EffectTemplate {
    int nameText;
    std::int32_t types[3];
    int typeCount;
    std::int32_t shape;
    bool reversed;
    TemplateExtra extra;
};

// The built-in effects, by template index.
constexpr EffectTemplate TEMPLATES[EffectC::TEMPLATE_COUNT] = {
    {77, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_CIRCLE, false, TemplateExtra::NONE},         // Circle
    {78, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_SQUARE, false, TemplateExtra::NONE},         // Square
    {79, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_FIGURE_EIGHT, false, TemplateExtra::NONE},   // Figure 8
    {80, {PARAM_TILT}, 1, StepListC::SHAPE_ON_DWELL_OFF, false, TemplateExtra::NONE},              // Can Can
    {81, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_CIRCLE, false, TemplateExtra::TRIANGLE},     // Triangle
    {82, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_SPIRAL, false, TemplateExtra::SPIRAL_SHIFT}, // Spiral
    {83, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_SQUARE, true, TemplateExtra::NONE},          // Reverse Sqr
    {84, {PARAM_PAN, PARAM_TILT}, 2, StepListC::SHAPE_CIRCLE, true, TemplateExtra::NONE},          // Reverse Circle
    {85, {PARAM_PAN}, 1, StepListC::SHAPE_SAW_TOOTH, false, TemplateExtra::NONE},                  // Ballyhoo
    {86, {PARAM_MIX_1, PARAM_MIX_2, PARAM_MIX_3}, 3, StepListC::SHAPE_FADE, false, TemplateExtra::COLOUR_SHIFTS},
    {87, {PARAM_MIX_1, PARAM_MIX_2, PARAM_MIX_3}, 3, StepListC::SHAPE_SAW_TOOTH, false, TemplateExtra::COLOUR_SHIFTS},
    {88, {PARAM_MIX_1, PARAM_MIX_2, PARAM_MIX_3}, 3, StepListC::SHAPE_MARK_ON, false, TemplateExtra::COLOUR_SHIFTS},
    {89, {PARAM_MIX_1, PARAM_MIX_2, PARAM_MIX_3}, 3, StepListC::SHAPE_STEP, false, TemplateExtra::COLOUR_SHIFTS},
    {90, {PARAM_HUE, PARAM_SATURATION}, 2, StepListC::SHAPE_CIRCLE, false, TemplateExtra::NONE}, // Hue-Sat Fade
    {91, {PARAM_INTENSITY}, 1, StepListC::SHAPE_RAMP, false, TemplateExtra::NONE},               // Ramp
    {92, {PARAM_INTENSITY}, 1, StepListC::SHAPE_RAMP, true, TemplateExtra::NONE},                // Inverted Ramp
};

} // namespace

EffectC::EffectC() : m_steps(), m_levels(LEVEL_KIND_NONE, LEVEL_INDEX_ARRAY)
{
    // Must run before FindOrCreateStep below, which reads m_stepBased to decide how a new step is
    // set up.
    SetDefaults();
    m_steps.SetOwner(this, false);
    m_levels.SetOwner(this, false);
    if (EffectStepC* step = FindOrCreateStep(1.0, true, false))
        step->Pattern().SetShape(StepListC::SHAPE_FADE);
}

EffectC::~EffectC() = default;

// ---- settings -----------------------------------------------------------------

void EffectC::SetDefaults()
{
    m_grouping = 0;
    m_trail = 0;
    m_stepBased = false;
    m_bounce = false;
    m_build = false;
    m_negative = false;
    m_alternate = false;
    m_reverse = false;
    m_randomGroup = false;
    m_totalTime = false;
    m_randomRateHigh = RANDOM_RATE_OFF;
    m_randomRateLow = RANDOM_RATE_OFF;
    m_cycles = 0;
    // -1 means no duration; SetDuration stores the same value for a time of 0 or less.
    m_duration = -1;
    m_exitMode = 1;
    m_entryMode = 1;
    m_entryCascade = false;
    m_exitCascade = false;
    m_entryTime = DEFAULT_FADE_TIME;
    m_exitTime = DEFAULT_FADE_TIME;
}

// Empties the steps and levels, restores the default settings and clears the label. No step is
// created here, so a caller that needs one must add it, as SetType and ApplyTemplate do.
void EffectC::Reset()
{
    m_steps.Clear();
    m_levels.Clear();
    SetDefaults();
    ShowObjectC::SetLabel("");
    NotifyOwner();
}

void EffectC::SetGrouping(std::int32_t channels)
{
    m_grouping = channels;
    NotifyOwner();
}

void EffectC::SetTrail(std::int32_t percent)
{
    // A grouping of exactly 1 gives way to the trail: with grouping 1, SetTrail(50) leaves
    // grouping 0 and trail 50 and reports twice. Other groupings stay.
    if (m_grouping == 1) {
        m_grouping = 0;
        NotifyOwner();
    }
    m_trail = percent;
    NotifyOwner();
}

void EffectC::SetBounce(bool on)
{
    m_bounce = on;
    NotifyOwner();
}

void EffectC::SetBuild(bool on)
{
    m_build = on;
    NotifyOwner();
}

void EffectC::SetNegative(bool on)
{
    m_negative = on;
    NotifyOwner();
}

void EffectC::SetAlternate(bool on)
{
    m_alternate = on;
    NotifyOwner();
}

void EffectC::SetReverse(bool on)
{
    m_reverse = on;
    NotifyOwner();
}

void EffectC::SetRandomGroup(bool on)
{
    m_randomGroup = on;
    NotifyOwner();
}

void EffectC::SetTotalTimeFlag(bool on)
{
    m_totalTime = on;
    NotifyOwner();
}

void EffectC::SetCycles(std::int32_t cycles)
{
    m_cycles = cycles;
    NotifyOwner();
}

void EffectC::SetDuration(std::int32_t ms)
{
    // A time of 0 or less turns the duration off and leaves the cycles alone. A positive one
    // replaces the cycle count: after SetDuration(5000) the cycles are -1, and a later
    // SetDuration(0) does not bring the old count back.
    if (ms <= 0) {
        m_duration = -1;
    } else {
        m_duration = ms;
        m_cycles = -1;
    }
    NotifyOwner();
}

void EffectC::SetEntryMode(std::int32_t mode)
{
    m_entryMode = mode;
    NotifyOwner();
}

void EffectC::SetExitMode(std::int32_t mode)
{
    m_exitMode = mode;
    NotifyOwner();
}

void EffectC::SetEntryCascade(bool on)
{
    m_entryCascade = on;
    NotifyOwner();
}

void EffectC::SetExitCascade(bool on)
{
    m_exitCascade = on;
    NotifyOwner();
}

void EffectC::SetEntryTime(std::int32_t ms)
{
    m_entryTime = ms;
    NotifyOwner();
}

void EffectC::SetExitTime(std::int32_t ms)
{
    m_exitTime = ms;
    NotifyOwner();
}

void EffectC::SetRandomRate(double a, double b)
{
    // Two arguments at or below 0 act as a switch: off becomes 50..150, and a set range becomes
    // off.
    if (a <= 0.0 && b <= 0.0) {
        if (m_randomRateLow != RANDOM_RATE_OFF) {
            m_randomRateLow = RANDOM_RATE_OFF;
            m_randomRateHigh = RANDOM_RATE_OFF;
        } else {
            m_randomRateLow = 50.0;
            m_randomRateHigh = 150.0;
        }
    } else if (a <= 0.0 || a == b) {
        m_randomRateLow = RANDOM_RATE_OFF;
        m_randomRateHigh = RANDOM_RATE_OFF;
    } else {
        m_randomRateHigh = a > b ? a : b;
        m_randomRateLow = a > b ? b : a;
    }
    // A negative second argument means that only the high end was given: (150, -1) is first stored
    // as -1..150 and becomes 100..150 here.
    if (m_randomRateHigh >= 0.0 && m_randomRateLow < 0.0)
        m_randomRateLow = 100.0;
    NotifyOwner();
}

// ---- type and templates -------------------------------------------------------------

std::int32_t EffectC::GetType() const
{
    // The type is worked out on each call; only the step-based case has its own flag. The rest
    // follows from the first step, in this order: an absolute pattern, then hue, then pan. A
    // relative step with both hue and pan thus counts as colour, and one with only the mix types
    // as linear.
    if (m_stepBased)
        return TYPE_STEP_BASED;
    const EffectStepC* first = m_steps.First();
    if (first == nullptr)
        return TYPE_LINEAR;
    if (!first->Pattern().IsRelative())
        return TYPE_ABSOLUTE;
    if (first->HasParameterType(PARAM_HUE))
        return TYPE_COLOR;
    if (first->HasParameterType(PARAM_PAN))
        return TYPE_FOCUS;
    return TYPE_LINEAR;
}

void EffectC::SetType(std::int32_t type)
{
    // Each type starts from an empty effect. The templates used for focus and colour carry pan and
    // hue, which is what GetType looks for, so the type reads back as it was set.
    Reset();
    switch (type) {
    case TYPE_FOCUS:
        ApplyTemplate(TEMPLATE_CIRCLE);
        break;
    case TYPE_COLOR:
        ApplyTemplate(TEMPLATE_HUE_SAT_FADE);
        break;
    case TYPE_ABSOLUTE:
        Reset();
        if (EffectStepC* step = FindOrCreateStep(1.0, true, false)) {
            step->Pattern().SetRelative(false);
            step->Pattern().ClearPoints();
            step->Pattern().FindOrCreate(1.0, true, false);
        }
        SetEntryTime(0);
        NotifyOwner();
        break;
    case TYPE_STEP_BASED:
        // Set before the step is created, because FindOrCreateStep runs InitStepBased only when
        // this flag is on.
        m_stepBased = true;
        NotifyOwner();
        m_steps.Clear();
        FindOrCreateStep(1.0, true, false);
        SetTrail(100);
        SetEntryCascade(true);
        SetEntryTime(0);
        SetExitTime(0);
        SetExitCascade(false);
        NotifyOwner();
        break;
    default:
        // Any value without a case of its own, TYPE_LINEAR included, ends here with one fading
        // step.
        if (EffectStepC* step = FindOrCreateStep(1.0, true, false))
            step->Pattern().SetShape(StepListC::SHAPE_FADE);
        break;
    }
}

bool EffectC::ApplyTemplate(std::int32_t index)
{
    // Runs before the index is checked, so an index out of range returns false and leaves an
    // effect without steps.
    Reset();
    SetGrouping(0);
    if (index < 0 || index >= TEMPLATE_COUNT)
        return false;
    const EffectTemplate& t = TEMPLATES[index];
    char label[LABEL_CAPACITY];
    SetLabel(GetText8(EFFECT_TEXT_CATEGORY, t.nameText, label, LABEL_CAPACITY));
    // Creates step 1 with the first parameter type and the shape; the loop below starts at 1
    // because this type is already in.
    AddStepParameter(1.0, t.types[0], t.shape, t.reversed);
    EffectStepC* step = m_steps.FindOrCreate(1.0, false);
    if (!VEK_ASSERT(step != nullptr))
        return false;
    for (int i = 1; i < t.typeCount; ++i)
        step->AddParameterType(t.types[i]);
    StepListC& pattern = step->Pattern();
    switch (t.extra) {
    case TemplateExtra::TRIANGLE:
        pattern.ClearPoints();
        pattern.AddPoint(1.0, -1.0, -1.0);
        pattern.AddPoint(2.0, 0.0, 1.0);
        pattern.AddPoint(3.0, 1.0, -1.0);
        // Repeats the first corner so that the outline closes.
        pattern.AddPoint(4.0, -1.0, -1.0);
        pattern.SetCycleTime(StepListC::DEFAULT_TOTAL_TIME);
        break;
    case TemplateExtra::SPIRAL_SHIFT:
        pattern.CopyShifted(1, 0.03);
        break;
    case TemplateExtra::COLOUR_SHIFTS:
        // About one and two thirds: one shift for each of the two mix types after the first.
        pattern.CopyShifted(1, 0.33);
        pattern.CopyShifted(2, 0.67);
        break;
    case TemplateExtra::NONE:
        break;
    }
    return true;
}

// ---- steps ----------------------------------------------------------------------------

EffectStepC* EffectC::FindOrCreateStep(double number, bool create, bool insert)
{
    // Insert wins over create: InsertAt is used whatever create says, and a step it returns counts
    // as new. Otherwise the list reports through created whether it made the step. The set-up
    // below runs only for new steps, so finding an existing one leaves its channels untouched.
    bool created = false;
    EffectStepC* step = nullptr;
    if (insert) {
        step = m_steps.InsertAt(number);
        created = step != nullptr;
    } else {
        step = m_steps.FindOrCreate(number, create, &created);
    }
    if (created) {
        if (m_stepBased && m_steps.First() == step)
            step->InitStepBased();
        step->Channels().Clear();
    }
    return step;
}

void EffectC::AddStepParameter(double stepNumber, std::int32_t parameterType, std::int32_t shape, bool reverse)
{
    EffectStepC* step = FindOrCreateStep(stepNumber, true, false);
    if (step == nullptr)
        return;
    step->AddParameterType(parameterType);
    // The step time is one hundredth of the pattern's total time, so 5000 gives 50. The total is
    // read before SetShape below changes the pattern, and a total of 0 counts as the default.
    const std::int32_t total = step->Pattern().GetTotalTime();
    step->SetStepTime((total != 0 ? total : StepListC::DEFAULT_TOTAL_TIME) / 100);
    NotifyOwner();
    step->Pattern().SetShape(shape);
    // Must follow SetShape, since it is the newly set shape that is to be reversed.
    if (reverse)
        step->Pattern().Reverse();
}

void EffectC::SetStepShape(double stepNumber, std::int32_t shape, bool reverse)
{
    EffectStepC* step = m_steps.FindOrCreate(stepNumber, false);
    if (step == nullptr)
        return;
    step->Pattern().SetShape(shape);
    if (reverse)
        step->Pattern().Reverse();
}

void EffectC::SetStepParameters(double stepNumber, const ParameterTypeSet* types, const ParameterTypeSet* categories)
{
    ParameterTypeSet chosen;
    // Non-empty categories win over types; the types are used only when categories is null or
    // empty.
    if (categories != nullptr && !categories->empty()) {
        if (categories->count(CATEGORY_FOCUS) != 0)
            chosen.insert({PARAM_PAN, PARAM_TILT});
        if (categories->count(CATEGORY_COLOUR) != 0)
            chosen.insert({PARAM_MIX_1, PARAM_MIX_2, PARAM_MIX_3, PARAM_HUE, PARAM_SATURATION});
    } else if (types != nullptr) {
        chosen = *types;
    } else {
        return;
    }
    // Nothing chosen leaves the step as it is, for example when the categories hold neither focus
    // nor colour. This is tested before the next check, which empties the set on purpose.
    if (chosen.empty())
        return;
    // The single type 0 stands for no parameters: it passes the check above and then clears the
    // step's types.
    if (chosen.size() == 1 && *chosen.begin() == 0)
        chosen.clear();

    EffectStepC* step = m_steps.FindOrCreate(stepNumber, false);
    if (step == nullptr)
        step = m_steps.First();
    if (step == nullptr)
        return;
    step->SetParameterTypes(chosen);
    // New types also reset the shape of a relative pattern: a full pan and tilt or hue and
    // saturation pair gets a circle, anything else a fade. Pan alone therefore gives a fade, and
    // the colour category, which adds both hue and saturation, a circle.
    if (!m_stepBased && step->Pattern().IsRelative()) {
        const bool pair = (chosen.count(PARAM_PAN) != 0 && chosen.count(PARAM_TILT) != 0) ||
                          (chosen.count(PARAM_HUE) != 0 && chosen.count(PARAM_SATURATION) != 0);
        step->Pattern().SetShape(pair ? StepListC::SHAPE_CIRCLE : StepListC::SHAPE_FADE);
    }
    NotifyOwner();
}

void EffectC::SetPointLevel(double stepNumber, double pointNumber, const LevelDataC& level)
{
    EffectStepC* step = m_steps.FindOrCreate(stepNumber, false);
    if (step == nullptr)
        return;
    StepListC& pattern = step->Pattern();
    StepPointC* point = pattern.FindOrCreate(pointNumber, true, false);
    if (point == nullptr)
        return;
    if (level.GetRefKind() == LevelDataC::REF_PLAIN) {
        double value = level.GetLevel();
        // A relative pattern holds its values as fractions of the step's size: level 25 at size 50
        // is stored as 0.5. A size of 0 cannot be divided by, so the level is then stored as it
        // is.
        if (pattern.IsRelative() && step->GetSize() != 0.0)
            value /= step->GetSize();
        // A plain value belongs to the whole-numbered point: for point 2.5 it is stored in point
        // 2.
        if (StepPointC* whole = pattern.FindOrCreate(std::trunc(pointNumber), true, false)) {
            whole->SetCoordinate(0, value);
            whole->SetOnKind(StepPointC::VALUE_KIND_PLAIN);
        }
    } else if (!pattern.IsRelative()) {
        point->SetOnKind(level.GetRefKind());
        point->SetSource(level.GetSource());
    }
    NotifyOwner();
}

// ---- timing ---------------------------------------------------------------------------

void EffectC::ScaleSteps(double factor)
{
    // Multiplies each step's pattern time and step time by factor, cutting off fractions. A
    // pattern time of 0 counts as the default, but a step time of 0 stays 0.
    for (const auto& entry : m_steps.Objects()) {
        auto* step = static_cast<EffectStepC*>(entry.second);
        const std::int32_t total = step->Pattern().GetTotalTime();
        const double base = total != 0 ? total : StepListC::DEFAULT_TOTAL_TIME;
        step->Pattern().SetTotalTime(TruncateToInt32(base * factor));
        step->SetStepTime(TruncateToInt32(factor * step->GetStepTime()));
    }
}

void EffectC::SetRate(std::int32_t percent)
{
    // A rate of 0 would stretch every time without end.
    if (!VEK_ASSERT_TEXT(percent > 0, "EffectC::SetRate: rate not above 0"))
        return;
    // Rate and time are inverse: 200 percent gives factor 0.5 and halves the times, 50 percent
    // doubles them.
    ScaleSteps(100.0 / percent);
}

void EffectC::SetCycleTime(std::int32_t ms)
{
    if (!m_stepBased) {
        for (const auto& entry : m_steps.Objects())
            static_cast<EffectStepC*>(entry.second)->Pattern().SetTotalTime(ms);
        return;
    }
    // In a step-based effect the cycle is the sum of the step times, so all steps are scaled to
    // fit: a cycle of 4000 set to 2000 halves each time. A sum of 0 gives no usable factor and
    // changes nothing.
    const std::int32_t cycle = GetStepCycleTime();
    if (cycle <= 0)
        return;
    ScaleSteps(static_cast<double>(ms) / cycle);
}

void EffectC::SetEffectTime(std::int32_t ms)
{
    // Without the total-time flag, ms is the time of each step; with it, ms is the time for all
    // steps together and is shared out in proportion.
    if (!m_totalTime) {
        for (const auto& entry : m_steps.Objects())
            static_cast<EffectStepC*>(entry.second)->SetStepTime(ms);
        NotifyOwner();
        return;
    }
    const std::int32_t total = GetStepCycleTime();
    if (total <= 0)
        return;
    // Steps of 1000 and 3000 set to 2000 give factor 0.5, so 500 and 1500.
    const double factor = static_cast<double>(ms) / total;
    for (const auto& entry : m_steps.Objects()) {
        auto* step = static_cast<EffectStepC*>(entry.second);
        const std::int32_t own = step->GetStepTime();
        const std::int32_t pattern = step->Pattern().GetTotalTime();
        // Here a step time of 0 does count as the default, unlike in ScaleSteps.
        step->SetStepTime(TruncateToInt32(factor * (own != 0 ? own : StepListC::DEFAULT_TOTAL_TIME)));
        step->Pattern().SetTotalTime(
            TruncateToInt32(factor * (pattern != 0 ? pattern : StepListC::DEFAULT_TOTAL_TIME)));
    }
    NotifyOwner();
}

std::int32_t EffectC::GetStepCycleTime() const
{
    return TruncateToInt32(SumStepTimes(m_steps.FirstNumber(), m_steps.LastNumber()));
}

// Adds the step times from one number to another, both included. The start must be the number of
// an existing step, since it is looked up exactly: with steps 1, 2 and 3, a start of 1.5 gives 0.
// An empty list gives 0 too. The sum is a double, so adding long times cannot overflow an integer.
double EffectC::SumStepTimes(double from, double to) const
{
    if (to < from)
        return 0.0;
    double sum = 0.0;
    const auto& steps = m_steps.Objects();
    for (auto it = steps.find(from); it != steps.end() && it->first <= to; ++it)
        sum += static_cast<const EffectStepC*>(it->second)->GetStepTime();
    return sum;
}

// ---- pattern edits --------------------------------------------------------------------

void EffectC::ScaleForm(std::int32_t percent, std::int32_t axis)
{
    for (const auto& entry : m_steps.Objects())
        static_cast<EffectStepC*>(entry.second)->Pattern().ScaleAxis(percent * 0.01, axis);
}

void EffectC::SetAxis(std::int32_t degrees)
{
    // The angle is measured from 180, which means no turn: 270 rotates by 90 and 90 by -90.
    for (const auto& entry : m_steps.Objects())
        static_cast<EffectStepC*>(entry.second)->Pattern().Rotate(static_cast<double>(degrees) - 180.0);
}

void EffectC::SetPatternBounce(bool on)
{
    // Sets the flag in each step's pattern; the effect's own m_bounce, set by SetBounce, is
    // separate.
    for (const auto& entry : m_steps.Objects())
        static_cast<EffectStepC*>(entry.second)->Pattern().SetBounce(on);
}

void EffectC::SetPatternReverse(bool on)
{
    for (const auto& entry : m_steps.Objects())
        static_cast<EffectStepC*>(entry.second)->Pattern().SetReverse(on);
}

// ---- copying --------------------------------------------------------------------------

void EffectC::CopyFrom(const EffectC& source, bool withLevels)
{
    if (&source == this)
        return;
    ShowObjectC::SetLabel(source.GetLabel());

    // Steps are matched by number, so deleting must not renumber the rest.
    const bool autoFill = m_steps.IsAutoFill();
    m_steps.SetAutoFill(false);
    std::vector<double> missing;
    for (const auto& entry : m_steps.Objects())
        if (source.m_steps.Objects().count(entry.first) == 0)
            missing.push_back(entry.first);
    for (double number : missing)
        m_steps.DeleteRange(number, -1.0);
    for (const auto& entry : source.m_steps.Objects()) {
        // Goes to the list directly rather than through FindOrCreateStep, so no step-based set-up
        // runs; the source step supplies the contents.
        if (EffectStepC* step = m_steps.FindOrCreate(entry.first, true, nullptr, true))
            step->CopyFrom(static_cast<const EffectStepC&>(*entry.second), withLevels);
    }
    m_steps.SetAutoFill(autoFill);

    // Copied field by field, not through the setters, whose side effects would spoil the copy:
    // SetTrail would drop a grouping of 1, and SetDuration with a positive time would set the
    // cycles to -1.
    m_stepBased = source.m_stepBased;
    m_bounce = source.m_bounce;
    m_build = source.m_build;
    m_negative = source.m_negative;
    m_alternate = source.m_alternate;
    m_reverse = source.m_reverse;
    m_randomGroup = source.m_randomGroup;
    m_totalTime = source.m_totalTime;
    m_randomRateHigh = source.m_randomRateHigh;
    m_randomRateLow = source.m_randomRateLow;
    m_grouping = source.m_grouping;
    m_trail = source.m_trail;
    m_entryMode = source.m_entryMode;
    m_entryTime = source.m_entryTime;
    m_exitMode = source.m_exitMode;
    m_exitTime = source.m_exitTime;
    m_cycles = source.m_cycles;
    m_duration = source.m_duration;
    m_entryCascade = source.m_entryCascade;
    m_exitCascade = source.m_exitCascade;
    NotifyOwner();
}

// Gives the steps the numbers 1, 2, 3 and so on in their present order: 1, 2.5 and 4 become 1, 2
// and 3. It reads from a full copy, because writing a new number may overwrite a step that has
// still to be moved.
void EffectC::RenumberSteps()
{
    EffectC copy;
    copy.CopyFrom(*this, true);
    const bool autoFill = m_steps.IsAutoFill();
    m_steps.SetAutoFill(false);
    double number = 1.0;
    for (const auto& entry : copy.m_steps.Objects()) {
        if (EffectStepC* step = m_steps.FindOrCreate(number, true, nullptr, true))
            step->CopyFrom(static_cast<const EffectStepC&>(*entry.second), true);
        number += 1.0;
    }
    // What is left beyond the new numbers goes.
    const double last = number - 1.0;
    std::vector<double> extra;
    // In the example the last new number is 3, so the old step 4 goes for being above it and 2.5
    // for not being whole.
    for (const auto& entry : m_steps.Objects())
        if (entry.first > last || entry.first != std::trunc(entry.first))
            extra.push_back(entry.first);
    for (double n : extra)
        m_steps.DeleteRange(n, -1.0);
    m_steps.SetAutoFill(autoFill);
}

// ---- channels -------------------------------------------------------------------------

void EffectC::CollectStepChannels(ChannelLevelListC& out) const
{
    if (!m_stepBased)
        return;
    for (const auto& entry : m_steps.Objects())
        out.AddFrom(static_cast<const EffectStepC*>(entry.second)->Channels());
}

// Fills out with channel and parameter pairs, going through each step and each channel. The first
// source that applies is used: the step's own types, then the levels its points refer to, then the
// filter, then intensity. out is emptied first, so channels must not be the same list.
void EffectC::BuildAffectedParameters(ChannelLevelListC& out, const ChannelLevelListC* channels,
                                      const EffectLevelSourceC* source, const EffectCapabilityTestC* test,
                                      const ParameterTypeSet* filter) const
{
    out.Clear();
    ChannelLevelListC merged(LEVEL_KIND_NONE, LEVEL_INDEX_MAP);
    // Step-based effects bring their own channels, so the caller's list is ignored.
    if (m_stepBased) {
        CollectStepChannels(merged);
        channels = &merged;
    }
    if (channels == nullptr)
        return;
    auto accepts = [test](int channel, std::int32_t type) { return test == nullptr || test->Accepts(channel, type); };

    for (const auto& entry : m_steps.Objects()) {
        const auto* step = static_cast<const EffectStepC*>(entry.second);
        const StepListC& pattern = step->Pattern();
        for (const ChannelLevelC* record = channels->FirstRecord(); record != nullptr; record = record->Next()) {
            const int channel = record->GetChannel();
            if (!step->GetParameterTypes().empty()) {
                for (std::int32_t type : step->GetParameterTypes())
                    if (accepts(channel, type))
                        out.FindEntry(channel, type, true);
                // Own types are final: even if the test refuses all of them, the channel gets no
                // fallback from this step.
                continue;
            }
            if (!pattern.IsRelative() && source != nullptr) {
                bool found = false;
                for (const auto& pointEntry : pattern.Points().Objects()) {
                    const auto* point = static_cast<const StepPointC*>(pointEntry.second);
                    const int kind = point->GetOnKind();
                    if (kind == StepPointC::VALUE_KIND_PLAIN || kind == StepPointC::VALUE_KIND_BASE)
                        continue;
                    const ChannelLevelListC* levels = source->FindSourceLevels(kind, point->GetSource());
                    const ChannelLevelC* sourceRecord = levels != nullptr ? levels->FindChannel(channel) : nullptr;
                    if (sourceRecord == nullptr)
                        continue;
                    for (const ParamLevelC* level = sourceRecord->FirstEntry(); level != nullptr;
                         level = level->Next()) {
                        out.FindEntry(channel, level->GetParamNumber(), true);
                        found = true;
                    }
                }
                // If no point led to an entry, the filter or intensity below still applies.
                if (found)
                    continue;
            }
            if (filter != nullptr) {
                for (std::int32_t type : *filter)
                    if (accepts(channel, type))
                        out.FindEntry(channel, type, true);
            } else {
                // Intensity is the last resort and is added without asking the test.
                out.FindEntry(channel, PARAM_INTENSITY, true);
            }
        }
    }
}

// ---- archive --------------------------------------------------------------------------

void EffectC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "EffectC");
    if (!scope.Began())
        return;
    // Loading starts from an empty effect with default settings, but only once the scope has
    // begun, so a failed start leaves the effect as it was.
    if (!archive.IsStoring())
        Reset();
    ShowObjectC::Serialize(archive);
    std::int32_t grouping = m_grouping;
    std::int32_t trail = m_trail;
    std::int32_t exitMode = m_exitMode;
    std::int32_t entryMode = m_entryMode;
    std::int32_t cycles = m_cycles;
    std::int32_t duration = m_duration;
    std::int32_t entryTime = m_entryTime;
    std::int32_t exitTime = m_exitTime;
    // The order of these calls is the archive layout and must stay the same for reading and
    // writing. Note that exit mode stands before entry mode, but entry time before exit time.
    archive.SerializeInt(grouping).SerializeInt(trail).SerializeBool(m_stepBased);
    archive.SerializeInt(exitMode).SerializeInt(entryMode).SerializeInt(cycles).SerializeInt(duration);
    archive.SerializeBool(m_bounce)
        .SerializeBool(m_randomGroup)
        .SerializeDouble(m_randomRateLow)
        .SerializeDouble(m_randomRateHigh);
    archive.SerializeBool(m_exitCascade)
        .SerializeBool(m_entryCascade)
        .SerializeBool(m_build)
        .SerializeBool(m_negative)
        .SerializeBool(m_alternate)
        .SerializeBool(m_reverse);
    archive.SerializeInt(entryTime).SerializeInt(exitTime);
    // When storing, this puts back the same values. When loading, the values go in directly,
    // without the setters' reports or side effects.
    m_grouping = grouping;
    m_trail = trail;
    m_exitMode = exitMode;
    m_entryMode = entryMode;
    m_cycles = cycles;
    m_duration = duration;
    m_entryTime = entryTime;
    m_exitTime = exitTime;
    m_steps.SerializeFull(archive);
    m_levels.Serialize(archive);
}
