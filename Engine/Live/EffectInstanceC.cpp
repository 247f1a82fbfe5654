/*
 * Runs one effect on a set of channel parameters. Load takes two copies of the definition:
 * m_loaded stays as given, while m_running is reworked into timelines, with a step-based effect
 * first merged into a single pattern. Apply then spreads the running patterns over channels,
 * giving each driven parameter a playback value in m_values, and Advance moves those values on.
 * ExitValues starts their fade out and RemoveFinished drops the stopped ones. The values point
 * into the patterns of m_running, so whatever replaces that definition must call BindValues
 * afterwards, and changes to the set of values must invalidate the owner's drivers.
 */
#include "Engine/Live/EffectInstanceC.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Engine/Live/EffectPlayerC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Cues/TargetEffectC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

namespace {

// Source kinds of a point whose levels come from another show object.
constexpr int SOURCE_PALETTE = 3;
constexpr int SOURCE_PRESET = 4;

// The channel parameters of a list, in its order.
std::vector<std::pair<int, int>> EntriesOf(const ChannelLevelListC& list)
{
    std::vector<std::pair<int, int>> entries;
    for (const ParamLevelC* entry = list.FirstEntry(); entry != nullptr; entry = list.NextEntry(entry))
        entries.emplace_back(entry->GetChannel(), entry->GetParamNumber());
    return entries;
}

// Counts channel records, not parameters: a channel with both pan and tilt counts once.
// SpreadSteps uses this as the number of groups when the effect sets no grouping.
int ChannelCount(const ChannelLevelListC& list)
{
    int count = 0;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        ++count;
    return count;
}

// A run time in rate-scaled milliseconds, within what the value holds.
std::int32_t RunTime(double ms)
{
    // The limits are tested before the conversion because casting a double outside the integer
    // range is undefined. The negated comparison sends NaN to the upper limit too.
    if (!(ms < static_cast<double>(INT32_MAX)))
        return INT32_MAX;
    if (ms < static_cast<double>(EffectPlaybackC::UNLIMITED))
        return EffectPlaybackC::UNLIMITED;
    return static_cast<std::int32_t>(ms);
}

// Where a point's base comes from: its kind, its source and its first
// coordinate (those of the second point when one is given).
const StepPointC& BaseOf(const StepPointC& point, const StepPointC* second)
{
    return second != nullptr ? *second : point;
}

} // namespace

EffectInstanceC::EffectInstanceC(EffectPlayerC& owner)
    : m_owner(&owner)
    , m_running(std::make_unique<EffectC>())
    , m_attributes(std::make_unique<TargetEffectC>())
    , m_loaded(std::make_unique<EffectC>())
    , m_values(&owner.Factory())
{
    // These are the neutral values in the units of SetAttributes: 1.0 is what a setting of 100
    // gives, and an axis of 0.0 is what a setting of 180 gives.
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
        m_attributeValues[i].SetValue(i == AXIS ? 0.0 : 1.0);
}

EffectInstanceC::~EffectInstanceC() = default;

double EffectInstanceC::GetEffectNumber() const
{
    return m_running->GetNumber();
}

// Asks the definition as it was loaded, not the reworked running copy.
bool EffectInstanceC::HasEntryTime() const
{
    return m_loaded->GetEntryTime() > 0;
}

// A pattern without any time gets the default cycle, which keeps the lengths and the division in
// SpreadSteps away from zero.
double EffectInstanceC::CycleOf(const EffectStepC& step)
{
    const std::int32_t total = step.Pattern().GetTotalTime();
    return total != 0 ? static_cast<double>(total) : static_cast<double>(DEFAULT_CYCLE);
}

// ---- settings ---------------------------------------------------------------------------------

void EffectInstanceC::SetAttributes(const TargetEffectC& settings, int time)
{
    if (settings.GetStartCue() > 0.0)
        m_attributes->SetStartCue(settings.GetStartCue());
    // The order has to match the attribute indices, since the loop uses i both to read this array
    // and to pick the setter and the fading value.
    const int given[ATTRIBUTE_COUNT] = {settings.GetSize(), settings.GetRate(), settings.GetHorizontalForm(),
                                        settings.GetVerticalForm(), settings.GetAxis()};
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        const int setting = given[i];
        // An attribute that is not set keeps its earlier setting, and a fade already under way on
        // it goes on.
        if (setting == TargetEffectC::NOT_SET)
            continue;
        switch (i) {
        case SIZE:
            m_attributes->SetSize(setting);
            break;
        case RATE:
            m_attributes->SetRate(setting);
            break;
        case HORIZONTAL_FORM:
            m_attributes->SetHorizontalForm(setting);
            break;
        case VERTICAL_FORM:
            m_attributes->SetVerticalForm(setting);
            break;
        default:
            m_attributes->SetAxis(setting);
            break;
        }
        // Settings are percentages, apart from the axis, which is centred on 180: a size of 150
        // becomes 1.5, an axis of 270 becomes 90.0.
        const double target = i == AXIS ? setting - 180.0 : setting * 0.01;
        m_attributeValues[i].Start(target, std::max(time, 0), 0);
    }
}

// ---- loading a definition ---------------------------------------------------------------------

void EffectInstanceC::Load(const EffectC& definition, const ChannelLevelListC& channels)
{
    // If a step that is running has no counterpart of the same number in the new definition, all
    // values are dropped, not just those of that step. Otherwise the values survive the reload and
    // are bound to the new patterns at the end.
    for (const auto& item : m_running->Steps().Objects()) {
        if (definition.Steps().Objects().count(item.first) == 0) {
            m_values.Clear();
            m_owner->InvalidateDrivers();
            break;
        }
    }
    // The values point into the running definition's patterns: it is
    // replaced only once the new one is ready for them.
    auto loaded = std::make_unique<EffectC>();
    // Both copies are taken before any member is replaced, because the definition passed in may be
    // m_loaded itself.
    loaded->CopyFrom(definition, true);
    loaded->SetNumber(definition.GetNumber());
    auto running = std::make_unique<EffectC>();
    running->CopyFrom(definition, true);
    running->SetNumber(definition.GetNumber());
    // The old definition is held until the method returns, since the values keep pointing into its
    // patterns until BindValues has run.
    std::unique_ptr<EffectC> oldRunning = std::move(m_running);
    m_running = std::move(running);
    // Reloading from m_loaded leaves it in place, so the caller's reference stays valid.
    if (&definition != m_loaded.get())
        m_loaded = std::move(loaded);

    double mergedCycle = 0.0;
    if (m_running->IsStepBased()) {
        mergedCycle = PrepareMerged(channels);
    } else {
        // Values that survived need their base levels in the fresh points, which were copied from
        // the definition. The entries were just listed from m_values, so the lookup finds them.
        for (const auto& [channel, parameter] : EntriesOf(m_values)) {
            const ParamLevelC* entry = m_values.FindEntry(channel, parameter, false);
            for (const auto& item : m_running->Steps().Objects())
                CoverStep(*static_cast<EffectStepC*>(item.second), *entry);
        }
    }
    // Binding comes last because preparing may still add, reorder and retime the points.
    PrepareSteps(mergedCycle);
    BindValues();
}

void EffectInstanceC::PrepareSteps(double mergedCycle)
{
    const EffectStepC* first = m_running->Steps().First();
    if (first == nullptr)
        return;
    // The first step's pattern decides about bounce and reverse for all steps.
    const bool bounce = first->Pattern().IsBounce();
    const bool reverse = first->Pattern().IsReverse();
    const auto& steps = m_running->Steps().Objects();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        StepListC& pattern = static_cast<EffectStepC*>(it->second)->Pattern();
        // The return is appended before reversing, so the reversal covers the way back as well,
        // and before the total is read, so the cycle includes it.
        if (bounce)
            pattern.AppendReturn(false);
        if (reverse)
            pattern.Reverse();
        const std::int32_t total = pattern.GetTotalTime();
        double cycle = total != 0 ? total : DEFAULT_CYCLE;
        // A merged pattern runs on the sum of its step times, as worked out by PrepareMerged; when
        // that is 0 the pattern's own total, or the default, stands.
        if (it->second == first && mergedCycle > 0.0)
            cycle = mergedCycle;
        pattern.ConvertToTimeline(cycle);
    }
}

void EffectInstanceC::BindValues()
{
    m_values.ForEachSlot([this](const PlaybackStateListC::SlotC& slot) { slot.playback->BindPatterns(*m_running); });
}

// Finds the base level of one channel parameter for a point and stores it in the point's on levels
// or, when second is given, in its off levels with second as the source. Returns false when the
// source has no level for the parameter, or is of a kind not handled here; the caller then treats
// the point as not covering it. The flag decides whether a plain point's own coordinate is written
// too.
bool EffectInstanceC::WriteStepBase(StepPointC& point, const ParamLevelC& entry, bool flag, const StepPointC* second)
{
    const StepPointC& from = BaseOf(point, second);
    const int mode = from.GetOnKind();
    double base = 0.0;
    if (mode == StepPointC::VALUE_KIND_BASE) {
        base = m_owner->StageTwoLevel(entry.GetChannel(), entry.GetParamNumber());
    } else if (mode != StepPointC::VALUE_KIND_PLAIN) {
        const ChannelLevelListC* levels = nullptr;
        IShowDataC* show = m_owner->GetShowRoot();
        if (show != nullptr && mode == SOURCE_PALETTE) {
            if (PaletteC* palette = show->FindPalette(from.GetSource(), false))
                levels = &palette->GetLevels();
        } else if (show != nullptr && mode == SOURCE_PRESET) {
            // A preset is looked up by its number alone, a palette by its full identity.
            if (PresetC* preset = show->FindPreset(from.GetSource().number, false))
                levels = &preset->GetLevels();
        }
        const ChannelLevelC* record = levels != nullptr ? levels->FindChannel(entry.GetChannel()) : nullptr;
        const ParamLevelC* level = record != nullptr ? record->FindEntry(entry.GetParamNumber()) : nullptr;
        if (level == nullptr)
            return false;
        base = StepPointC::EntryLevel(*level);
    } else if (!flag) {
        // Without the flag a plain point counts as covering the parameter although nothing is
        // stored: its coordinates are already in the pattern.
        return true;
    } else {
        base = from.GetCoordinate(0);
    }
    // With second given, the level is read from second but still written to point, which is how an
    // off point's base ends up in the merged point.
    ChannelLevelListC* list = second != nullptr ? point.GetOffLevels(true) : point.GetOnLevels(true);
    if (ParamLevelC* written = list->FindEntry(entry.GetChannel(), entry.GetParamNumber(), true))
        written->SetKind5Level(base);
    return true;
}

bool EffectInstanceC::CoverStep(EffectStepC& step, const ParamLevelC& entry)
{
    bool covered = false;
    // The call stands before the ||, so it runs for every point; the other way round, the first
    // covered point would stop the later ones from getting their levels. A step without points is
    // not covered.
    for (const auto& item : step.Pattern().Points().Objects())
        covered = WriteStepBase(*static_cast<StepPointC*>(item.second), entry, false, nullptr) || covered;
    return covered;
}

// A step-based effect runs as one pattern: every step becomes a point of
// the first step's pattern, holding the step's on and off levels per
// channel parameter and spanning the step's time.
double EffectInstanceC::PrepareMerged(const ChannelLevelListC& channels)
{
    EffectC& effect = *m_running;
    EffectStepListC& steps = effect.Steps();
    // Reversal swaps the contents while the step numbers stay: with steps 1, 2 and 5, step 1 takes
    // the content of 5, 2 keeps its own and 5 takes that of 1. The source is a full copy because
    // the targets are overwritten as the loop goes.
    if (effect.IsReverse() && steps.Count() > 1) {
        std::vector<double> numbers;
        for (const auto& item : steps.Objects())
            numbers.push_back(item.first);
        EffectC copy;
        copy.CopyFrom(effect, true);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const EffectStepC* source = copy.Steps().FindOrCreate(numbers[numbers.size() - 1 - i], false);
            EffectStepC* target = steps.FindOrCreate(numbers[i], false);
            if (source != nullptr && target != nullptr)
                target->CopyFrom(*source, true);
        }
    }
    EffectStepC* first = steps.First();
    if (first == nullptr)
        return 0.0;
    StepListC& merged = first->Pattern();
    merged.SetSecondFlag(false);

    std::vector<EffectStepC*> order;
    for (const auto& item : steps.Objects())
        order.push_back(static_cast<EffectStepC*>(item.second));
    int n = 0;
    for (EffectStepC* step : order) {
        ++n;
        // The points are numbered 1, 2, 3 and so on in step order, whatever the step numbers are.
        // For the first step this is normally its own point 1, already in the merged pattern.
        StepPointC* point = merged.FindOrCreate(n, true, false);
        if (point == nullptr)
            break;
        if (step != first) {
            std::set<std::int32_t> types = first->GetParameterTypes();
            types.insert(step->GetParameterTypes().begin(), step->GetParameterTypes().end());
            first->SetParameterTypes(types);
            first->Channels().AddChannelsOf(step->Channels(), true);
            // A step's pattern holds its on state in point 1 and its off state in point 2; the
            // later steps' on points are copied over, the first step's is in place.
            if (const StepPointC* on = step->Pattern().FindPoint(1))
                point->CopyFrom(*on);
        }
        StepPointC* off = step->Pattern().FindOrCreate(2, true, false);
        if (off == nullptr)
            break;
        // The time into the off state becomes the decay of the merged point, as a whole number.
        // The step time goes into the start, which is summed at the end to give the cycle.
        point->SetDecayTime(std::trunc(off->GetInTime()));
        point->SetStart(step->GetStepTime());
        // Levels copied along with the point are cleared, so that the on levels hold what is
        // written below for the given channels.
        if (ChannelLevelListC* on = point->GetOnLevels(false))
            on->Clear();
        point->SetOffKind(off->GetOnKind());
        for (const ParamLevelC* entry = channels.FirstEntry(); entry != nullptr; entry = channels.NextEntry(entry)) {
            if (step->Channels().FindChannel(entry->GetChannel()) == nullptr)
                continue;
            // An empty set of parameter types means no restriction.
            if (!step->GetParameterTypes().empty() && !step->HasParameterType(entry->GetParamNumber()))
                continue;
            // The first call stores the on level from the point itself, the second the off level
            // from the step's off point. Both pass the flag, because a merged point needs plain
            // values per channel parameter as well.
            WriteStepBase(*point, *entry, true, nullptr);
            WriteStepBase(*point, *entry, true, off);
        }
        // The first step's off point has now been read. It must go before the next pass, which
        // would otherwise find it as point 2 and use it for the second step.
        if (step == first)
            merged.Points().DeleteRange(2.0, 2.0);
    }
    // The later steps now live on as points of the first, so one step remains to be spread.
    if (order.size() > 1)
        steps.DeleteRange(order[1]->GetNumber(), order.back()->GetNumber());

    // The levels are swapped before a return or a build point is added, so those are made from the
    // swapped levels. The flag is cleared because the pattern itself now carries the effect.
    if (effect.IsNegative()) {
        for (const auto& item : merged.Points().Objects())
            static_cast<StepPointC*>(item.second)->SwapLevels();
        effect.SetNegative(false);
    }
    if (effect.IsBounce()) {
        merged.AppendReturn(effect.IsBuild());
        effect.SetBounce(false);
        effect.SetBuild(false);
    } else if (effect.IsBuild()) {
        // A build without bounce keeps the steps on until one extra point at the end: three points
        // get a fourth, which takes over the off levels of the other three. The earlier points are
        // collected before it is made, so it does not gather from itself.
        const double count = static_cast<double>(merged.PointCount());
        std::vector<StepPointC*> earlier;
        for (const auto& item : merged.Points().Objects())
            earlier.push_back(static_cast<StepPointC*>(item.second));
        StepPointC* last = merged.FindOrCreate(count + 1.0, true, false);
        if (last == nullptr)
            return 0.0;
        for (StepPointC* point : earlier) {
            if (const ChannelLevelListC* off = point->OffLevels())
                last->GetOnLevels(true)->AddFrom(*off);
            if (ChannelLevelListC* off = point->GetOffLevels(false))
                off->Clear();
            // Both times are overwritten on each pass, so the last of the earlier points decides
            // them.
            last->SetInTime(point->GetDecayTime());
            last->SetStart(point->GetDwellTime() + point->GetDecayTime());
        }
    }
    // The cycle is the sum of the starts, with negative ones counted as 0: steps of 1000 and 500
    // give 1500. It is capped so that it fits a 32-bit integer.
    double span = 0.0;
    for (const auto& item : merged.Points().Objects())
        span += std::max(static_cast<const StepPointC*>(item.second)->GetStart(), 0.0);
    return std::trunc(std::min(span, static_cast<double>(INT32_MAX)));
}

// ---- spreading ----------------------------------------------------------------------------------

EffectPlaybackC* EffectInstanceC::TakeValue(int channel, int parameter, bool precedence)
{
    // The entry is created if needed, and its playback comes from the owner's factory that
    // m_values was built with; the cast relies on that. The parameter is noted in m_taken, and the
    // owner hears of it in RegisterTaken.
    ParamLevelC* entry = m_values.FindEntry(channel, parameter, true);
    auto* value = entry != nullptr ? static_cast<EffectPlaybackC*>(entry->GetPlayback()) : nullptr;
    if (value == nullptr)
        return nullptr;
    m_owner->InvalidateDrivers();
    m_taken.push_back({channel, parameter, precedence});
    return value;
}

void EffectInstanceC::RegisterTaken()
{
    // After the spread, so that the values of one instance lie together.
    std::vector<TakenC> taken;
    // Moving the list out leaves m_taken empty for the next spread.
    taken.swap(m_taken);
    for (const TakenC& each : taken)
        m_owner->UpdateEffectEntry(each.channel, each.parameter, each.precedence, false);
}

void EffectInstanceC::SetUpFades(EffectPlaybackC& value, int time) const
{
    const EffectC& effect = *m_running;
    value.SetFades(time, effect.GetEntryMode(), effect.GetExitTime(), effect.GetExitMode());
    // The random rate range is passed on when its low end is not the off value.
    if (effect.GetRandomRateLow() != EffectC::RANDOM_RATE_OFF)
        value.SetRateRange(effect.GetRandomRateLow(), effect.GetRandomRateHigh(), 0.0);
}

void EffectInstanceC::Apply(int time, const ChannelLevelListC& channels)
{
    // Remembered before the spread, so that the owner can be told at the end about parameters this
    // instance no longer drives.
    const std::vector<std::pair<int, int>> kept = DrivenParameters();
    // A negative time asks for the entry time of the definition.
    if (time < 0)
        time = m_running->GetEntryTime();
    // The list may be this instance's own values.
    ChannelLevelListC spread;
    // TakeValue adds entries to m_values during the spread, so the walk needs a list of its own.
    spread.AddFrom(channels);
    if (m_running->IsStepBased())
        SpreadMerged(spread, time);
    else
        SpreadSteps(spread, time);
    RegisterTaken();
    for (const auto& [channel, parameter] : kept)
        if (!Drives(channel, parameter))
            m_owner->UpdateEffectEntry(channel, parameter, false, false);
}

// Gives each channel its place in the cycle. With four channels and neither grouping nor trail
// there are 4 groups, a phase step of 0.25 and a span of 1, so a forward effect starts them at
// phases 0, 0.75, 0.5 and 0.25. With a trail of 50 the step is 0.5 and the span 2 cycles, giving
// 0, 1.5, 1.0 and 0.5.
void EffectInstanceC::SpreadSteps(const ChannelLevelListC& channels, int time)
{
    const EffectC& effect = *m_running;
    const EffectStepC* firstStep = effect.Steps().First();
    double groups = effect.GetGrouping() >= 1 ? effect.GetGrouping() : ChannelCount(channels);
    groups = std::max(groups, 1.0);
    double phaseStep = effect.GetTrail() > 0 ? effect.GetTrail() * 0.01 : 1.0 / groups;
    // With a single group the phase moves by at least a whole cycle, so a trail below 100 does not
    // pull the channels apart.
    if (groups == 1.0 && phaseStep < 1.0)
        phaseStep = 1.0;
    const EffectStepC* loadedFirst = m_loaded->Steps().First();
    // The running cycle includes the appended return and the loaded one does not. If the return
    // doubles a cycle of 1000, a phase step of 0.25 becomes 0.125 of 2000, which is still 250
    // between channels.
    if (firstStep != nullptr && loadedFirst != nullptr && firstStep->Pattern().IsBounce())
        phaseStep *= CycleOf(*loadedFirst) / CycleOf(*firstStep);
    const double span = std::max(groups * phaseStep, 1.0);

    double phase = 0.0;
    int group = 1;
    for (const ChannelLevelC* record = channels.FirstRecord(); record != nullptr; record = record->Next()) {
        double offset = 0.0;
        for (const auto& item : effect.Steps().Objects()) {
            auto* step = static_cast<EffectStepC*>(item.second);
            const double cycle = CycleOf(*step);
            const double length = cycle * span;
            if (length <= 0.0)
                break;
            double runTime = effect.GetDuration();
            // Without a duration, the number of cycles sets the run time, counted in full lengths
            // that include the trail's span.
            if (effect.GetDuration() < 1 && effect.GetCycles() > 0)
                runTime = effect.GetCycles() * length;
            // The offset grows by the time of the steps already handled for this channel, so later
            // steps are shifted against earlier ones.
            const double start = cycle * phase - offset;
            offset += step->GetStepTime();
            StepListC& pattern = step->Pattern();
            const int dimensions = std::max(pattern.GetDimensionCount(), 1);
            int coordinate = 0;
            for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
                const int parameter = entry->GetParamNumber();
                if (!step->GetParameterTypes().empty() && !step->HasParameterType(parameter))
                    continue;
                // This also writes the base levels into the points, so it has to run before the
                // value starts. A parameter that no point covers takes no value.
                if (!CoverStep(*step, *entry))
                    continue;
                EffectPlaybackC* value = TakeValue(entry->GetChannel(), parameter, true);
                if (value == nullptr)
                    continue;
                const double base = m_owner->StageTwoLevel(entry->GetChannel(), parameter);
                // Pan and tilt take the pattern's first and second
                // coordinate whatever their order in the list.
                int mode = coordinate;
                if (dimensions > 1 && (parameter == 2 || parameter == 3))
                    mode = parameter - 2;
                SetUpFades(*value, time);
                value->SetNode(TruncateToInt32(step->GetNumber()), step->GetSize(), start, &pattern,
                               length, mode, cycle, true, base);
                // With an exit cascade the start is taken off the run time, so channels end
                // staggered rather than together.
                value->SetRemainingTime(RunTime(effect.IsExitCascade() && runTime > 0 ? runTime - start : runTime));
                value->StartFadeIn(base);
                value->DrawRandomPhase(effect.IsRandomGroup(), groups > 1.0 ? group + 1 : 0);
                if (++coordinate >= dimensions)
                    coordinate = 0;
            }
        }
        // Groups are numbered from 1 and repeat: with a grouping of 3, the fourth channel is in
        // group 1 again.
        if (++group > groups)
            group = 1;
        phase -= phaseStep;
        // A forward effect keeps the phase from 0 up to the span. A reverse one lets it run down
        // from 0 and wraps on reaching minus the span; one addition is enough, as the phase step
        // is not larger than the span.
        if (!effect.IsReverse()) {
            while (phase < 0.0)
                phase += span;
        } else if (-phase >= span) {
            phase += span;
        }
    }
}

// All channels share one timeline that starts at 0, without phase offsets. What sets them apart is
// the levels PrepareMerged stored for each parameter in the points.
void EffectInstanceC::SpreadMerged(const ChannelLevelListC& channels, int time)
{
    const EffectC& effect = *m_running;
    EffectStepC* first = m_running->Steps().First();
    if (first == nullptr)
        return;
    StepListC& pattern = first->Pattern();
    const double cycle = CycleOf(*first);
    double runTime = effect.GetDuration();
    double endTime = -1.0;
    if (effect.GetDuration() < 1 && effect.GetCycles() > 0) {
        runTime = effect.GetCycles() * cycle;
        if (const StepPointC* last = pattern.LastPoint()) {
            // The times are fractions of the cycle here, so what exceeds 1.0 runs past its end. If
            // they add up to 1.2 on a cycle of 2000, the overhang is 400, and three cycles run for
            // 6400.
            const double overhang = (last->GetDwellTime() + last->GetDecayTime() + last->GetInTime() - 1.0) * cycle;
            runTime += overhang;
            if (effect.GetExitTime() == 0 || effect.GetExitMode() == EffectPlaybackC::MODE_STOP_AND_FADE
                || effect.GetExitMode() == EffectPlaybackC::MODE_HOLD)
                endTime = overhang;
        }
    }
    // Goes by the channels of the merged step, and passes over those the given list does not hold.
    for (const ChannelLevelC* own = first->Channels().FirstRecord(); own != nullptr; own = own->Next()) {
        const ChannelLevelC* record = channels.FindChannel(own->GetChannel());
        if (record == nullptr)
            continue;
        for (const ParamLevelC* entry = record->FirstEntry(); entry != nullptr; entry = entry->Next()) {
            const int parameter = entry->GetParamNumber();
            if (!first->GetParameterTypes().empty() && !first->HasParameterType(parameter))
                continue;
            EffectPlaybackC* value = TakeValue(entry->GetChannel(), parameter, true);
            if (value == nullptr)
                continue;
            const double base = m_owner->StageTwoLevel(entry->GetChannel(), parameter);
            SetUpFades(*value, time);
            value->SetNode(TruncateToInt32(first->GetNumber()), first->GetSize(), 0.0, &pattern, cycle, 0,
                           cycle, true, base);
            value->SetRemainingTime(RunTime(runTime));
            value->SetLastCycleThreshold(RunTime(endTime));
            value->StartFadeIn(base);
            value->DrawRandomPhase(effect.IsRandomGroup(), 1);
        }
    }
}

void EffectInstanceC::Retime()
{
    m_values.ForEachSlot([this](const PlaybackStateListC::SlotC& slot) {
        // Nodes are found by the truncated step number, the same key the spread passes to SetNode.
        for (const auto& item : m_running->Steps().Objects()) {
            const auto* step = static_cast<const EffectStepC*>(item.second);
            slot.playback->RescaleNode(TruncateToInt32(step->GetNumber()), step->GetSize(),
                                       CycleOf(*step));
        }
    });
}

// ---- the fade step -------------------------------------------------------------------------------

bool EffectInstanceC::Advance(int ms)
{
    // A frozen instance still advances its values, by 0, so they go on receiving the current base
    // and attributes while time stands still.
    const int dt = m_frozen ? 0 : ms;
    double attribute[ATTRIBUTE_COUNT];
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        ParamValueC& value = m_attributeValues[i];
        if (dt > 0 && value.GetState() == ParamValueC::STATE_FADING)
            value.Tick(dt);
        attribute[i] = value.CurrentValue();
    }
    bool finished = false;
    m_values.ForEachSlot([&](const PlaybackStateListC::SlotC& slot) {
        EffectPlaybackC& value = *slot.playback;
        // Tested before the value advances, so one that stops during this call is reported by the
        // next. It is left in the list here; RemoveFinished takes it out.
        if (value.GetState() == EffectPlaybackC::STATE_STOPPED) {
            finished = true;
            return;
        }
        // Only an absolute pattern reads its base; a relative one adds to
        // whatever the channel parameter holds.
        const EffectPlaybackNodeC* node = value.Nodes().empty() ? nullptr : &value.Nodes().front();
        if (node != nullptr && !node->IsRelative())
            value.SetFadeInLevel(m_owner->StageTwoLevel(slot.entry->GetChannel(), slot.entry->GetParamNumber()));
        value.Advance(dt, attribute[SIZE], attribute[RATE], attribute[HORIZONTAL_FORM], attribute[VERTICAL_FORM],
                      attribute[AXIS], slot.entry);
    });
    return finished;
}

std::vector<std::pair<int, int>> EffectInstanceC::RemoveFinished()
{
    std::vector<std::pair<int, int>> finished;
    // Collected first and removed afterwards, so the list does not change while its slots are
    // visited.
    m_values.ForEachSlot([&finished](const PlaybackStateListC::SlotC& slot) {
        if (slot.playback->GetState() == EffectPlaybackC::STATE_STOPPED)
            finished.emplace_back(slot.entry->GetChannel(), slot.entry->GetParamNumber());
    });
    for (const auto& [channel, parameter] : finished)
        if (ChannelLevelC* record = m_values.FindChannel(channel, false)) {
            record->RemoveEntry(parameter);
            // A channel record that has lost its last parameter goes as well.
            if (record->EntryCount() == 0)
                m_values.RemoveChannel(channel);
        }
    if (!finished.empty())
        m_owner->InvalidateDrivers();
    return finished;
}

bool EffectInstanceC::ExitValues(const ChannelLevelListC* channels, int time)
{
    bool any = false;
    m_values.ForEachSlot([&](const PlaybackStateListC::SlotC& slot) {
        // A null list stands for all values. The fade out is merely started here; the values stay
        // until they have stopped and RemoveFinished is called.
        if (channels != nullptr && !channels->HasEntry(slot.entry->GetChannel(), slot.entry->GetParamNumber()))
            return;
        slot.playback->StartFadeOut(time, false);
        any = true;
    });
    return any;
}

bool EffectInstanceC::Drives(int channel, int parameter) const
{
    return ValueOf(channel, parameter) != nullptr;
}

EffectPlaybackC* EffectInstanceC::ValueOf(int channel, int parameter) const
{
    // Looks up without creating, so asking about a parameter does not add it to the driven ones.
    const ChannelLevelC* record = m_values.FindChannel(channel);
    const ParamLevelC* entry = record != nullptr ? record->FindEntry(parameter) : nullptr;
    return entry != nullptr ? static_cast<EffectPlaybackC*>(entry->GetPlayback()) : nullptr;
}

std::vector<std::pair<int, int>> EffectInstanceC::DrivenParameters() const
{
    return EntriesOf(m_values);
}

// ---- archive ---------------------------------------------------------------------------------------

bool EffectInstanceC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "EffectInstanceC");
    if (!scope.Began())
        return false;
    // Storing and loading share this sequence, so changing the order changes the archive format.
    archive.SerializeBool(m_frozen).SerializeInt(m_key).SerializeBool(m_held);
    for (ParamValueC& value : m_attributeValues)
        value.Serialize(archive);
    m_values.Serialize(archive);
    m_running->Serialize(archive);
    m_attributes->Serialize(archive);
    m_loaded->Serialize(archive);
    if (!archive.IsStoring()) {
        if (archive.HasError())
            return false;
        // The values are read before the definition whose patterns they need, so they can be bound
        // only now, and not at all after a read error.
        BindValues();
        m_owner->InvalidateDrivers();
    }
    return !archive.HasError();
}
