// The patch manager's fade tick: colour mix, level frame, parked addresses,
// timed commands and the hand-off to the framework.

#include "PatchManager/PatchManagerC.h"
#include "PatchManager/SlotOutput.h"

#include "ShowDataObjects/ChannelData/ILevelStoreC.h"
#include "ShowDataObjects/ChannelData/IRuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ShowObjectListC.h"
#include "ShowDataObjects/Fixtures/ColorConversion.h"
#include "ShowDataObjects/Fixtures/ColorSpectra.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Patch/ColorConverterC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include "Engine/Live/ParkedAddressC.h"
#include "Platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The converter of the colour model's table that finds a wheel position
// for a hue and saturation.
constexpr int HUE_SAT_TO_WHEEL = 5;

// Levels compared at once when looking for changed streaming addresses.
constexpr std::uint32_t LEVEL_WORD = 8;

// How many steps ahead the slot walk fetches a plain slot's live value.
constexpr std::size_t PREFETCH_STEPS = 16;

// The lines of a live value that tell whether the rest must be read: its
// progress (first line) and its output stamp (last line).
void PrefetchValue(const ParamValueC* value)
{
    if (value == nullptr)
        return;
    __builtin_prefetch(value);
    // Taking the last byte rather than one past the end keeps the fetched line inside the value,
    // however many lines it spans.
    __builtin_prefetch(reinterpret_cast<const char*>(value) + sizeof(ParamValueC) - 1);
}

// Sets a live value without timing when it differs.
void SetLive(ParamValueC* value, double level)
{
    // The comparison is with the target, not the current output, so a value that already has this
    // target keeps its state. A null value is passed over, so callers need not test the targets
    // they hold.
    if (value != nullptr && value->GetTarget() != level)
        value->SetValue(level);
}

} // namespace

// One tick runs in a fixed order: checks, rate measurement, locks, colour mix, slot walk, parked
// addresses, commands, countdown, sending. The later steps read what the earlier ones left in the
// live values and in m_current, so the order matters.
int PatchManagerC::updateInputs()
{
    // A dirty patch ends the tick before the clock is read, so such ticks add nothing to the
    // update rate.
    if (m_patch != nullptr && m_patch->IsDirty())
        return 0;
    if (m_runtime == nullptr)
        return NO_RUNTIME_DATA;
    ChannelLevelListC* live = m_runtime->GetOutputList(0);
    if (live == nullptr)
        return NO_LIVE_LEVELS;

    // Built once, on the first tick to get this far. MixSubtractive dereferences it without a
    // test, so this has to come before ColorMixPass.
    if (m_reference == nullptr)
        m_reference = std::make_unique<ColorSpectrum>(BlackbodySpectrum(5600.0));
    const std::uint32_t now = m_clock.Milliseconds();
    // The first tick has no earlier one to measure from, so it only records its time.
    if (m_ticked) {
        m_intervals[m_intervalIndex] = now - m_lastTick;
        m_intervalIndex = (m_intervalIndex + 1) % RATE_RING;
        std::uint64_t sum = 0;
        for (std::uint32_t interval : m_intervals)
            sum += interval;
        // The rate is ticks per second averaged over the ring: when every interval is 25 ms,
        // RATE_RING * 1000 / (RATE_RING * 25) gives 40. A sum of 0 would divide by zero and is
        // reported as 0.
        m_updateRate.store(sum == 0 ? 0U : static_cast<unsigned>(RATE_RING * 1000ULL / sum));
    }
    m_ticked = true;
    m_lastTick = now;

    // Read under the context lock the caller holds, which every change of
    // them holds too: without tables to build, a hand-off to run or patched
    // addresses to send, the tick does not call the framework.
    const bool callsFramework =
        m_outputGroups == nullptr || m_countdown != 0 || !m_wyre2Runs.empty() || !m_acnRuns.empty();
    // The idle test comes after the rate measurement, so idle ticks still count towards the rate,
    // and before the locks, so an idle tick does not take them.
    if (!callsFramework && HasNothingToWrite())
        return 0;
    LocksC locks(*this, "updateInputs", false, callsFramework);
    if (!locks.Held())
        return LOCK_FAILED;
    // Missing tables have already made callsFramework true, so the rebuild runs under locks that
    // were asked for with that flag.
    if (m_outputGroups == nullptr) {
        if (m_library != nullptr && m_patch != nullptr)
            RebuildLocked();
        // The rebuild is skipped without a library or patch, so the tables are tested again before
        // anything uses them.
        if (m_outputGroups == nullptr)
            return NO_TABLES;
    }
    // Mixing comes before the control test, so the live colour values stay in step on a machine
    // that is not in control too. It also comes before the slot walk, which then outputs the mixed
    // values in the same tick.
    ColorMixPass(*live);
    if (!IsInControl())
        return NotInControl();

    // The previous frame is read only where streaming addresses lie.
    m_previous.CopyRunsFrom(m_current, m_acnRuns);
    // The memo and the walk both draw on the live list, so they are brought up to date after the
    // colour mix and before the first slot is read.
    m_liveMemo.Reset(live);
    m_walk.Renew(live);
    bool wrote = m_walk.HasSlots();
    const std::size_t steps = m_walk.Size();
    for (std::size_t i = 0; i < steps; ++i) {
        // The live values lie apart from the steps: fetch a few steps ahead.
        if (i + PREFETCH_STEPS < steps)
            PrefetchValue(m_walk.Step(i + PREFETCH_STEPS).value);
        SlotWalkC::StepC& step = m_walk.Step(i);
        const SlotWalkC::SourceC& source = m_walk.Source(i);
        if (step.full) {
            // The slot itself is the default target, because SlotValue leaves the pointer alone
            // when the slot has no normal input. The 0 it returns then goes to the slot's own
            // addresses.
            const OutputSlotC* target = source.slot;
            const std::int64_t value = SlotValue(*source.slot, *source.group, &target);
            WriteSlotValue(value, target->AddressData(), target->AddressCount(), m_current);
            continue;
        }
        SlotWalkC::WritePlain(step, source, SlotWalkC::PlainValue(step, source), m_current);
    }
    // Parked levels go in after the slot walk, so they replace what a slot wrote to the same
    // address.
    ApplyParkedAddresses();
    if (ApplyCommands(now))
        wrote = true;
    // The countdown steps before the sending. On the tick that brings it to 0, SendLevels
    // therefore no longer sends zeros, but finds m_previous invalid and sends every streaming
    // address once.
    CountDownInControl();
    // HasNothingToWrite reads this mark: while in control, a tick may be skipped as idle only once
    // a complete frame exists.
    m_current.SetValid(true);
    SendLevels();
    // Parked addresses alone do not count as written: with no slots and no command writing, the
    // result is 0 even though levels were sent.
    return wrote ? 1 : 0;
}

// Dereferences m_runtime without a test, so the caller has to rule out null first, as updateInputs
// does.
bool PatchManagerC::HasNothingToWrite() const
{
    // Not in control a tick writes no frame (and, without a hand-off, sends
    // nothing); in control it makes a frame that is not valid yet.
    if (m_walk.HasSlots() || m_walk.Size() != 0 || !m_commands.empty() ||
        (m_colorMixes != nullptr && !m_colorMixes->empty()) || (!m_current.IsValid() && IsInControl()))
        return false;
    ILevelStoreC* store = m_runtime->GetLevelStore();
    const ShowObjectListC* parked = store != nullptr ? store->GetParkedAddresses() : nullptr;
    return parked == nullptr || parked->Objects().empty();
}

// Picks the driving input, takes its raw value, then applies curve, intensity scaling, value
// table, and inversion with proportion, in that order. The result belongs at the addresses of
// *target, which may be another slot of the group.
std::int64_t PatchManagerC::SlotValue(const OutputSlotC& slot, const OutputGroupC& group, const OutputSlotC** target)
{
    if (slot.normalInput < 0)
        return 0;
    // The driving input: an intensity input with an alternative gives way
    // to the second while that one's value lies outside the intensity's
    // range slot.
    const OutputInputC* driving = &slot.normal;
    std::uint32_t channel = slot.normal.channel;
    if (slot.intensityWithAlternative) {
        driving = &slot.inputs[0];
        channel = slot.inputs[0].channel;
        // A second input with channel 0 has no channel of its own and is read on the first input's
        // channel.
        const std::uint32_t secondChannel = slot.inputs[1].channel != 0 ? slot.inputs[1].channel : channel;
        const ParamValueC* second = m_liveMemo.Value(secondChannel, slot.inputs[1].parameter);
        const ChannelLevelC* record = m_liveMemo.Record(channel);
        const FixtureSlotC* range =
            second != nullptr && m_showData != nullptr
                ? FindRangeSlot(m_showData, record, static_cast<int>(channel),
                                static_cast<int>(slot.inputs[0].parameter), nullptr)
                : nullptr;
        // Without a second value or a range slot the first input keeps driving.
        if (second != nullptr && range != nullptr) {
            // Both bounds belong to the range. With a range of 0 to 10, a second value of 10
            // leaves the intensity driving and 11 hands over to the second input.
            const std::int64_t raw = second->CurrentRaw();
            if (raw < static_cast<std::int64_t>(range->m_outputFrom) ||
                raw > static_cast<std::int64_t>(range->m_outputTo)) {
                driving = &slot.inputs[1];
                channel = secondChannel;
            }
        }
    }
    // The parameter of the input that won decides the swap here, and the inversion and proportion
    // at the end, so the choice must be settled first.
    const OutputInputC& input = *driving;
    *target = &SwappedSlot(slot, group, input.parameter);

    const ParamValueC* value = m_liveMemo.Value(channel, input.parameter);
    std::int64_t raw = 0;
    if (value != nullptr) {
        // A curve number of 0 means no curve, which saves the lookup.
        const CurveC* curve =
            slot.curve > 0.0 && m_showData != nullptr ? m_showData->FindCurve(slot.curve, false) : nullptr;
        // Curves act on intensity only. The curve takes the current output and its result is
        // scaled back to raw units, so the steps below work on the same units either way.
        if (input.parameter == PARAMETER_INTENSITY && curve != nullptr)
            raw = value->ScaleToRaw(curve->Evaluate(value->CurrentOutput()));
        else
            raw = value->CurrentRaw();
    }
    // Intensity acts as a percentage and the fraction is cut off: a raw value of 255 at intensity
    // 50 gives 127. A channel without an intensity value leaves raw unscaled.
    if (slot.intensityScaled) {
        if (const ParamValueC* intensity = m_liveMemo.Value(channel, PARAMETER_INTENSITY); intensity != nullptr)
            raw = static_cast<std::int64_t>(static_cast<double>(raw) * intensity->CurrentOutput() / 100.0);
    }
    // The table result replaces raw entirely, including any curve or intensity scaling done above.
    if (!slot.valueTable.empty()) {
        // All table inputs are read on one channel, the first non-zero one among the slot's
        // inputs.
        std::uint32_t tableChannel = 0;
        for (const OutputInputC& each : slot.inputs) {
            if (each.channel != 0) {
                tableChannel = each.channel;
                break;
            }
        }
        // One entry is pushed per slot input, in order, because table rows match their conditions
        // to inputs by position. A missing value therefore becomes 0 and is not left out.
        m_tableInputs.clear();
        for (const OutputInputC& each : slot.inputs) {
            const ParamValueC* inputValue = m_liveMemo.Value(tableChannel, each.parameter);
            m_tableInputs.push_back(inputValue != nullptr ? inputValue->CurrentRaw() : 0);
        }
        raw = ValueTableValue(slot.valueTable, m_tableInputs);
    }
    // An inverted slot without a value stays at 0.
    return FinishSlotValue(raw, value, SlotInverts(slot, input.parameter), SlotProportion(slot, input.parameter));
}

void PatchManagerC::ApplyParkedAddresses()
{
    ILevelStoreC* store = m_runtime->GetLevelStore();
    ShowObjectListC* parked = store != nullptr ? store->GetParkedAddresses() : nullptr;
    if (parked == nullptr)
        return;
    // The object number in the list is the output address the level is written to.
    for (const auto& [number, object] : parked->Objects()) {
        const auto* address = dynamic_cast<const ParkedAddressC*>(object);
        // Clamping before the cast keeps the level within a byte: 300 becomes 255, -5 becomes 0
        // and 127.9 becomes 127.
        if (address != nullptr)
            m_current.SetLevel(static_cast<std::uint32_t>(number),
                               static_cast<std::uint8_t>(std::clamp(address->GetLevel(), 0.0, 255.0)));
    }
}

// Takes one step of the hand-off per tick in control; the tick that reaches 0 gives the framework
// this machine's priorities for both outputs.
void PatchManagerC::CountDownInControl()
{
    if (m_countdown == 0)
        return;
    --m_countdown;
    // Without a framework the count still runs down, but nothing is handed over.
    if (m_countdown != 0 || m_framework == nullptr)
        return;
    const bool backup = IsBackup();
    m_framework->setWyre2Patch(&m_wyre2Priorities, m_framework->getWyre2Priority(backup));
    m_framework->setStreamingPatch(&m_acnPriorities, m_framework->getACNPriority(backup));
    m_previousHighestWyre2 = 0;
    m_previousHighestAcn = 0;
    // An invalid previous frame makes SendLevels skip the comparison, so the newly set patch
    // receives a full set of streaming levels.
    m_previous.SetValid(false);
}

void PatchManagerC::SendLevels()
{
    if (m_framework == nullptr || !m_current.HasFlags())
        return;
    static constexpr std::uint8_t ZERO = 0;
    // During the hand-off, addresses up to the previous highest are zeroed first. The real levels
    // follow below, so patched addresses end the tick at their level and the others at 0.
    if (m_countdown != 0) {
        for (std::uint32_t address = 1; address <= m_previousHighestWyre2; ++address)
            m_framework->setWyre2Levels(static_cast<int>(address), 1, &ZERO);
        for (std::uint32_t address = 1; address <= m_previousHighestAcn; ++address)
            m_framework->setStreamingLevels(static_cast<int>(address), 1, &ZERO);
    }
    const std::uint8_t* levels = m_current.Levels();
    // These levels go out on every tick without comparison; only the streaming runs further down
    // are limited to changes.
    for (const auto& [first, last] : m_wyre2Runs) {
        for (std::uint32_t address = first; address <= last; ++address)
            m_framework->setWyre2Levels(static_cast<int>(address), 1, &levels[address]);
    }
    const bool everyAddress = !m_previous.IsValid() || m_countdown != 0;
    const std::uint8_t* previous = m_previous.Levels();
    for (const auto& [first, last] : m_acnRuns) {
        std::uint32_t address = first;
        while (address <= last) {
            // Eight unchanged levels at a time are passed over at once.
            if (!everyAddress && last - address >= LEVEL_WORD - 1 &&
                std::memcmp(levels + address, previous + address, LEVEL_WORD) == 0) {
                address += LEVEL_WORD;
                continue;
            }
            // After a mismatch the walk moves one address and tries eight again. If only address 3
            // changed in a run from 1 to 16, addresses 1 and 2 are passed singly, 3 is sent, 4 to
            // 11 are skipped together and 12 to 16 are checked singly.
            if (everyAddress || levels[address] != previous[address])
                m_framework->setStreamingLevels(static_cast<int>(address), 1, &levels[address]);
            ++address;
        }
    }
}

// Withdraws a backup's output over the ticks of the countdown. Returns 1 while a step was taken
// and 0 when there is nothing to withdraw.
int PatchManagerC::NotInControl()
{
    if (!IsBackup() || m_countdown == 0)
        return 0;
    --m_countdown;
    if (m_framework == nullptr)
        return 1;
    // The last step removes both patches at backup priority and forgets the previous highest
    // addresses, so later hand-offs do not zero them again.
    if (m_countdown == 0) {
        m_framework->setWyre2Patch(nullptr, m_framework->getWyre2Priority(true));
        m_framework->setStreamingPatch(nullptr, m_framework->getACNPriority(true));
        m_previousHighestWyre2 = 0;
        m_previousHighestAcn = 0;
        return 1;
    }
    static constexpr std::uint8_t ZERO = 0;
    for (std::uint32_t address = 1; address <= m_previousHighestWyre2; ++address)
        m_framework->setWyre2Levels(static_cast<int>(address), 1, &ZERO);
    // Counting down from 5, the steps at 4, 2 and 1 zero both outputs, while the step at 3 zeroes
    // only the first and removes the streaming patch at priority 0.
    if (m_countdown == 3) {
        m_framework->setStreamingPatch(nullptr, 0);
    } else {
        for (std::uint32_t address = 1; address <= m_previousHighestAcn; ++address)
            m_framework->setStreamingLevels(static_cast<int>(address), 1, &ZERO);
    }
    return 1;
}

namespace {

// Whether any value's current output differs from what was seen; the seen
// values become the current ones.
bool OutputsMoved(const std::vector<ParamValueC*>& values, std::vector<double>& seen)
{
    // A different count is a move in itself, so a mix with nothing seen yet converts on its first
    // pass.
    bool moved = seen.size() != values.size();
    seen.resize(values.size(), 0.0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double output = values[i]->CurrentOutput();
        // The loop does not stop at the first difference, because every seen value has to be
        // brought up to date. The values are dereferenced untested and must not be null.
        moved = moved || output != seen[i];
        seen[i] = output;
    }
    return moved;
}

// A hue in degrees within 0 (inclusive) to 360.
double WrappedHue(double hue)
{
    // fmod keeps the sign, hence the correction: -30 becomes 330, 360 becomes 0 and 725 becomes 5.
    hue = std::fmod(hue, 360.0);
    return hue < 0.0 ? hue + 360.0 : hue;
}

} // namespace

// Keeps two descriptions of a colour in step: the sources (hue, saturation and, where used,
// brightness) and the targets that drive the device. The side that moved is converted into the
// other, and the sources win when both moved.
void PatchManagerC::ColorMixPass(ChannelLevelListC& live)
{
    // The mixes hold pointers into the live list, so they are looked up again when its layout has
    // moved, before any is read.
    if (m_mixLayout.Moved(&live)) {
        for (ColorMixC& mix : *m_colorMixes)
            FindMixValues(mix, live);
    }
    for (ColorMixC& mix : *m_colorMixes) {
        if (mix.code == 8 || mix.code == 9) {
            if (mix.sources.size() < 2 || mix.targets.empty())
                continue;
            // Both calls are made before either result is tested, since each also updates its seen
            // values.
            const bool sourcesMoved = OutputsMoved(mix.sources, mix.seenSources);
            const bool targetsMoved = OutputsMoved(mix.targets, mix.seenTargets);
            if (!sourcesMoved && !targetsMoved)
                continue;
            MixWheel(mix, sourcesMoved);
            // Recording the outputs again after the conversion keeps the mix's own writes from
            // looking like a move on the next tick and being converted back.
            OutputsMoved(mix.sources, mix.seenSources);
            OutputsMoved(mix.targets, mix.seenTargets);
            continue;
        }
        const bool rgb = mix.code == 1 || mix.code == 3 || mix.code == 4 || mix.code == 5 || mix.code == 7 ||
                         mix.code == 10;
        if ((!rgb && mix.code != 2) || mix.sources.size() < 3 || mix.targets.size() < 3)
            continue;
        ParamValueC* hue = mix.sources[0];
        ParamValueC* saturation = mix.sources[1];
        ParamValueC* brightness = mix.sources[2];
        const bool sourcesMoved = OutputsMoved(mix.sources, mix.seenSources);
        const bool targetsMoved = OutputsMoved(mix.targets, mix.seenTargets);
        if (mix.code == 2) {
            if (sourcesMoved || targetsMoved)
                MixSubtractive(mix, sourcesMoved);
        } else if (sourcesMoved) {
            double red = 0.0;
            double green = 0.0;
            double blue = 0.0;
            HsvToRgb(hue->CurrentOutput(), saturation->CurrentOutput() / 100.0, brightness->CurrentOutput() / 100.0,
                     red, green, blue);
            SetLive(mix.targets[0], red * 100.0);
            SetLive(mix.targets[1], green * 100.0);
            SetLive(mix.targets[2], blue * 100.0);
            // Targets past the third have no part in the RGB result and are set to 0, so they add
            // nothing to the colour.
            for (std::size_t i = 3; i < mix.targets.size(); ++i)
                SetLive(mix.targets[i], 0.0);
        } else if (targetsMoved) {
            bool extra = false;
            for (std::size_t i = 3; i < mix.targets.size(); ++i)
                extra = extra || mix.targets[i]->CurrentOutput() != 0.0;
            // With any target past the third in use, the colour is not computed from RGB but shown
            // as white: hue 0, saturation 0, brightness 100.
            if (extra) {
                SetLive(hue, 0.0);
                SetLive(saturation, 0.0);
                SetLive(brightness, 100.0);
            } else {
                double h = 0.0;
                double s = 0.0;
                double v = 0.0;
                RgbToHsv(mix.targets[0]->CurrentOutput() / 100.0, mix.targets[1]->CurrentOutput() / 100.0,
                         mix.targets[2]->CurrentOutput() / 100.0, h, s, v);
                SetLive(hue, WrappedHue(h));
                SetLive(saturation, s * 100.0);
                SetLive(brightness, v * 100.0);
            }
        } else {
            continue;
        }
        OutputsMoved(mix.sources, mix.seenSources);
        OutputsMoved(mix.targets, mix.seenTargets);
    }
}

// Converts between hue with saturation and a single position. Brightness plays no part, which is
// why two sources are enough for these mixes.
void PatchManagerC::MixWheel(ColorMixC& mix, bool fromHueSat)
{
    // The colour wheel (code 9) or scroller (code 8) parameter whose slots
    // and gels the conversion reads.
    const int keyType = mix.code == 9 ? PARAMETER_COLOR_WHEEL : PARAMETER_SCROLLER;
    ParamValueC* hue = mix.sources[0];
    ParamValueC* saturation = mix.sources[1];
    ParamValueC* position = mix.targets[0];
    if (fromHueSat) {
        double inputs[2] = {hue->CurrentOutput(), saturation->CurrentOutput()};
        double outputs[1] = {0.0};
        const ColorConverterC* converter = m_colorModel.GetConverter(HUE_SAT_TO_WHEEL);
        // With no converter or a failed conversion the position keeps its level, as the output
        // still holds only its initial 0.
        if (converter != nullptr &&
            converter->Convert(mix.channel, keyType, 2, inputs, 1, outputs, m_colorModel.GetShowData()))
            SetLive(position, outputs[0]);
        return;
    }
    double inputs[1] = {position->CurrentOutput()};
    double outputs[2] = {0.0, 0.0};
    if (m_colorModel.WheelToHueSat(mix.channel, keyType, 1, inputs, 2, outputs, m_colorModel.GetShowData())) {
        SetLive(hue, WrappedHue(outputs[0]));
        SetLive(saturation, outputs[1]);
    }
}

void PatchManagerC::MixSubtractive(ColorMixC& mix, bool fromHueSat)
{
    // An unknown fixture type leaves the table null, and the conversions are then called without
    // one.
    const auto* description =
        m_library != nullptr ? dynamic_cast<const FixtureDescC*>(m_library->FindByUuid(&mix.fixtureType)) : nullptr;
    const ColorTableMatchDataC* table = description != nullptr ? description->GetColorTable() : nullptr;
    ParamValueC* hue = mix.sources[0];
    ParamValueC* saturation = mix.sources[1];
    ParamValueC* brightness = mix.sources[2];
    if (fromHueSat) {
        ColorHsv hsv;
        hsv.hue = hue->CurrentOutput();
        // Only hues above 360 are reduced: 400 becomes 40, while 360 stays 360, unlike in
        // WrappedHue.
        while (hsv.hue > 360.0)
            hsv.hue -= 360.0;
        hsv.saturation = saturation->CurrentOutput() / 100.0;
        hsv.value = brightness->CurrentOutput() / 100.0;
        ColorHsv achieved;
        const ColorTriple bytes = HsvToDevice(hsv, *m_reference, table, achieved);
        // Integer arithmetic gives whole percentages, rounded down: a byte of 128 becomes 12800 /
        // 255 = 50.
        for (std::size_t i = 0; i < 3; ++i)
            SetLive(mix.targets[i], static_cast<double>(bytes.v[i] * 100 / 255));
        return;
    }
    ColorTriple bytes;
    // Percent to byte with the fraction cut off, so 50 becomes 127; the clamp keeps the cast
    // within a byte.
    for (std::size_t i = 0; i < 3; ++i)
        bytes.v[i] = static_cast<std::uint8_t>(std::clamp(mix.targets[i]->CurrentOutput() * 2.55, 0.0, 255.0));
    const ColorHsv hsv = DeviceToHsv(bytes, *m_reference, table);
    SetLive(hue, WrappedHue(hsv.hue));
    SetLive(saturation, hsv.saturation * 100.0);
    SetLive(brightness, hsv.value * 100.0);
}
