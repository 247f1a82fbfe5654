#pragma once
// Fills the status strip of one fader from the console's caches and live
// state, the same way for every fader display: playback strips (cue and
// pending texts, full and empty looks, list, label, progress and link
// state, second label), the AB playback's strip with its hang/follow text,
// submaster and grand-master strips, and the inert strip of an unassigned
// fader or of a number outside the caches. GUI thread; the playback fills
// need the context lock held (they read the live state).

#include "Console/Displays/Faders/IFaderSourceC.h"

#include <QColor>
#include <QString>

class SliderStatusControlC;

class FaderStripsC {
public:
    // The texts of the fader displays (category 28).
    static constexpr int TEXT_CATEGORY = 28;
    static constexpr int TEXT_LIST = 8;       // "L%1"
    static constexpr int TEXT_RATE = 9;       // "R:%1%"
    static constexpr int TEXT_TD = 10;        // "TD"
    static constexpr int TEXT_I = 11;         // "I"
    static constexpr int TEXT_SUB = 12;       // "S%1"
    static constexpr int TEXT_GM = 13;        // "GM%1"
    static constexpr int TEXT_HANG = 19;      // "H%1"
    static constexpr int TEXT_FOLLOW = 20;    // "F%1"
    static constexpr int TEXT_MASTER = 21;    // "Master:"
    static constexpr int TEXT_RATE_LONG = 22; // "Rate%1%"
    static constexpr int TEXT_FROZEN = 23;    // "Fr"
    static constexpr int TEXT_PAGE = 7;       // "Page %1"
    static constexpr int FULL_LEVEL = 100;

    static inline const QColor kWhite{255, 255, 255};
    static inline const QColor kText{165, 155, 170};
    static inline const QColor kRed{180, 0, 0};
    static inline const QColor kBlue{10, 130, 255};
    static inline const QColor kBlack{0, 0, 0};

    // The rate text of the strips: "R:%1%", or "Rate%1%" in the summary.
    enum class RateTextE { Short, Long };

    // A blank strip: the white texts, no upper text, no latch highlight.
    static void Clear(SliderStatusControlC& strip);
    // An inert fader: the playback look without texts, marked empty.
    static void FillInert(SliderStatusControlC& strip);
    // Playback P (needs the lock); inert when P is outside the cache.
    static void FillPlayback(SliderStatusControlC& strip, const IFaderSourceC& source, int playback, RateTextE rate);
    // The AB strip for playback 0 (needs the lock).
    static void FillAB(SliderStatusControlC& strip, const IFaderSourceC& source);
    // Submaster S; withExists also writes whether it exists in the show.
    static void FillSubmaster(SliderStatusControlC& strip, const IFaderSourceC& source, int submaster,
                              bool withExists);
    static void FillGrandmaster(SliderStatusControlC& strip, const IFaderSourceC& source, int grandmaster);

    // The label of step "rate, TD, I" and its colour.
    static QString Label(const PlaybackCacheC::RecordC& record, RateTextE rate, QColor& colour);
    // The remaining time of the current cue (ms), scaled by the rate.
    static int RemainingTime(const IFaderSourceC::LiveC& live);
    static QString Text(int index);

private:
    static void FillCueTexts(SliderStatusControlC& strip, const IFaderSourceC& source, int playback,
                             const PlaybackCacheC::RecordC& record);
};
