#pragma once
// The texts and colours every display shows for a parameter level, so that
// the channel grid, the CIA and the parameter grids show levels alike: the
// short name of a level's source, the level text, the pair of times, the
// state colour of a level, the winner of two state colours, the state code
// and colours of a cell row, and the state letters. They read the desk's
// "HighContrast" and "ShowRefString" settings (DisplayServicesC) on every
// call and keep no state. The callers hold the context lock while they
// hand in show entries. GUI thread.
//
// What they read of an entry (ParamLevelC): its level data and flag; the
// time and delay ("first" and "second" time, ms, -1 none), the byte flag
// (GetFlag), the reference number (GetEffect: the effect, -1.0 none), the
// source code c (GetState: the level's state in its fade), the mark code d
// (the live source's change kind of a live or display value, else 0), the
// rate (GetMark, -1.0 none) and the display value (kind 6, GetDisplay)
// with its first code (C: 8 filtered) and second code (D: 4 fading,
// 5 reference wins, 6 timed, 7 secondary).

#include "Console/Displays/Base/CellRowC.h"

#include <QColor>
#include <QString>

class DisplayLevelC;
class IShowDataC;
class ParamLevelC;
class TObjectId;

// The fixed colours of the level states.
namespace LevelColour {
QColor White();
QColor Grey();
QColor Red();
QColor LightRed();
QColor Blue();
QColor LightBlue();
QColor Green();
QColor MutedGreen();
// 110, 40, 100; 190, 60, 175 while "HighContrast" is on.
QColor Magenta();
QColor Yellow();
QColor PaleYellow();
QColor Amber();
QColor Lilac();
QColor Greyed();
QColor Black();
} // namespace LevelColour

// Level-state codes, named by the letter a row shows for them.
namespace LevelState {
constexpr int NONE = 0;
constexpr int A = 1;
constexpr int B = 2;
constexpr int M = 3;
constexpr int I = 4;
constexpr int R = 5;
constexpr int C = 7;
constexpr int N = 8;
} // namespace LevelState

// The time pair of an entry: "delay/time" in the short time format, "-" for
// a missing side, "- -" for none, "Man" or "Rem" for a manual or remote
// time; " L" follows when the byte flag is set. Empty for null.
QString FormatLevelTimes(const ParamLevelC* entry);

// ShortTargetName (LevelSourceName.h) with the desk's "ShowRefString":
// "Sb 3", "CP 2", "Bkgrd", or the source's label; a cue always by number.
QString ShortTargetName(const TObjectId& identity, int sourceKind, IShowDataC* show);

struct LevelTextOptionsC {
    // The entry's own source (the alternate view 1): an effect reference
    // shows as "E<n>".
    bool ownSource = false;
    // With ownSource and a reference: "E<n> <text>".
    bool withLevel = false;
    // A level without a named source shows "+" (focus, colour, beam rows).
    bool plusOnly = false;
    // The time pair alone (the alternate view 2).
    bool timesOnly = false;
    // The channel display mode (1 cue: the entry is first refreshed from
    // its palettes and presets; 6 live: the source's level is not taken).
    int mode = 0;
};

// The text shown for a level: its source's short name, "MK", "-", "FL",
// "+", or the level's number. dimmable (when given) becomes false for a
// named source whose display value's byte flag is set.
QString FormatLevelText(IShowDataC* show, const ParamLevelC* entry, const LevelTextOptionsC& options,
                        bool* dimmable = nullptr);

struct ObjectColourOptionsC {
    // The full shades; false gives the pale ones.
    bool strong = true;
    // The reference colour: red for a timed display value, else blue.
    bool forceReference = false;
    // A level the cue only tracks: only asserted, marked and moving states
    // keep their colour.
    bool restrict = false;
};

// The text colour of an entry by its source and mark (white without one).
QColor GetObjectStateColor(const ParamLevelC* entry, const ObjectColourOptionsC& options);

// The one of two state colours that wins by priority; black when neither
// is a state colour.
QColor AdjustLevelStateColor(const QColor& first, const QColor& second);

// How ComputeLevelStateColor writes a row.
enum class LevelStatePassC {
    // The row takes the state of this entry.
    Fresh,
    // A level the cue only tracks: no state, and the text greyed unless
    // the level is asserted, marked or moving.
    Dimmed,
    // One of several entries of a row: a state found for an earlier entry
    // survives later entries of lower rank.
    Accumulate,
};

// The pass for a cue (null: none), its tracked flag and whether earlier
// entries of the row were seen.
LevelStatePassC LevelStatePassFor(const void* cue, bool tracked, bool accumulate);

// Writes the row's state code and state colour (and, dimmed, its text
// colour); reference is the entry's display value (null for other kinds).
// A null entry only clears the state code.
void ComputeLevelStateColor(const ParamLevelC* entry, const DisplayLevelC* reference, LevelStatePassC pass,
                            CellRowC* row);

// "A", "B", "M", "I", "R", "C", "N" for the codes 1, 2, 3, 4, 5, 7, 8; empty
// otherwise.
QString GetStateLetter(int code);
