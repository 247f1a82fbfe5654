/*
 * Picks a colour from codes in two steps: the mark code tells where a level comes from, and only
 * for a cue does the source code then decide. Submaster, manual and other origins have one fixed
 * colour each. The level and category functions share these steps but differ in some source codes:
 * 5 is magenta for a level and amber for a category, 9 is green for a level and black for a
 * category. The combining function compares exact colours, so it works only on the values defined
 * here.
 */
#include "Console/Displays/MagicSheets/MagicSheetLiveColours.h"

#include <array>

namespace {

// Mark codes.
constexpr int MARK_NONE = 0;
constexpr int MARK_PLAYBACK = 7;
constexpr int MARK_SUBMASTER = 8;
constexpr int MARK_SUBMASTER_B = 33;
constexpr int MARK_MANUAL = 23;
// Source codes.
constexpr int SOURCE_ASSERTED = 1;
constexpr int SOURCE_BLUE = 2;
constexpr int SOURCE_GREEN = 3;
constexpr int SOURCE_BLOCKED = 4;
constexpr int SOURCE_MARKED = 5;
constexpr int SOURCE_DARK = 6;
constexpr int SOURCE_WHITE_A = 7;
constexpr int SOURCE_GREY = 8;
constexpr int SOURCE_MARK_CUE = 9;
constexpr int SOURCE_UNDERLINED = 10;

bool FromCue(int markCode) { return markCode == MARK_NONE || markCode == MARK_PLAYBACK; }
bool FromSubmaster(int markCode) { return markCode == MARK_SUBMASTER || markCode == MARK_SUBMASTER_B; }
bool Plain(int sourceCode)
{
    return sourceCode == 0 || sourceCode == SOURCE_WHITE_A || sourceCode == SOURCE_UNDERLINED;
}

// What a source that is neither a cue's, a submaster's nor a manual level
// shows, and the colours of the other two.
QColor ByOrigin(int markCode)
{
    if (FromSubmaster(markCode))
        return MagicSheetColour::Yellow();
    if (markCode == MARK_MANUAL)
        return MagicSheetColour::Red();
    return MagicSheetColour::Grey();
}

} // namespace

namespace MagicSheetColour {
QColor Red() { return {180, 0, 0}; }
QColor Amber() { return {199, 139, 7}; }
QColor White() { return {255, 255, 255}; }
QColor LightBlue() { return {130, 180, 255}; }
QColor Blue() { return {10, 130, 255}; }
QColor MutedGreen() { return {120, 175, 100}; }
QColor Green() { return {110, 210, 28}; }
QColor Magenta() { return {110, 40, 100}; }
QColor Greyed() { return {125, 115, 130}; }
QColor Yellow() { return {255, 255, 0}; }
QColor Grey() { return {80, 74, 94}; }
QColor Lilac() { return {165, 155, 170}; }
QColor Black() { return {0, 0, 0}; }
QColor StoppedBackground() { return {70, 60, 105}; }
} // namespace MagicSheetColour

QColor MagicSheetLevelColour(int markCode, int sourceCode, bool bright, int valueState)
{
    using namespace MagicSheetColour;
    // Tested before the origin, so a manual level (mark code 23) in state 8 is greyed, not red.
    if (valueState == MAGIC_SHEET_STATE_FILTERED)
        return Greyed();
    if (!FromCue(markCode))
        return ByOrigin(markCode);
    if (Plain(sourceCode))
        return White();
    switch (sourceCode) {
    case SOURCE_ASSERTED:
    case SOURCE_BLOCKED:
    case SOURCE_MARKED:
        return Magenta();
    case SOURCE_BLUE:
        return bright ? Blue() : LightBlue();
    case SOURCE_GREEN:
    case SOURCE_MARK_CUE:
        return bright ? Green() : MutedGreen();
    case SOURCE_GREY:
        return Greyed();
    default:
        return Black();
    }
}

QColor MagicSheetCategoryColour(int markCode, int sourceCode, bool bright, bool tracked)
{
    using namespace MagicSheetColour;
    // Runs before the origin test, so a tracked entry with source 2 is greyed even when its mark
    // code is 8, which would otherwise give yellow. Source 4 is turned into 1 and goes on to the
    // tests below.
    if (tracked) {
        if (sourceCode == SOURCE_BLOCKED)
            sourceCode = SOURCE_ASSERTED;
        else if (sourceCode != SOURCE_ASSERTED)
            return Greyed();
    }
    if (!FromCue(markCode))
        return ByOrigin(markCode);
    if (Plain(sourceCode))
        return White();
    switch (sourceCode) {
    case SOURCE_ASSERTED:
    case SOURCE_BLOCKED:
        return Magenta();
    case SOURCE_BLUE:
        return bright ? Blue() : LightBlue();
    case SOURCE_GREEN:
        return bright ? Green() : MutedGreen();
    case SOURCE_MARKED:
        return Amber();
    case SOURCE_GREY:
        return Greyed();
    case SOURCE_DARK:
    case SOURCE_MARK_CUE:
    default:
        return Black();
    }
}

QColor CombineMagicSheetSummary(const QColor& summary, const QColor& next)
{
    using namespace MagicSheetColour;
    auto either = [&](const QColor& colour) { return summary == colour || next == colour; };
    if (either(Red()))
        return Red();
    if (either(Amber()) || either(White()))
        return summary;
    // The first colour in this order that either side has wins, whichever side it is: grey with
    // blue gives blue, and blue with muted green stays blue.
    const std::array<QColor, 8> order = {LightBlue(), Blue(), MutedGreen(), Green(), Magenta(), Greyed(), Yellow(), Grey()};
    for (const QColor& colour : order) {
        if (either(colour))
            return colour;
    }
    // Black is not in the order, so it shows only when neither side has a listed colour; black
    // with grey gives grey.
    return Black();
}
