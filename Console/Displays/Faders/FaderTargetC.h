#pragma once
// What a fader of a page is bound to, read from its entry of the show's
// fader pages: a playback, a submaster, a grand master, or nothing. The
// type name is compared without regard to case (FaderConfigC); "none" and
// any unknown name give KIND_NONE, an inert fader. The target is the
// decimal value of the target text's leading digits (0 when there are
// none). Whether the target has data to show is a question of the caches:
// playbacks 0..30, submasters 1..300, grand masters 1..3.

#include "Console/Displays/Faders/IFaderSourceC.h"

class FaderTargetC {
public:
    // The kinds as the fader displays number them.
    static constexpr int KIND_GRANDMASTER = 0;
    static constexpr int KIND_PLAYBACK = 1;
    static constexpr int KIND_SUBMASTER = 2;
    static constexpr int KIND_NONE = 3;

    static FaderTargetC FromEntry(const IFaderSourceC::EntryC& entry);
    // The decimal value of the text's leading digits; 0 without any.
    static int TargetNumber(const QString& text);

    int kind = KIND_NONE;
    int target = 0;
};
