#pragma once
// The colours of a live magic sheet symbol's rows, by an entry's mark code
// t (the live source's change kind: 0 or 7 a cue, 8 or 33 a submaster, 23
// manual), its source code k and the bright flag b (the value's byte flag
// clear):
// - the level colour of the intensity text (a value in state 8 greyed
//   first);
// - the category colour of a colour, focus or beam entry (a tracked entry
//   of a blind cue greyed unless its source is 1 or 4);
// - the summary of a row's category colours: red wins, then amber, white,
//   light blue, blue, muted green, green, magenta, greyed, yellow and grey
//   in that order; two colours of none of these give black.
// Plain functions of their arguments.

#include <QColor>

namespace MagicSheetColour {
QColor Red();
QColor Amber();
QColor White();
QColor LightBlue();
QColor Blue();
QColor MutedGreen();
QColor Green();
QColor Magenta();
QColor Greyed();
QColor Yellow();
QColor Grey();
QColor Lilac();
QColor Black();
// The background of an entry whose reference is 0 (a stopped effect).
QColor StoppedBackground();
} // namespace MagicSheetColour

// The value's first code that marks a filtered level.
constexpr int MAGIC_SHEET_STATE_FILTERED = 8;

QColor MagicSheetLevelColour(int markCode, int sourceCode, bool bright, int valueState);
QColor MagicSheetCategoryColour(int markCode, int sourceCode, bool bright, bool tracked);
// The summary colour after one more entry of colour next.
QColor CombineMagicSheetSummary(const QColor& summary, const QColor& next);
