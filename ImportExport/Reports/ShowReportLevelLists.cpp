// The level lists of the report: the text of one level, the intensity list
// and the parameter table. Every width is measured before anything is
// written, so no text moves once placed.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ImportExport/Reports/ReportLevels.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/ShowData.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace {

// Report text ids of the level lists.
constexpr int TEXT_INTENSITY = 61;
constexpr int TEXT_PARAMETERS = 62;
constexpr int TEXT_DELAY = 63;
constexpr int TEXT_TIME = 64;
constexpr int TEXT_MARK_CUE = 65;
constexpr int TEXT_PRESET_SHORT = 66;
constexpr int TEXT_INTENSITY_PALETTE_SHORT = 67;
constexpr int TEXT_FOCUS_PALETTE_SHORT = 68;
constexpr int TEXT_COLOR_PALETTE_SHORT = 69;
constexpr int TEXT_BEAM_PALETTE_SHORT = 70;
constexpr int TEXT_FULL = 74;
constexpr int TEXT_CHANNEL = 83;

// Palette kinds as a palette reference's list holds them.
constexpr int PALETTE_INTENSITY = 1;
constexpr int PALETTE_FOCUS = 2;
constexpr int PALETTE_COLOR = 3;
constexpr int PALETTE_BEAM = 4;

// Ends the channel and parameter lists.
constexpr int LEVELS_END = 0;
constexpr int FULL_PERCENT = 100;
// The channel text of the intensity list is measured with this in front,
// which keeps room between the pairs.
constexpr const char* CHANNEL_ROOM_FORMAT = "w%d ";
constexpr const char* NO_LEVEL = "-";

// The buffer holds 32 characters and snprintf cuts anything longer, so a format may add only a
// little text around its one integer.
QString Printf(const char* format, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return QString::fromUtf8(buffer);
}

// A kind outside the four palette kinds gets the preset abbreviation, so a reference still prints
// with some label.
int PaletteAbbreviation(int paletteKind)
{
    switch (paletteKind) {
    case PALETTE_INTENSITY:
        return TEXT_INTENSITY_PALETTE_SHORT;
    case PALETTE_FOCUS:
        return TEXT_FOCUS_PALETTE_SHORT;
    case PALETTE_COLOR:
        return TEXT_COLOR_PALETTE_SHORT;
    case PALETTE_BEAM:
        return TEXT_BEAM_PALETTE_SHORT;
    default:
        return TEXT_PRESET_SHORT;
    }
}

// The level of the channel's parameter, when the list has one.
const ParamLevelC* LevelOf(const ChannelLevelListC& list, int channel, int parameter)
{
    // Null means either that the list has no record for the channel or that the record has no
    // entry for the parameter; callers need not tell the two apart.
    const ChannelLevelC* record = list.FindChannel(channel);
    return record != nullptr ? record->FindEntry(parameter) : nullptr;
}

// The table's test of a level against the part filter: part <= 0 takes
// every part.
bool InPart(const ParamLevelC& level, int part) { return part <= 0 || static_cast<int>(level.GetPart()) == part; }

// The timing rows of a cue's table, in their order.
enum TimingRow { ROW_DELAY, ROW_TIME, ROW_MARK, ROW_COUNT };

// A delay or time of 0 counts as set and prints, since only negative values mean there is none. A
// mark must be at least 1 once cut to an integer.
bool HasTiming(const ParamLevelC& level, TimingRow row)
{
    switch (row) {
    case ROW_DELAY:
        return level.GetDelay() >= 0;
    case ROW_TIME:
        return level.GetTime() >= 0;
    default:
        return static_cast<int>(level.GetMark()) > 0;
    }
}

// Callers check HasTiming for the same row first, because a negative delay or time would otherwise
// be formatted as if it were a value.
std::string TimingText(const ParamLevelC& level, TimingRow row)
{
    switch (row) {
    case ROW_DELAY:
        return FormatReportTime(level.GetDelay());
    case ROW_TIME:
        return FormatReportTime(level.GetTime());
    default:
        return FormatNumber2(static_cast<int>(level.GetMark()));
    }
}

// Indexed by TimingRow, so the order here must follow the enum.
constexpr int TIMING_TEXT[ROW_COUNT] = {TEXT_DELAY, TEXT_TIME, TEXT_MARK_CUE};

} // namespace

// Builds the text both for measuring and for writing. A column width only holds if both passes use
// the same asPercent value.
QString ShowReportC::FormatLevel(const ChannelLevelC& record, const ParamLevelC& level, bool asPercent)
{
    const QString marker = LevelMarkText(level);
    const LevelDataC* data = level.GetLevelData();
    // A reference prints its source instead of a number, whatever asPercent says. For example, a
    // palette reference whose list is 2 and number is 5 gives the focus palette abbreviation, the
    // marker, then the formatted 5.
    if (data != nullptr && data->GetRefKind() != LevelDataC::REF_PLAIN) {
        const TObjectId& source = data->GetSource();
        const int abbreviation = data->GetRefKind() == LevelDataC::REF_PALETTE
                                     ? PaletteAbbreviation(static_cast<int>(source.list))
                                     : TEXT_PRESET_SHORT;
        return ReportText(abbreviation) + marker +
               QString::fromStdString(FormatNumber2(static_cast<int>(source.number)));
    }
    const double value = level.GetStoredLevel();
    if (asPercent) {
        const int percent =
            OutputUnitsToPercent(ScaleLevelToOutputUnits(*m_show, record, level.GetParamNumber(), value));
        // Single digits are padded to two places, so 5 percent without a marker gives "@ 5", while
        // exactly 100 prints the text for full.
        return "@" + marker + (percent == FULL_PERCENT ? ReportText(TEXT_FULL) : Printf("%2d", percent));
    }
    return marker + Printf("%d", CutToOutputUnits(value));
}

// Runs the same visit twice, first to find the widest channel and level texts, then to write the
// pairs on a fixed step so that they line up from line to line.
void ShowReportC::WriteIntensityLevels(const ChannelLevelListC& list, int kind, const int* channels, int part)
{
    if (channels == nullptr)
        return;
    // The channels whose intensity level the list shows, with their record.
    const auto visit = [&](auto&& use) {
        // The list ends at the first 0, so it must be terminated and cannot hold a channel 0.
        for (const int* channel = channels; *channel != LEVELS_END; ++channel) {
            const ChannelLevelC* record = list.FindChannel(*channel);
            const ParamLevelC* level = record != nullptr ? record->FindEntry(PARAMETER_TYPE_INTENSITY) : nullptr;
            // A negative part takes levels of any part here; 0 takes only levels whose part cuts
            // to 0, unlike in InPart.
            if (level == nullptr || (part >= 0 && static_cast<int>(level->GetPart()) != part))
                continue;
            use(*channel, *record, *level);
        }
    };
    double channelWidth = 0;
    double levelWidth = 0;
    visit([&](int channel, const ChannelLevelC& record, const ParamLevelC& level) {
        channelWidth = std::max(channelWidth, TextWidthOf(Printf(CHANNEL_ROOM_FORMAT, channel)));
        levelWidth = std::max(levelWidth, TextWidthOf(FormatLevel(record, level, true)));
    });
    // The measured text contains at least a letter and a blank, so a width of 0 means that no
    // channel passed the filter. Returning here keeps the heading from standing over an empty
    // list.
    if (channelWidth == 0)
        return;
    if (kind == LEVELS_CUE) {
        m_output->NewLine();
        WriteReportText(TEXT_INTENSITY);
    }
    m_output->NewLine();
    const double step = channelWidth + levelWidth;
    // x is the edge between the two halves of a pair: the channel number ends there and the level
    // starts there.
    double x = channelWidth;
    visit([&](int channel, const ChannelLevelC& record, const ParamLevelC& level) {
        const QString number = Printf("%d ", channel);
        m_output->SetX(x - TextWidthOf(number));
        m_output->WriteText(number);
        WriteQText(FormatLevel(record, level, true));
        x += step;
        // Breaks the line when the next level would reach the usable width. With a channel width
        // of 10, a level width of 8 and a usable width of 60, x runs 10, 28, 46; at 64 the sum is
        // 72, so a line holds three pairs.
        if (x + levelWidth >= m_usableWidth) {
            m_output->NewLine();
            x = channelWidth;
        }
    });
}

// Fills one column per channel; columns and channels must both hold at least count elements. Each
// call replaces the contents of m_parameterScratch through CollectParameters.
void ShowReportC::MeasureParameterColumns(LevelColumnC* columns, const ChannelLevelListC& list, const int* channels,
                                          int part, int count, bool isCue)
{
    const double dashWidth = m_output->TextWidth(NO_LEVEL);
    for (int index = 0; index < count; ++index) {
        const int channel = channels[index];
        LevelColumnC& column = columns[index];
        column.channel = channel;
        // The header row puts the channel text in the label area, so the label can't be narrower
        // than that.
        column.labelWidth = ReportTextWidth(TEXT_CHANNEL);
        double valueWidth = TextWidthOf(Printf("%d", channel));
        // CollectParameters expects a terminated list, so the single channel is wrapped in one.
        const int just[] = {channel, LEVELS_END};
        CollectParameters(list, just, 1, part, !isCue);
        const ChannelLevelC* record = list.FindChannel(channel);
        for (const int* parameter = m_parameterScratch.data(); record != nullptr && *parameter != LEVELS_END;
             ++parameter) {
            const ParamLevelC* level = record->FindEntry(*parameter);
            if (level == nullptr)
                continue;
            column.labelWidth = std::max(column.labelWidth, GetParameter(*parameter).nameWidth);
            valueWidth = std::max(valueWidth, TextWidthOf(FormatLevel(*record, *level, false)));
            // Timing rows are written for cues only, so other kinds don't widen their columns for
            // them.
            if (!isCue)
                continue;
            for (int row = 0; row < ROW_COUNT; ++row) {
                if (!HasTiming(*level, static_cast<TimingRow>(row)))
                    continue;
                valueWidth = std::max(valueWidth, m_output->TextWidth(TimingText(*level, static_cast<TimingRow>(row))));
                column.labelWidth = std::max(column.labelWidth, ReportTextWidth(TIMING_TEXT[row]));
            }
        }
        // The width of one dash is the gap between columns: values up to 30 wide and a dash of 5
        // give a column of 35.
        column.columnWidth = valueWidth + dashWidth;
    }
}

void ShowReportC::WriteParameterLevels(const ChannelLevelListC& list, int kind, const int* channels, int part)
{
    // Without the parameter table CollectParameters has nothing to mark, so no rows could be
    // written.
    if (channels == nullptr || channels[0] == LEVELS_END || m_parameters.empty())
        return;
    int count = 0;
    while (channels[count] != LEVELS_END)
        ++count;
    // If the allocation fails the table is left out and the report goes on.
    std::unique_ptr<LevelColumnC[]> columns(new (std::nothrow) LevelColumnC[static_cast<std::size_t>(count)]);
    if (!columns)
        return;
    const bool isCue = kind == LEVELS_CUE;
    MeasureParameterColumns(columns.get(), list, channels, part, count, isCue);
    if (isCue) {
        m_output->NewLine();
        WriteReportText(TEXT_PARAMETERS);
    }
    // Each pass writes one block of columns with its own header and rows. At least one column is
    // taken per pass, so first moves on and the loop ends.
    for (int first = 0; first < count;) {
        // The columns that fit beside the widest label; at least one.
        double label = 0;
        double sum = 0;
        int taken = 0;
        for (int index = first; index < count; ++index) {
            // A further column can widen the label as well as the sum, so both are tried before
            // either is kept. With a usable width of 100, a label of 20 and a sum of 60, a column
            // 20 wide would just fit, but if its label needs 30 the total is 110 and it starts the
            // next block.
            const double widestLabel = std::max(label, columns[index].labelWidth);
            const double widths = sum + columns[index].columnWidth;
            if (taken > 0 && widestLabel + widths > m_usableWidth)
                break;
            label = widestLabel;
            sum = widths;
            ++taken;
        }
        const LevelColumnC* block = columns.get() + first;

        m_output->NewLine();
        WriteReportText(TEXT_CHANNEL);
        // x is moved to the right edge of a column before its text is written, and texts are
        // placed back from that edge by their own width.
        double x = label;
        for (int index = 0; index < taken; ++index) {
            x += block[index].columnWidth;
            const QString number = Printf("%d", block[index].channel);
            m_output->SetX(x - TextWidthOf(number));
            m_output->WriteText(number);
        }

        // Collected again for this block's channels alone, so a parameter used only in another
        // block gets no row here. A cue's table leaves out intensity.
        CollectParameters(list, channels + first, taken, part, !isCue);
        // The rows run over a copy, so they do not depend on the shared scratch list staying
        // unchanged while they are written.
        const std::vector<int> parameters = m_parameterScratch;
        for (const int* parameter = parameters.data(); *parameter != LEVELS_END; ++parameter) {
            const ParamEntryC& entry = GetParameter(*parameter);
            m_output->NewLine();
            m_output->SetX(label - entry.nameWidth);
            m_output->WriteText(entry.name);
            m_output->WriteText(":");
            // Notes which timing rows have a value in at least one column, so that rows without
            // values are skipped below.
            bool timing[ROW_COUNT] = {};
            x = label;
            for (int index = 0; index < taken; ++index) {
                x += block[index].columnWidth;
                const ChannelLevelC* record = list.FindChannel(block[index].channel);
                const ParamLevelC* level = LevelOf(list, block[index].channel, *parameter);
                // A missing record also gives a null level, so record is not null once this test
                // is passed.
                if (level == nullptr || !InPart(*level, part)) {
                    // The dash starts at the middle of the column, while values end at its right
                    // edge.
                    m_output->SetX(x - block[index].columnWidth * 0.5);
                    m_output->WriteText(NO_LEVEL);
                    continue;
                }
                const QString text = FormatLevel(*record, *level, false);
                m_output->SetX(x - TextWidthOf(text));
                m_output->WriteText(text);
                for (int row = 0; row < ROW_COUNT; ++row)
                    timing[row] = timing[row] || HasTiming(*level, static_cast<TimingRow>(row));
            }
            for (int row = 0; isCue && row < ROW_COUNT; ++row) {
                if (!timing[row])
                    continue;
                m_output->NewLine();
                WriteReportText(TIMING_TEXT[row]);
                m_output->WriteText(":");
                x = label;
                for (int index = 0; index < taken; ++index) {
                    x += block[index].columnWidth;
                    const ParamLevelC* level = LevelOf(list, block[index].channel, *parameter);
                    // A channel without this timing leaves its cell blank; the dash is kept for a
                    // missing level.
                    if (level == nullptr || !InPart(*level, part) || !HasTiming(*level, static_cast<TimingRow>(row)))
                        continue;
                    const std::string text = TimingText(*level, static_cast<TimingRow>(row));
                    m_output->SetX(x - m_output->TextWidth(text));
                    m_output->WriteText(text);
                }
            }
        }
        first += taken;
    }
}

// Writes the intensity list first, unless skipped, and then the parameter table.
void ShowReportC::WriteLevels(ChannelLevelListC& list, int kind, bool skipIntensity)
{
    m_show->UpdateChannelTimestamps(&list);
    // Part 0 makes CollectChannels accept levels of any part.
    std::vector<int> channels = CollectChannels(list, 0, true);
    if (!skipIntensity)
        WriteIntensityLevels(list, kind, channels.data(), ALL_PARTS);
    // A cue's table omits intensity, so channels with nothing but an intensity level are dropped;
    // they would otherwise be columns of dashes.
    if (kind == LEVELS_CUE)
        channels = CollectChannels(list, 0, false);
    WriteParameterLevels(list, kind, channels.data(), ALL_PARTS);
}
