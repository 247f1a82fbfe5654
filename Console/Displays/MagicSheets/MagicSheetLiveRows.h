#pragma once
// The rows of a live magic sheet symbol made from a channel's levels: row
// 0 the intensity (its level, its source's short name in the reference
// view, its times in the timing view), rows 1 to 3 "more" in the summary
// colour of the colour, focus and beam parameters. Texts and state colours
// come from the shared level texts (Console/Displays/Base/LevelTexts.h), so
// the sheet shows a level as the channel grid does; two colours of a
// category meet as AdjustLevelStateColor decides (red over amber over
// white over blue over green). The callers hold the context lock while the
// show's entries are read. GUI thread.

#include "Console/Displays/MagicSheets/MagicSheetLiveRecordC.h"
#include "ShowDataObjects/Core/TObjectId.h"

#include <QString>

#include <array>

class ChannelLevelC;
class IShowDataC;

// A level as the symbol writes it: "%.3f" without trailing zeros and
// point, or, as a whole number, rounded half up ("%i").
QString FormatMagicSheetLevel(double value, bool wholeNumber);

struct MagicSheetRowOptionsC {
    bool referenceView = false;
    bool timingView = false;
    // The channel display's mode (1 blind cue: levels the cue does not
    // hold are tracked and greyed).
    int mode = 0;
    // The blind cue's target in mode 1.
    TObjectId target = TObjectId(-1.0, -1.0, -1.0);
};

struct MagicSheetRowsC {
    std::array<MagicSheetRowC, MagicSheetLiveRecordC::ROW_COUNT> rows;
    // A level refers to an effect or runs at a rate.
    bool lowerMark = false;
};

// Needs the context lock. A null show reads no categories.
MagicSheetRowsC MakeMagicSheetRows(IShowDataC* show, const ChannelLevelC& levels,
                                   const MagicSheetRowOptionsC& options);
