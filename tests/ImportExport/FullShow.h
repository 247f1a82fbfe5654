/*
 * Fills a show with fixed, predictable data so that a report run over it can be compared with
 * known content. BuildShow lays the base: parameter types, one fixture type, patched channels, and
 * then the cues, submasters, presets, palettes and groups that use them. AddProgramming adds
 * effects, a curve, a macro and show-control lists, and does not call BuildShow; its cue events
 * name cues that BuildShow creates, so a test that wants those targets to exist needs both. The
 * constants tie the two together, and FixedTime gives a date that does not change between runs.
 */
#pragma once
// A show with an object of every kind the report lists, for the tests that
// run a whole report.

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "ShowDataObjects/Objects/ShowEventTime.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/ShowDataTestSupport.h"
#include "Support/ShowUnderTestC.h"

#include <ctime>

namespace FullShow {

inline constexpr const char* FIXTURE = "B0000000-0000-4000-8000-0000000000B1";
inline constexpr int INTENSITY = 1;
inline constexpr int PAN = 2;
inline constexpr int TILT = 3;
inline constexpr int CHANNELS = 24;

// Gives 1 January 2026 at midnight: tm_year counts from 1900, the month stays 0 for January, and
// the day has to be set because days count from 1.
inline std::tm FixedTime()
{
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mday = 1;
    return time;
}

// Effects of every type, a curve of three points (beside the built-in
// ones), a macro and show-control lists of the four kinds.
inline void AddProgramming(ShowUnderTestC& show)
{
    EffectC& steps = *show.effects.FindOrCreate(10000, true);
    steps.SetType(EffectC::TYPE_STEP_BASED);
    steps.SetLabel("Chase");
    // Each pass asks for step 1 again and adds one channel to it, so the step ends up with
    // channels 1, 2, 3 and 7, a run followed by a gap.
    for (int channel : {1, 2, 3, 7})
        steps.FindOrCreateStep(1, true, false)->Channels().FindChannel(channel, true);
    steps.FindOrCreateStep(2, true, false)->SetStepTime(2500);
    EffectC& absolute = *show.effects.FindOrCreate(20000, true);
    absolute.SetType(EffectC::TYPE_ABSOLUTE);
    absolute.SetLabel("Snap");
    // No step is created here, so the effect must already have one when First is dereferenced;
    // keep this after SetType.
    absolute.Steps().First()->SetParameterTypes({INTENSITY});
    EffectC& circle = *show.effects.FindOrCreate(30000, true);
    circle.SetType(EffectC::TYPE_FOCUS);
    circle.SetLabel("Circle");
    circle.SetCycles(3);
    EffectC& fade = *show.effects.FindOrCreate(40000, true);
    fade.SetType(EffectC::TYPE_LINEAR);
    fade.SetLabel("Breathe");
    show.effects.FindOrCreate(50000, true)->SetType(EffectC::TYPE_COLOR);

    CurveC& curve = *show.curves.FindOrCreate(10000, true);
    curve.SetLabel("Soft start");
    // Clears whatever points the curve starts with, so that exactly the three set below remain. An
    // input of 50 then gives 80, which sets the curve apart from a straight line.
    curve.Points().Clear();
    curve.SetPoint(0, 0);
    curve.SetPoint(50, 80);
    curve.SetPoint(100, 100);

    CommandItemListC& macro = *show.macros.FindOrCreate(1, true);
    macro.SetLabel("Preheat");
    // Each "\r" is an item of its own that ends a command, so these nine items form two commands:
    // "Chan 1 Thru 24 At 5" and "Sneak".
    for (const char* key : {"Chan", "1", "Thru", "24", "At", "5", "\r", "Sneak", "\r"})
        macro.AddText(key, CommandItemC::KIND_TEXT, false, 0);

    EventListC& timeCode = *show.showControl.FindOrCreate(1, true);
    timeCode.SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    timeCode.SetLabel("Band track");
    ShowEventC& go = *timeCode.Events().FindOrCreate(1, true);
    go.SetTime(108000);
    go.SetTargetType(ShowEventC::TARGET_CUE);
    // The object number comes first, then the cue list, with -1 for a part of the id that is not
    // used. This is cue 10000 of list 1, labelled "Opening" in BuildShow as well.
    go.SetTarget(TObjectId(10000, 1, -1));
    go.SetLabel("Opening");
    ShowEventC& bump = *timeCode.Events().FindOrCreate(2, true);
    bump.SetTime(108000 + 1829);
    bump.SetTargetType(ShowEventC::TARGET_SUBMASTER);
    bump.SetTarget(TObjectId(5, -1, -1));
    bump.SetAction(3);
    EventListC& analog = *show.showControl.FindOrCreate(2, true);
    analog.SetListType(EventListC::TYPE_ANALOG);
    analog.SetSource(2);
    ShowEventC& input = *analog.Events().FindOrCreate(1, true);
    input.SetTime(7);
    input.SetTargetType(ShowEventC::TARGET_MACRO);
    input.SetTarget(TObjectId(1, -1, -1));
    EventListC& clock = *show.showControl.FindOrCreate(3, true);
    clock.SetListType(EventListC::TYPE_REAL_TIME_CLOCK);
    clock.SetLabel("Lobby");
    ShowEventC& dawn = *clock.Events().FindOrCreate(1, true);
    dawn.SetTimeReference(EVENT_AFTER_SUNRISE);
    dawn.SetTime(54000);
    // The days are a bit mask, so several weekdays are joined with a bitwise or.
    dawn.SetDays(EventWeekdayBit(1) | EventWeekdayBit(5));
    dawn.SetTargetType(ShowEventC::TARGET_CUE);
    dawn.SetTarget(TObjectId(20000, 1, -1));
}

// A show with every kind of object that carries levels or channels.
inline void BuildShow(ShowUnderTestC& show)
{
    using namespace ShowDataTest;
    show.parameterTypes.Add(ParameterTypeC(INTENSITY, "Intensity", "I", 1, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(PAN, "Pan", "P", 2, 0, nullptr));
    show.parameterTypes.Add(ParameterTypeC(TILT, "Tilt", "T", 2, 0, nullptr));
    // The three parameters sit at offsets 0, 1 and 2, which is why each channel below is patched
    // to three addresses. The intensity slot maps outputs 0-255 to 0-100 for the user, while pan
    // and tilt show the output range unchanged.
    FixtureDescC* spot =
        AddFixture(show, FIXTURE,
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("Dim", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(PAN, 0, {Group({Slot("Pan", 0, 255, 0, 255)})}), 1),
                          Parameter(Function(TILT, 0, {Group({Slot("Tilt", 0, 255, 0, 255)})}), 2)})});
    spot->SetManufacturer("Fixture Works");
    spot->SetModel("Moving Spot 3");
    // Gives each channel the next three addresses without overlap: channel 1 gets 1-3, channel 2
    // gets 4-6 and channel 24 gets 70-72. Raising CHANNELS moves the last address with it.
    for (int channel = 1; channel <= CHANNELS; ++channel)
        Patch(show, channel, FIXTURE, static_cast<std::uint32_t>(channel * 3 - 2), static_cast<std::uint32_t>(channel * 3))
            ->SetLabel(channel == 1 ? "Centre" : "");

    CueListC& first = *show.FindCueList(1, true);
    first.SetLabel("Main");
    TargetC& opening = *first.FindCue(10000, true, -1.0);
    opening.SetLabel("Opening");
    // The formulas keep levels different from channel to channel and inside the slot ranges:
    // intensity runs from 4 to 96, pan from 10 to 240 and tilt from 199 down to 176. With more
    // than 25 channels the intensity would pass 100.
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        opening.GetLevels().FindEntry(channel, INTENSITY, true)->SetLevel(channel * 4);
        opening.GetLevels().FindEntry(channel, PAN, true)->SetLevel(channel * 10);
        opening.GetLevels().FindEntry(channel, TILT, true)->SetLevel(200 - channel);
    }
    opening.GetLevels().FindEntry(2, PAN, true)->SetDelay(1500);
    opening.GetLevels().FindEntry(3, TILT, true)->SetState(7);
    TargetC& looks = *first.FindCue(20000, true, -1.0);
    looks.SetLabel("Looks");
    ParamLevelC* marked = looks.GetLevels().FindEntry(4, INTENSITY, true);
    marked->SetLevel(50);
    marked->SetMark(30000);
    // A part number of 1.0 or 2.0 asks for a part, where the cues above pass -1.0 for a cue
    // without parts. The levels of both parts go through the first part's object, and SetPart
    // tells them apart: channel 1 belongs to part 1 and channel 2 to part 2.
    TargetC& parted = *first.FindCue(30000, true, 1.0);
    parted.SetLabel("Parted");
    first.FindCue(30000, true, 2.0);
    parted.SetPartLabel("Second half", 2.0);
    for (int part = 1; part <= 2; ++part) {
        ParamLevelC* level = parted.GetLevels().FindEntry(part, INTENSITY, true);
        level->SetLevel(100);
        level->SetPart(part);
    }
    // Uses the number 10000 again in a second list, so a cue is identified by list and number
    // together.
    TargetC& encore = *show.FindCueList(2, true)->FindCue(10000, true, -1.0);
    encore.SetLabel("Encore");
    encore.GetLevels().FindEntry(5, INTENSITY, true)->SetLevel(75);

    SubMasterC& inhibit = *show.submasters.FindOrCreate(1, true);
    inhibit.SetInhibitive(true);
    inhibit.GetLevels().FindEntry(6, INTENSITY, true)->SetLevel(100);
    show.submasters.FindOrCreate(2, true)->GetLevels().FindEntry(7, INTENSITY, true)->SetLevel(40);
    PresetC& preset = *show.presets.FindOrCreate(32500, true);
    preset.SetLabel("Stage left");
    preset.GetLevels().FindEntry(8, INTENSITY, true)->SetLevel(60);
    preset.GetLevels().FindEntry(8, TILT, true)->SetLevel(90);
    preset.GetLevels().FindEntry(2, PAN, true)->SetLevel(45); // what cue 2 refers to
    // One palette of each kind under the same number, with levels 20, 40, 60 and 80. Kind 1 holds
    // an intensity and the others a pan.
    for (int kind = 1; kind <= 4; ++kind) {
        PaletteC& palette = *show.palettes.FindPalette(kind, 10000, true);
        palette.GetLevels().FindEntry(9, kind == 1 ? INTENSITY : PAN, true)->SetLevel(kind * 20);
    }
    // Passes false, so nothing is created: the palette of kind 2 must exist from the loop above,
    // or the pointer would be null.
    show.palettes.FindPalette(2, 10000, false)->GetLevels().FindEntry(1, PAN, true)->SetLevel(15); // cue 2's
    // These two entries get a source instead of a level of their own. Channel 1 points to the
    // palette by number and kind, where its pan is 15, and channel 2 to the preset, where its pan
    // is 45. Both targets need an entry for the same channel and parameter for the reference to
    // lead to a value.
    looks.GetLevels().FindEntry(1, PAN, true)->GetLevelData()->SetSource(LevelDataC::REF_PALETTE, {10000, 2, -1});
    looks.GetLevels().FindEntry(2, PAN, true)->GetLevelData()->SetSource(LevelDataC::REF_PRESET, {32500, -1, -1});
    GroupC& group = *show.groups.FindOrCreate(30000, true);
    group.SetLabel("Odd and even");
    // The channels contain runs and gaps, 1-3, 5 and 7-8, so a listing that shortens runs has both
    // cases to show.
    for (int channel : {1, 2, 3, 5, 7, 8})
        group.GetChannels().FindChannel(channel, true);
}

} // namespace FullShow
