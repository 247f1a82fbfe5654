#pragma once
// Labels the importers write into the imported show, made of the import
// texts (catalogue category 2), and the small helpers every importer uses
// for its arguments. A caller's fixed text field is filled with
// CopyStringBounded (Common/StringCopy.h).

namespace Usitt {

// Indices of the import texts.
enum ImportTextIndex : int {
    TEXT_EFFECT = 1,
    TEXT_STEP = 2,
    TEXT_LO = 3,
    TEXT_HI = 4,
    TEXT_CUE = 5,
    TEXT_SUB = 6,
    TEXT_PAGE = 7,
    TEXT_SUBROUTINE = 8,
    TEXT_SUBMASTER = 9,
    TEXT_IMPORTED_FROM = 10,
    TEXT_IMPORTED_TIME_CODE = 11,
    TEXT_IMPORTED_REAL_TIME_CLOCK = 12,
    // Labels of the cues of a subroutine list, by step.
    TEXT_RUN_CUE = 13,
    TEXT_FADEOUT_SUBMASTER = 14,
    TEXT_BOUNCE = 15,
    TEXT_FILTER = 16,
    TEXT_DELAY = 17,
    TEXT_MACRO = 18,
    TEXT_JUMP = 19,
    TEXT_LOOP = 20,
    TEXT_GO = 21,
    TEXT_HOLD = 22,
    TEXT_RETURN = 23,
    TEXT_WAS_EFFECT = 24
};

// Whether a label names an object made from a subroutine.
enum class LabelOrigin { OBJECT, SUBROUTINE };

// The import text at index as 8-bit text, in one shared buffer of 100 bytes
// that the next call overwrites. GUI thread only.
const char* ImportText(int index);

// "(Cue 12.5) Opening"; with SUBROUTINE "(Cue 12.5 Subroutine) Opening".
// Writes at most size - 1 characters and a terminator.
void MakeCueLabel(char* out, int size, int cueTenths, const char* label, LabelOrigin origin);
// "(Sub 5 Page 2) Blue wash"; with SUBROUTINE
// "(Submaster 5 Page 2 Subroutine) Blue wash". A label that starts with
// the same prefix already keeps it once.
void MakeSubLabel(char* out, int size, int number, int page, const char* label, LabelOrigin origin);
// "Effect 3 Step 2".
void MakeEffectStepLabel(char* out, int size, int effect, int step);

// value when low <= value <= high, else fallback.
constexpr int ClampOrDefault(int value, int low, int high, int fallback)
{
    return (value >= low && value <= high) ? value : fallback;
}

} // namespace Usitt
