#pragma once
// What every importer does alike when it builds cues, cue lists, step
// effects and submasters, and reads a PATCH line. No lock: used during one
// import on its thread.

class EffectC;
class EffectStepC;
class IShowDataC;
class PartTimingC;
class SubMasterC;
class TargetC;
class UsittTextReaderC;

namespace Usitt {

// The show keeps numbered objects (cues, groups, presets, palettes,
// effects) at the user's number x 10000; the dialects give them in whole
// units, tenths or hundredths. Submasters, cue lists and parts keep their
// plain numbers.
double ShowNumberFromUnits(double units);
double ShowNumberFromTenths(double tenths);
double ShowNumberFromHundredths(double hundredths);

// Up time and delay in every slot of timing, then the down time and delay
// in the intensity-down slot.
void SetPartTiming(PartTimingC& timing, int upTime, int upDelay, int downTime, int downDelay);
constexpr double MAIN_CUE_LIST = 1.0;

// The cue's link (a cue of linkList in tenths; 0 for none) and its follow
// time (milliseconds; negative for none).
void SetLinkAndFollow(TargetC& cue, int linkTenths, int followMs, double linkList = MAIN_CUE_LIST);

// An imported cue list once its cues are built: labelled, its tracked
// levels recomputed. A list is found, not made, unless create is set (a
// cue made in a list brings the list into being).
enum class CueListE { FIND, CREATE };
void FinishCueList(IShowDataC& show, double list, const char* label, CueListE find);
// Cue list 1 labelled "Imported from <console>" and finished.
void FinishMainCueList(IShowDataC& show, const char* console);

// The "$$CEPARAMS" letters as the maker's dialects keep them, one bit each:
// B bounce, L build, V reverse, O random, N negative, A alternate, and R
// (the two values bound the random rate).
enum EffectLetter : unsigned {
    EFFECT_N = 1,
    EFFECT_A = 2,
    EFFECT_V = 4,
    EFFECT_B = 8,
    EFFECT_L = 16,
    EFFECT_O = 32,
    EFFECT_R = 64
};
// Whether a dialect's effect record keeps its letters in this layout.
template <class EffectRecord>
constexpr bool KeepsEffectLetters()
{
    return unsigned{EffectRecord::FLAG_N} == EFFECT_N && unsigned{EffectRecord::FLAG_A} == EFFECT_A &&
           unsigned{EffectRecord::FLAG_V} == EFFECT_V && unsigned{EffectRecord::FLAG_B} == EFFECT_B &&
           unsigned{EffectRecord::FLAG_L} == EFFECT_L && unsigned{EffectRecord::FLAG_O} == EFFECT_O &&
           unsigned{EffectRecord::FLAG_R} == EFFECT_R;
}

// A step effect as the dialects describe one: label, up and down times,
// dwell (negative: none), the letters and the random rate bounds (taken
// only with R).
struct StepEffectC {
    const char* label = "";
    int upTime = 0;
    int downTime = 0;
    int dwell = -1;
    unsigned letters = 0;
    int rateLow = 0;
    int rateHigh = 0;
};
// The effect of number (units), found or made, as a step effect with the
// settings; null when the show cannot make it.
EffectC* MakeStepEffect(IShowDataC& show, int number, const StepEffectC& settings);

// One step of a step effect: times in milliseconds, high and low levels
// 0 to 255 (stored as rounded percentages).
struct EffectStepTimesC {
    int stepTime = 0;
    int inTime = 0;
    int dwell = 0;
    int outTime = 0;
    int high = 0;
    int low = 0;
};
// The step found or made, with its times and values; null when the effect
// cannot make it.
EffectStepC* MakeEffectStep(EffectC& effect, int number, const EffectStepTimesC& times);
// A 0 to 255 level as a rounded percentage.
double LevelPercent(int level);

// A submaster's dwell as the dialects store it: -1 hold, -2 manual, else
// milliseconds.
constexpr int SUB_DWELL_HOLD = -1;
constexpr int SUB_DWELL_MANUAL = -2;
// The submaster of number, found or made, labelled, with its up and down
// times and its dwell in the show's form (hold -3, manual -5); null when
// the show cannot make it.
SubMasterC* MakeSubmaster(IShowDataC& show, int number, const char* label, int upTime, int downTime, int dwell);

// One "channel dimmer proportion" entry of a PATCH line: channel 0 to
// channelLimit (else error 21), dimmer 1 to dimmerLimit (else error 22),
// the proportion as a level. False, with the line ended, when the entry
// is out of range or malformed.
struct PatchEntryC {
    int channel = 0;
    int dimmer = 0;
    int proportion = 0;
};
bool ReadPatchEntry(UsittTextReaderC& reader, int channelLimit, int dimmerLimit, PatchEntryC& entry);

} // namespace Usitt
