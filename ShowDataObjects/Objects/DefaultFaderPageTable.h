#pragma once
// The default fader assignments: 30 pages of 10 rows, each a type name
// ("playback", "submaster", "grandmaster") and a target number as decimal
// text, both in fixed 200-character buffers.
//
//   page 1        playbacks 1..10
//   page 2        playbacks 11..20
//   pages 3..5    submasters 1..30
//   page 6        playbacks 1..4, submasters 1..5, grandmaster 1
//   page 7        submaster 40, then submasters 42..50
//   pages 8..30   submasters 51..280 in runs of ten
//
// Submasters 31..39 and 41 lie on no page.
//
// The table is a constant, filled at compile time, so it is complete before
// any static initialiser or the program's entry runs; nothing writes it.
// FaderPagesC::LoadDefaults reads it, and so does anything else that needs
// the default assignments (one table for the whole program).

#include "ShowDataObjects/Objects/FaderPageLimits.h"

struct DefaultFaderRowC {
    char typeName[FADER_TEXT_LENGTH];
    char targetText[FADER_TEXT_LENGTH];
};

struct DefaultFaderPageTableC {
    DefaultFaderRowC rows[NUM_OF_SLIDER_PAGES][NUM_OF_SLIDERS_PER_PAGE];

    // The row of page 0..29 and fader 0..9; null outside.
    const DefaultFaderRowC* At(int page, int index) const
    {
        if (page < 0 || page >= NUM_OF_SLIDER_PAGES || index < 0 || index >= NUM_OF_SLIDERS_PER_PAGE)
            return nullptr;
        return &rows[page][index];
    }
};

extern const DefaultFaderPageTableC DefaultFaderPageTable;
