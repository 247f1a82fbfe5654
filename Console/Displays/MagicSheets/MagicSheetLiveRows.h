#pragma once
// The rows of a live magic sheet symbol made from a channel's levels: row
// 0 the intensity, rows 1 to 3 "more" in the summary colour of the colour,
// focus and beam parameters (MagicSheetLiveColours.h).
// Row 0's text: the times in the timing view; in the reference view a
// palette or preset reference ("IP", "FP", "CP", "BP" by the palette's
// kind, "Pr", then its number), else the level as a whole number, or
// "E<effect>" for a level that runs an effect; otherwise the level with
// its decimals. "-" stands for an asserted 0. A level whose effect
// reference is 0 (stopped) gets the background RGB 70, 60, 105. Its text
// colour and marker come from the display value (none: white, no marker).
// The lower mark: any entry with a time or delay of its own. The callers
// hold the context lock while the show's entries are read. GUI thread.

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
    // An entry has a time or delay of its own.
    bool lowerMark = false;
};

// Needs the context lock. A null show reads no categories.
MagicSheetRowsC MakeMagicSheetRows(IShowDataC* show, const ChannelLevelC& levels,
                                   const MagicSheetRowOptionsC& options);
