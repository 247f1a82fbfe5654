/*
 * Turns values already parsed by the importers into show objects, and reads one patch entry
 * straight from the text reader. Numbers are scaled to the show's form before an object is looked
 * up, and the object is then found or made and filled in. Where the show or an effect cannot
 * supply an object, the maker returns null before any setter runs, so callers have to test the
 * result. Nothing is kept between calls; all state lives in the show, the reader and the
 * arguments.
 */
#include "ImportExport/Usitt/UsittCueBuilding.h"

#include <cmath>
#include <cstdio>

#include "ImportExport/Usitt/UsittCodes.h"
#include "ImportExport/Usitt/UsittLabels.h"
#include "ImportExport/Usitt/UsittTextReaderC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

constexpr double LINKED_PART_UNSET = -1.0;
constexpr double TENTHS_PER_UNIT = 10.0;
constexpr int SHOW_DWELL_HOLD = -3;
constexpr int SHOW_DWELL_MANUAL = -5;

} // namespace

namespace Usitt {

// Unit 12 becomes 120000; tenths and hundredths are first divided down to units, so 125 tenths and
// 1250 hundredths both become 125000.
double ShowNumberFromUnits(double units)
{
    return ToScaledNumber(units);
}

double ShowNumberFromTenths(double tenths)
{
    return ToScaledNumber(tenths / TENTHS_PER_UNIT);
}

double ShowNumberFromHundredths(double hundredths)
{
    return ToScaledNumber(hundredths / HUNDREDTHS_PER_UNIT);
}

void SetPartTiming(PartTimingC& timing, int upTime, int upDelay, int downTime, int downDelay)
{
    // Slot 0 writes every slot, the intensity-down one included, so this call has to come first;
    // in the other order the up time would overwrite the down time.
    timing.SetSlot(upTime, upDelay, /*slot: all*/ 0, /*isDefault*/ false);
    timing.SetSlot(downTime, downDelay, PartTimingC::SLOT_INTENSITY_DOWN, /*isDefault*/ false);
}

void SetLinkAndFollow(TargetC& cue, int linkTenths, int followMs, double linkList)
{
    if (linkTenths != 0)
        cue.SetLink(TObjectId(ShowNumberFromTenths(linkTenths), linkList, LINKED_PART_UNSET));
    // Zero is a real follow time and still gets a reference; only a negative value means none. The
    // link above is independent and has already been set by then.
    if (followMs < 0)
        return;
    if (TargetRefC* follow = cue.GetReferences().Add()) {
        follow->SetKind(TargetRefC::KIND_FOLLOW_HANG);
        follow->SetFlag(false);
        follow->SetValue(followMs);
    }
}

void FinishCueList(IShowDataC& show, double list, const char* label, CueListE find)
{
    CueListC* cues = show.FindCueList(list, find == CueListE::CREATE);
    if (cues == nullptr)
        return;
    cues->SetLabel(label);
    cues->RebuildTrackIndex(nullptr, CueListC::NONE);
}

void FinishMainCueList(IShowDataC& show, const char* console)
{
    // Two label lengths leave room for the prefix and the console name; snprintf cuts anything
    // longer and still terminates it.
    char label[2 * LABEL_LENGTH];
    std::snprintf(label, sizeof label, "%s %s", ImportText(TEXT_IMPORTED_FROM), console);
    FinishCueList(show, MAIN_CUE_LIST, label, CueListE::FIND);
}

EffectC* MakeStepEffect(IShowDataC& show, int number, const StepEffectC& settings)
{
    EffectC* effect = show.FindEffect(ShowNumberFromUnits(number), true);
    if (effect == nullptr)
        return nullptr;
    effect->SetType(EffectC::TYPE_STEP_BASED);
    effect->SetLabel(settings.label);
    effect->SetEntryTime(settings.upTime);
    effect->SetExitTime(settings.downTime);
    // A negative dwell leaves the effect's duration as it was, while 0 is written as a duration.
    if (settings.dwell >= 0)
        effect->SetDuration(settings.dwell);
    const unsigned letters = settings.letters;
    effect->SetBounce((letters & EFFECT_B) != 0);
    effect->SetBuild((letters & EFFECT_L) != 0);
    effect->SetReverse((letters & EFFECT_V) != 0);
    effect->SetRandomGroup((letters & EFFECT_O) != 0);
    effect->SetNegative((letters & EFFECT_N) != 0);
    effect->SetAlternate((letters & EFFECT_A) != 0);
    if ((letters & EFFECT_R) != 0)
        effect->SetRandomRate(settings.rateLow, settings.rateHigh);
    return effect;
}

double LevelPercent(int level)
{
    // The product is taken in floating point, so nothing is lost before rounding: 128 gives 50.2
    // and is stored as 50, and level 1 gives 0.4 and is stored as 0.
    return std::round(level * static_cast<double>(PERCENT_FULL) / LEVEL_FULL);
}

EffectStepC* MakeEffectStep(EffectC& effect, int number, const EffectStepTimesC& times)
{
    EffectStepC* step = effect.FindOrCreateStep(number, true, false);
    if (step == nullptr)
        return nullptr;
    step->SetStepTime(times.stepTime);
    step->SetOnTime(times.inTime);
    step->SetOnDwell(times.dwell);
    step->SetOffTime(times.outTime);
    step->SetOnLevel(LevelPercent(times.high));
    step->SetOffLevel(LevelPercent(times.low));
    return step;
}

SubMasterC* MakeSubmaster(IShowDataC& show, int number, const char* label, int upTime, int downTime, int dwell)
{
    SubMasterC* submaster = show.FindSubMaster(number, true);
    if (submaster == nullptr)
        return nullptr;
    submaster->SetLabel(label);
    submaster->SetUpTime(upTime);
    submaster->SetDownTime(downTime);
    // The dialects' two negative codes are translated (-1 to -3, -2 to -5); any other value passes
    // through as milliseconds.
    submaster->SetDwellTime(dwell == SUB_DWELL_HOLD     ? SHOW_DWELL_HOLD
                            : dwell == SUB_DWELL_MANUAL ? SHOW_DWELL_MANUAL
                                                        : dwell);
    return submaster;
}

bool ReadPatchEntry(UsittTextReaderC& reader, int channelLimit, int dimmerLimit, PatchEntryC& entry)
{
    entry.channel = reader.ReadInt();
    // Channel 0 is accepted here although dimmer 0 is not, so callers must be ready for an entry
    // with channel 0.
    if (entry.channel < 0 || entry.channel > channelLimit) {
        reader.ReportError(ERROR_CHANNEL);
        return false;
    }
    entry.dimmer = reader.ReadInt();
    if (entry.dimmer < 1 || entry.dimmer > dimmerLimit) {
        reader.ReportError(ERROR_DIMMER);
        return false;
    }
    entry.proportion = reader.ReadLevel();
    // A negative level marks a malformed proportion. The channel and dimmer are already stored by
    // then, so entry is meaningful only when the result is true.
    return entry.proportion >= 0;
}

} // namespace Usitt
