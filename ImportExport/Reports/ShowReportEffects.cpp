// The effect listing of the report: a step-based effect as a table of its
// steps, an absolute effect as a table of its first step's values, and the
// linear, focus and colour effects as a drawing of their shape on a square
// grid with their timing and attributes beside it. The show is only read:
// a value a step lacks is looked up without being made.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ReportRangeListC.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Report text ids of the effect listing.
constexpr int EFFECT_TEXT_CHANNELS = 84;
constexpr int EFFECT_TEXT_STEP_BASED = 85;
constexpr int EFFECT_TEXT_ABSOLUTE = 86;
constexpr int EFFECT_TEXT_FOCUS = 87;
constexpr int EFFECT_TEXT_COLOR = 88;
constexpr int EFFECT_TEXT_LINEAR = 89;
constexpr int EFFECT_TEXT_DURATION = 90;
constexpr int EFFECT_TEXT_LOOPS = 91;
constexpr int EFFECT_TEXT_INFINITE = 92;
constexpr int EFFECT_TEXT_POSITIVE = 93;
constexpr int EFFECT_TEXT_NEGATIVE = 94;
constexpr int EFFECT_TEXT_FORWARD = 95;
constexpr int EFFECT_TEXT_REVERSE = 96;
constexpr int EFFECT_TEXT_BOUNCE = 97;
constexpr int EFFECT_TEXT_BUILD = 98;
constexpr int EFFECT_TEXT_ALTERNATE = 99;
constexpr int EFFECT_TEXT_RANDOM_GROUPS = 100;
constexpr int EFFECT_TEXT_LOW_RANDOM = 101;
constexpr int EFFECT_TEXT_HIGH_RANDOM = 102;
constexpr int EFFECT_TEXT_SCALE = 103;
constexpr int EFFECT_TEXT_GROUPING = 104;
constexpr int EFFECT_TEXT_SPREAD = 105;
constexpr int EFFECT_TEXT_TRAIL = 106;
constexpr int EFFECT_TEXT_SOLO = 107;
constexpr int EFFECT_TEXT_EVEN = 108;
constexpr int EFFECT_TEXT_ENTRY = 109;
constexpr int EFFECT_TEXT_EXIT = 110;
constexpr int EFFECT_TEXT_CASCADE = 111;
constexpr int EFFECT_TEXT_IMMEDIATE = 112;
constexpr int EFFECT_TEXT_ACTION = 117;
constexpr int EFFECT_TEXT_LEVEL = 118;
constexpr int EFFECT_TEXT_STEP = 119;
constexpr int EFFECT_TEXT_TIME = 120;
constexpr int EFFECT_TEXT_IN = 121;
constexpr int EFFECT_TEXT_DWELL = 122;
constexpr int EFFECT_TEXT_DECAY = 123;
constexpr int EFFECT_TEXT_ON = 124;
constexpr int EFFECT_TEXT_OFF = 125;
constexpr int EFFECT_TEXT_PARAMETERS = 62;
constexpr int EFFECT_TEXT_PRESET = 66;
// "IP", "FP", "CP", "BP" by palette kind 1..4.
constexpr int EFFECT_TEXT_FIRST_PALETTE = 67;
// Kind k uses text id EFFECT_TEXT_FIRST_PALETTE + k - 1, so kinds 1 to 4 take ids 67 to 70.
constexpr int PALETTE_KINDS = 4;

// Entry and exit modes 0..3 and their texts.
constexpr int MODE_TEXTS[] = {115, 113, 116, 114};

// A trail of exactly this percentage is labelled as solo instead of being shown as a plain figure.
constexpr int SOLO_TRAIL = 100;
// A grouping of one channel has no cascade.
constexpr int SINGLE_GROUPING = 1;
// The spacing mode of a shape whose points carry their own second
// coordinate; any other spreads the points evenly.
constexpr int SPACING_BY_COORDINATE = 2;
// The drawing's square, in graph units, and its half.
constexpr double GRAPH_CELLS = 10;
constexpr double GRAPH_HALF = 5;
// Where the text beside a drawing starts, in graph units.
constexpr double GRAPH_TEXT_COLUMN = 12;
// Indexes of a point's coordinates. The level is drawn upwards; the second is read only for shapes
// that use SPACING_BY_COORDINATE.
constexpr int SHAPE_LEVEL = 0;
constexpr int SHAPE_SECOND = 1;

// A value's reference kinds (its on kind).
constexpr int REFERENCE_PALETTE = 3;
constexpr int REFERENCE_PRESET = 4;

// In a step-based effect, the numbers under which a step's pattern keeps its on point and its off
// point.
constexpr double FIRST_VALUE = 1.0;
constexpr double SECOND_VALUE = 2.0;

// The format must take exactly one int. Output beyond 47 characters is cut off.
std::string IntText(const char* format, int value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The cast drops fractions of a millisecond, so 999.7 is formatted as 999.
std::string TimeOf(double milliseconds) { return FormatReportTime(static_cast<int>(milliseconds)); }

} // namespace

// Chooses the layout from the type the caller passes in. A type not listed here writes nothing.
void ShowReportC::WriteEffectContents(EffectC& effect, int type)
{
    switch (type) {
    case EffectC::TYPE_STEP_BASED:
        WriteStepEffect(effect);
        break;
    case EffectC::TYPE_ABSOLUTE:
        WriteAbsoluteEffect(effect);
        break;
    case EffectC::TYPE_LINEAR:
    case EffectC::TYPE_FOCUS:
    case EffectC::TYPE_COLOR:
        WriteEffectGraph(effect, type);
        break;
    default:
        break;
    }
}

// Draws the grid at the current position and returns its top edge. The call may start a new page,
// so a caller must place its drawing by the returned value and not by a position read earlier.
double ShowReportC::DrawGraphGrid(int columns, int rows)
{
    const double u = m_graphUnit;
    double y0 = m_output->GetY();
    // Y grows down the page. The grid must fit as a whole: with a unit of 20, 10 rows and a usable
    // height of 700, a start at 550 would end at 750, so the grid moves to a new page.
    if (y0 + rows * u > m_usableHeight) {
        m_output->NewPage();
        y0 = m_output->GetY();
    }
    m_output->SetColor(1, 0, 1);
    m_output->SetGray(0);
    // The bound is inclusive because n cells need n + 1 lines; a grid of 10 by 10 has 11 each way.
    for (int k = 0; k <= rows; ++k) {
        m_output->MoveTo(0, y0 + k * u);
        m_output->LineTo(columns * u, y0 + k * u);
    }
    for (int k = 0; k <= columns; ++k) {
        m_output->MoveTo(k * u, y0);
        m_output->LineTo(k * u, y0 + rows * u);
    }
    m_output->Stroke();
    return y0;
}

// The tests form a ranking. A duration of 0 or more wins, even if a cycle count is set; a negative
// duration falls back to the cycle count; with neither, the effect is shown as endless. So a
// duration of -1 with 3 cycles is reported as 3 loops.
void ShowReportC::WriteEffectDuration(const EffectC& effect, double x)
{
    m_output->NewLine();
    m_output->SetX(x);
    if (effect.GetDuration() >= 0) {
        WriteReportText(EFFECT_TEXT_DURATION);
        m_output->WriteText(": " + FormatReportTime(effect.GetDuration()));
    } else if (effect.GetCycles() > 0) {
        WriteReportText(EFFECT_TEXT_LOOPS);
        m_output->WriteText(IntText(": %d", effect.GetCycles()));
    } else {
        WriteReportText(EFFECT_TEXT_INFINITE);
    }
}

// Writes the grouping, trail, entry and exit lines, each starting at x. The absolute effect passes
// 0 for the left margin, while the graph passes the column beside its drawing.
void ShowReportC::WriteEffectAttributes(const EffectC& effect, double x)
{
    const auto line = [&](int labelId) {
        m_output->NewLine();
        m_output->SetX(x);
        WriteReportText(labelId);
        m_output->WriteText(": ");
    };
    const auto mode = [&](int code) {
        m_output->MoveRight(m_unitWidth);
        // The range check protects the table lookup. A mode outside 0..3 leaves the gap but no
        // text.
        if (code >= 0 && code < static_cast<int>(std::size(MODE_TEXTS)))
            WriteReportText(MODE_TEXTS[code]);
    };
    const auto cascade = [&](bool on) {
        m_output->MoveRight(m_unitWidth);
        WriteReportText(on ? EFFECT_TEXT_CASCADE : EFFECT_TEXT_IMMEDIATE);
    };
    // Any grouping other than 1 counts as grouped here, including 0 or less, which the next line
    // prints as a spread.
    const bool grouped = effect.GetGrouping() != SINGLE_GROUPING;

    line(EFFECT_TEXT_GROUPING);
    if (effect.GetGrouping() > 0)
        m_output->WriteText(IntText("%d", effect.GetGrouping()));
    else
        WriteReportText(EFFECT_TEXT_SPREAD);

    line(EFFECT_TEXT_TRAIL);
    // This test has to come before the general one, since 100 is also above 0 and would otherwise
    // print as an ordinary percentage. A trail of 0 or less is shown as even.
    if (effect.GetTrail() == SOLO_TRAIL) {
        WriteReportText(EFFECT_TEXT_SOLO);
        m_output->WriteText(IntText("%d%%", SOLO_TRAIL));
    } else if (effect.GetTrail() > 0) {
        m_output->WriteText(IntText("%d%%", effect.GetTrail()));
    } else {
        WriteReportText(EFFECT_TEXT_EVEN);
    }

    line(EFFECT_TEXT_ENTRY);
    m_output->WriteText(FormatReportTime(effect.GetEntryTime()));
    if (grouped)
        cascade(effect.IsEntryCascade());
    mode(effect.GetEntryMode());

    line(EFFECT_TEXT_EXIT);
    m_output->WriteText(FormatReportTime(effect.GetExitTime()));
    // An effect that runs for ever never exits by itself, so its exit has
    // no cascade.
    if (grouped && (effect.GetDuration() > 0 || effect.GetCycles() > 0))
        cascade(effect.IsExitCascade());
    mode(effect.GetExitMode());
}

// Lists the names of the step's parameters after a label, wrapping within the column that starts
// at x. A null step writes nothing at all.
void ShowReportC::WriteStepParameters(const EffectStepC* step, double x)
{
    if (step == nullptr)
        return;
    m_output->NewLine();
    m_output->SetX(x);
    WriteReportText(EFFECT_TEXT_PARAMETERS);
    m_output->WriteText(": ");
    // The running position is kept here, starting after the label, and each name is placed by it.
    // That lets the wrap test run before anything is written.
    double px = m_output->GetX();
    for (const std::int32_t parameter : step->GetParameterTypes()) {
        if (parameter < 0 || parameter >= GetParameterCount())
            continue; // not in the show's parameter table
        const ParamEntryC& entry = GetParameter(parameter);
        // A name that would reach the page's edge goes to the next line. With a usable width of
        // 500, a name 40 wide at 470 would end at 510, so it wraps and starts again at x.
        if (px + entry.nameWidth >= m_usableWidth) {
            m_output->NewLine();
            px = x;
        }
        m_output->SetX(px);
        m_output->WriteText(entry.name);
        px += entry.nameWidth + m_unitWidth * 0.5;
    }
}

// Works in two modes. With write false it writes nothing and returns the width the value would
// take; with write true it writes the value and returns 0, which is not a width. Both modes must
// choose the same text, or the columns measured with one will not fit what the other writes.
double ShowReportC::WriteStepLevel(const StepPointC* value, double level, bool write)
{
    QString abbreviation;
    bool reference = false;
    int number = 0;
    // A value that refers to a palette or preset is shown by that reference, and the level passed
    // in is then ignored.
    if (value != nullptr && (value->GetOnKind() == REFERENCE_PALETTE || value->GetOnKind() == REFERENCE_PRESET)) {
        reference = true;
        const TObjectId& source = value->GetSource();
        number = static_cast<int>(source.number);
        if (value->GetOnKind() == REFERENCE_PRESET) {
            abbreviation = ReportText(EFFECT_TEXT_PRESET);
        } else {
            // For a palette the source's list field holds the palette kind, so kind 2 takes text
            // id 68. A kind outside 1..4 gets no abbreviation, but its number is still written.
            const int kind = static_cast<int>(source.list);
            if (kind >= 1 && kind <= PALETTE_KINDS)
                abbreviation = ReportText(EFFECT_TEXT_FIRST_PALETTE + kind - 1);
        }
    }
    if (reference) {
        // The last argument of WriteNumber is false here because only the width is wanted; the
        // writing branch passes true.
        if (!write)
            return TextWidthOf(abbreviation) + WriteNumber(number, 0, false, false);
        m_output->WriteText(abbreviation);
        WriteNumber(number, 0, false, true);
        return 0;
    }
    // The cast drops the fraction, so a level of 74.9 shows as 74.
    const std::string text = IntText("%d", static_cast<int>(level));
    if (!write)
        return m_output->TextWidth(text);
    m_output->WriteText(text);
    return 0;
}

// The columns parameter changes meaning with write. When measuring, it holds widths that this row
// may enlarge; when writing, it holds the x positions of the cells and is only read.
void ShowReportC::WriteEffectStepRow(const EffectStepC& step, StepColumnsC& columns, bool write)
{
    // The on and off values are read as they are: a step without them
    // shows 0 (the report never adds to the show).
    const StepListC& pattern = step.Pattern();
    const StepPointC* on = pattern.FindPoint(FIRST_VALUE);
    const StepPointC* off = pattern.FindPoint(SECOND_VALUE);
    // The points of a relative pattern are fractions of the step's size: a coordinate of 0.5 with
    // size 80 gives level 40. Otherwise the coordinate is already the level and is left alone.
    const double scale = pattern.IsRelative() ? step.GetSize() : 1.0;
    const auto levelOf = [&](const StepPointC* value) {
        return value != nullptr ? value->GetCoordinate(SHAPE_LEVEL) * scale : 0.0;
    };
    // The order must match the headings in WriteStepEffect: step, time, in, dwell, decay. The
    // decay is the in time of the off point.
    const std::string texts[] = {
        IntText("%d", static_cast<int>(step.GetNumber())),
        FormatReportTime(step.GetStepTime()),
        TimeOf(on != nullptr ? on->GetInTime() : 0),
        TimeOf(on != nullptr ? on->GetDwellTime() : 0),
        TimeOf(off != nullptr ? off->GetInTime() : 0),
    };
    if (write)
        m_output->NewLine();
    std::size_t column = 0;
    for (const std::string& text : texts) {
        if (write) {
            m_output->SetX(columns[column]);
            m_output->WriteText(text);
        } else {
            columns[column] = std::max(columns[column], m_output->TextWidth(text));
        }
        ++column;
    }
    // These two cells continue the column count from the texts above, on first and then off,
    // matching the order of the headings.
    for (const StepPointC* value : {on, off}) {
        if (write) {
            m_output->SetX(columns[column]);
            WriteStepLevel(value, levelOf(value), true);
        } else {
            columns[column] = std::max(columns[column], WriteStepLevel(value, levelOf(value), false));
        }
        ++column;
    }
    // The channel column is last and has no measured width, so the measuring pass ends here.
    if (!write)
        return;
    ReportRangeListC ranges;
    BuildRangeWidths(ranges, step.Channels(), m_unitWidth * 0.5);
    const double first = columns[STEP_COLUMN_CHANNELS];
    // A channel column that starts on a line of its own (it would not
    // fit beside the others) is only written when there are channels.
    if (m_stepChannelsOwnLine && !ranges.Entries().empty())
        m_output->NewLine();
    FlowRanges(ranges, first, STEPS_EXACT);
}

// Builds the table in two passes over the steps, because a column's position depends on the widest
// cell before it in every row. m_stepChannelsOwnLine is set between the passes and must be settled
// before any row is written, since WriteEffectStepRow reads it.
void ShowReportC::WriteStepEffect(EffectC& effect)
{
    m_output->NewLine();
    WriteReportText(EFFECT_TEXT_STEP_BASED);
    WriteEffectDuration(effect, 0);

    m_output->NewLine();
    WriteReportText(effect.IsNegative() ? EFFECT_TEXT_NEGATIVE : EFFECT_TEXT_POSITIVE);
    m_output->MoveRight(m_unitWidth);
    WriteReportText(effect.IsReverse() ? EFFECT_TEXT_REVERSE : EFFECT_TEXT_FORWARD);
    const std::pair<bool, int> flags[] = {{effect.IsBounce(), EFFECT_TEXT_BOUNCE},
                                          {effect.IsBuild(), EFFECT_TEXT_BUILD},
                                          {effect.IsAlternate(), EFFECT_TEXT_ALTERNATE},
                                          {effect.IsRandomGroup(), EFFECT_TEXT_RANDOM_GROUPS}};
    for (const auto& [set, textId] : flags) {
        if (!set)
            continue;
        m_output->MoveRight(m_unitWidth);
        WriteReportText(textId);
    }
    // Both rates must be above 0; if either is missing, neither is written.
    if (effect.GetRandomRateHigh() > 0 && effect.GetRandomRateLow() > 0) {
        char low[48];
        char high[48];
        std::snprintf(low, sizeof low, " %1.0f ", effect.GetRandomRateLow());
        std::snprintf(high, sizeof high, " %1.0f", effect.GetRandomRateHigh());
        m_output->MoveRight(m_unitWidth);
        WriteReportText(EFFECT_TEXT_LOW_RANDOM);
        m_output->WriteText(low);
        WriteReportText(EFFECT_TEXT_HIGH_RANDOM);
        m_output->WriteText(high);
    }

    // The positions in this array are the column numbers used by WriteEffectStepRow, so headings
    // and cells have to be reordered together.
    constexpr int headings[] = {EFFECT_TEXT_STEP, EFFECT_TEXT_TIME, EFFECT_TEXT_IN,      EFFECT_TEXT_DWELL,
                                EFFECT_TEXT_DECAY, EFFECT_TEXT_ON,  EFFECT_TEXT_OFF, EFFECT_TEXT_CHANNELS};
    StepColumnsC widths{};
    // Starting from the heading widths keeps a column from becoming narrower than its own heading.
    for (std::size_t k = 0; k < STEP_COLUMN_CHANNELS; ++k)
        widths[k] = ReportTextWidth(headings[k]);
    const EffectStepListC& steps = effect.Steps();
    for (const EffectStepC* step = steps.First(); step != nullptr; step = steps.FindAfter(step->GetNumber()))
        WriteEffectStepRow(*step, widths, false);

    const double gap = m_unitWidth * 0.5;
    // Turns widths into left edges, with the first column at 0. Widths of 30, 40 and 20 with a gap
    // of 5 give edges at 0, 35, 80 and 105.
    StepColumnsC positions{};
    positions[1] = widths[0] + gap;
    for (std::size_t k = 1; k < STEP_COLUMN_CHANNELS; ++k)
        positions[k + 1] = positions[k] + gap + widths[k];

    // The channels go under the other cells, from the second column, when
    // their column would reach past the page.
    m_stepChannelsOwnLine =
        positions[STEP_COLUMN_CHANNELS] + ReportTextWidth(EFFECT_TEXT_CHANNELS) >= m_usableWidth;
    // Changing the shared position is enough to move both the heading and the channels of every
    // row, as both read it from this table.
    if (m_stepChannelsOwnLine)
        positions[STEP_COLUMN_CHANNELS] = positions[1];

    m_output->NewLine();
    for (std::size_t k = 0; k < std::size(headings); ++k) {
        // The channel heading drops to a second line as well, so the headings have the same shape
        // as the rows below them.
        if (k == STEP_COLUMN_CHANNELS && m_stepChannelsOwnLine)
            m_output->NewLine();
        m_output->SetX(positions[k]);
        WriteReportText(headings[k]);
    }
    for (const EffectStepC* step = steps.First(); step != nullptr; step = steps.FindAfter(step->GetNumber()))
        WriteEffectStepRow(*step, positions, true);
}

// Only the first step is used: its points become the rows of the table, one each. An effect with
// no steps ends after its attributes.
void ShowReportC::WriteAbsoluteEffect(EffectC& effect)
{
    const double gap = m_unitWidth * 0.5;
    m_output->NewLine();
    WriteReportText(EFFECT_TEXT_ABSOLUTE);
    WriteEffectDuration(effect, 0);
    WriteEffectAttributes(effect, 0);

    const EffectStepC* step = effect.Steps().First();
    if (step == nullptr)
        return;
    WriteStepParameters(step, 0);
    const StepPointListC& values = step->Pattern().Points();

    double actionWidth = ReportTextWidth(EFFECT_TEXT_ACTION);
    double timeWidth = ReportTextWidth(EFFECT_TEXT_TIME);
    double dwellWidth = ReportTextWidth(EFFECT_TEXT_DWELL);
    double levelWidth = ReportTextWidth(EFFECT_TEXT_LEVEL);
    // Each column starts at its heading's width and is widened by the values, measured with the
    // same formatting that the second loop writes.
    for (const StepPointC* value = values.First(); value != nullptr; value = values.FindAfter(value->GetNumber())) {
        actionWidth = std::max(actionWidth, m_output->TextWidth(IntText("%d", static_cast<int>(value->GetNumber()))));
        timeWidth = std::max(timeWidth, m_output->TextWidth(TimeOf(value->GetInTime())));
        dwellWidth = std::max(dwellWidth, m_output->TextWidth(TimeOf(value->GetDwellTime())));
        levelWidth = std::max(levelWidth, WriteStepLevel(value, value->GetCoordinate(SHAPE_LEVEL), false));
    }
    // The stops are the right edges of the columns. Widths of 40, 50, 45 and 30 with a gap of 5
    // give stops at 40, 95, 145 and 180.
    const double stop1 = actionWidth;
    const double stop2 = gap + timeWidth + actionWidth;
    const double stop3 = gap + stop2 + dwellWidth;
    const double stop4 = gap + stop3 + levelWidth;
    m_output->SetTabStops(stop1, stop2, stop3, stop4, 0);

    m_output->NewLine();
    for (const int heading : {EFFECT_TEXT_ACTION, EFFECT_TEXT_TIME, EFFECT_TEXT_DWELL, EFFECT_TEXT_LEVEL})
        WriteReportTextRightAligned(heading);
    for (const StepPointC* value = values.First(); value != nullptr; value = values.FindAfter(value->GetNumber())) {
        m_output->NewLine();
        m_output->WriteRightAligned(IntText("%d", static_cast<int>(value->GetNumber())));
        m_output->WriteRightAligned(TimeOf(value->GetInTime()));
        m_output->WriteRightAligned(TimeOf(value->GetDwellTime()));
        const double level = value->GetCoordinate(SHAPE_LEVEL);
        const double width = WriteStepLevel(value, level, false);
        // A level may be written in two pieces, abbreviation and number, from the current
        // position. It is therefore aligned by hand: measured first, then started so that it ends
        // at the last stop.
        m_output->SetX(stop4 - width);
        WriteStepLevel(value, level, true);
    }
}

// Puts the drawing on the left and the text on its right, so the two share the same stretch of
// page. The grid comes first because it settles which page and height the shape is drawn at.
void ShowReportC::WriteEffectGraph(EffectC& effect, int type)
{
    // Any type other than focus or colour gets the linear title.
    const int title = type == EffectC::TYPE_FOCUS   ? EFFECT_TEXT_FOCUS
                      : type == EffectC::TYPE_COLOR ? EFFECT_TEXT_COLOR
                                                    : EFFECT_TEXT_LINEAR;
    m_output->NewLine();
    WriteReportText(title);
    m_output->NewLineIfRoom();

    const EffectStepC* step = effect.Steps().First();
    if (step == nullptr)
        return;
    const StepListC& pattern = step->Pattern();
    const bool evenSpacing = pattern.GetDimensionCount() != SPACING_BY_COORDINATE;

    const double u = m_graphUnit;
    const double y0 = DrawGraphGrid(static_cast<int>(GRAPH_CELLS), static_cast<int>(GRAPH_CELLS));

    // The shape in blue: level upwards, across either evenly spread or by
    // each value's second coordinate, both from -1..1 onto the square.
    const int count = static_cast<int>(pattern.PointCount());
    const double cx = GRAPH_HALF * u;
    const double cy = y0 + GRAPH_HALF * u;
    m_output->SetColor(0, 0, 1);
    // Spreads the points over a range of 2, from -1 to 1. Four points are 0.5 apart and land at
    // -0.5, 0, 0.5 and 1, so the last one touches the right edge. The test on count avoids
    // dividing by zero.
    const double spacing = evenSpacing && count > 0 ? 2.0 / count : 0.0;
    double firstX = 0;
    double firstY = 0;
    double lastX = 0;
    double lastY = 0;
    bool started = false;
    for (int i = 1; i <= count; ++i) {
        // Points are looked up by number. A missing one is skipped, but with even spacing its
        // place stays empty and the others do not move up.
        const StepPointC* value = pattern.FindPoint(i);
        if (value == nullptr)
            continue;
        const double across = evenSpacing ? i * spacing - 1 : value->GetCoordinate(SHAPE_SECOND);
        // With a unit of 10 the half square is 50, so an across value of 0.5 lies 25 right of the
        // centre.
        lastX = cx + GRAPH_HALF * u * across;
        // The level is subtracted because Y grows downwards; a level of 1 lies on the top edge of
        // the grid.
        lastY = cy - GRAPH_HALF * u * value->GetCoordinate(SHAPE_LEVEL);
        // The first point found opens the path, whatever its number, and is remembered so that the
        // shape can be closed.
        if (!started) {
            started = true;
            m_output->MoveTo(lastX, lastY);
            firstX = lastX;
            firstY = lastY;
        } else {
            m_output->LineTo(lastX, lastY);
        }
    }
    // Only a shape with its own second coordinates is closed into a loop; an evenly spread one
    // runs from left to right and stays open. Nothing is added when the last point already lies on
    // the first.
    if (!evenSpacing && count > 1 && (lastX != firstX || lastY != firstY))
        m_output->LineTo(firstX, firstY);
    m_output->Stroke();
    // Ends the blue of the shape before the text is written.
    m_output->SetGray(0);

    const double x = GRAPH_TEXT_COLUMN * u;
    const double top = m_output->GetY();
    const double bottom = y0 + GRAPH_CELLS * u;
    WriteEffectDuration(effect, x);
    WriteEffectAttributes(effect, x);
    m_output->NewLine();
    m_output->SetX(x);
    WriteReportText(EFFECT_TEXT_SCALE);
    m_output->WriteText(IntText(": %d", static_cast<int>(step->GetSize())));
    WriteStepParameters(step, x);
    // Text that ends beside the drawing would let the next output run into it, so the position
    // moves to the drawing's lower edge. At or past that edge there is nothing to do. A position
    // not below top means the text went on to a new page, where the old edge no longer applies.
    const double y = m_output->GetY();
    if (y > top && y < bottom)
        m_output->SetY(bottom);
}
