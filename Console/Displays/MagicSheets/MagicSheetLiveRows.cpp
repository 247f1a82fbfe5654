/*
 * Turns a channel's chain of level entries into the four rows of its symbol. One pass over the
 * entries fills the intensity row directly and folds each colour, focus or beam entry into a
 * running summary for its row. After the pass, each row that met an entry gets the word "more" in
 * its summary colour. The options choose between times, references and plain levels for the
 * intensity text, and blind cue mode adds the test for tracked entries.
 */
#include "Console/Displays/MagicSheets/MagicSheetLiveRows.h"

#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveColours.h"
#include "Console/Input/DisplayType.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/LevelKinds.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {
constexpr int PARAMETER_INTENSITY = 1;
constexpr int CATEGORY_FOCUS = 2;
constexpr int CATEGORY_COLOUR = 3;
constexpr int CATEGORY_BEAM_FIRST = 4;
constexpr int CATEGORY_BEAM_LAST = 5;
constexpr int ROW_NO_TIME = -1;
constexpr int ROW_SOURCE_ASSERTED = 1;
constexpr int ROW_SOURCE_BLOCKED = 4;
constexpr int ROW_SOURCE_MARKED = 5;
constexpr std::size_t ROW_TEXT_SIZE = 64;
constexpr std::array<const char*, 4> PALETTE_PREFIXES = {"IP", "FP", "CP", "BP"};
const QString MORE_TEXT = QStringLiteral("more");

// The summary row of a category: 1 colour, 2 focus, 3 beam; -1 none.
int SummaryRow(int category)
{
    if (category == CATEGORY_COLOUR)
        return 1;
    if (category == CATEGORY_FOCUS)
        return 2;
    if (category >= CATEGORY_BEAM_FIRST && category <= CATEGORY_BEAM_LAST)
        return 3;
    return -1;
}

// The mark code of an entry: the live source's change kind of a fading or
// display value, else 0.
int MarkCode(const ParamLevelC& entry)
{
    const int kind = entry.GetKind();
    // Other kinds give 0, which the colour functions treat as coming from a cue.
    return kind == LEVEL_KIND_FADING || kind == LEVEL_KIND_DISPLAY ? entry.GetValueB() : 0;
}

// An entry with a time or delay of its own (only recorded, fading and
// display values carry them).
bool HasOwnTimes(const ParamLevelC& entry)
{
    const int kind = entry.GetKind();
    if (kind != LEVEL_KIND_RECORDED && kind != LEVEL_KIND_FADING && kind != LEVEL_KIND_DISPLAY)
        return false;
    return entry.GetTime() != ROW_NO_TIME || entry.GetDelay() != ROW_NO_TIME;
}

// "IP", "FP", "CP" or "BP" by a palette's kind, "Pr" for a preset, then the
// source's number; empty for a plain level or a palette of another kind.
QString ReferenceText(const ParamLevelC& entry)
{
    const LevelDataC* data = entry.GetLevelData();
    if (data == nullptr)
        return {};
    QString prefix;
    if (data->GetRefKind() == LevelDataC::REF_PALETTE) {
        const double list = data->GetSource().list;
        for (std::size_t i = 0; i < PALETTE_PREFIXES.size(); ++i) {
            // The list number is a double and must match exactly: 1 gives "IP" and 3 gives "CP",
            // while 2.5 gives no prefix.
            if (list == static_cast<double>(i + 1))
                prefix = QString::fromLatin1(PALETTE_PREFIXES.at(i));
        }
    } else if (data->GetRefKind() == LevelDataC::REF_PRESET) {
        prefix = QStringLiteral("Pr");
    }
    // The empty result makes IntensityRow fall back to the level's number.
    if (prefix.isEmpty())
        return {};
    return prefix + QString::fromStdString(data->GetSource().Format(false, data->GetRefKind()));
}

QString EffectText(double reference)
{
    std::array<char, ROW_TEXT_SIZE> buffer{};
    FormatObjectNumber(buffer.data(), buffer.size(), reference, true);
    return QStringLiteral("E") + QString::fromLatin1(buffer.data());
}

MagicSheetRowC IntensityRow(const ParamLevelC& entry, const DisplayLevelC* value, bool tracked,
                            const MagicSheetRowOptionsC& options)
{
    MagicSheetRowC row;
    const double reference = entry.GetEffect();
    const int sourceCode = entry.GetState();
    if (options.timingView) {
        row.text = FormatLevelTimes(&entry);
    } else {
        if (options.referenceView)
            row.text = ReferenceText(entry);
        if (row.text.isEmpty()) {
            const double level = entry.GetStoredLevel();
            // An asserted zero shows as a dash, which tells it apart from a zero with another
            // source, shown as "0".
            if (sourceCode == ROW_SOURCE_ASSERTED && level == 0.0)
                row.text = QStringLiteral("-");
            else
                row.text = FormatMagicSheetLevel(level, options.referenceView);
            // Replaces the level number only; a palette or preset text found above is kept, since
            // this runs only when that text was empty.
            if (options.referenceView && reference > 0.0)
                row.text = EffectText(reference);
        }
    }
    row.background = !options.timingView && reference == 0.0 ? MagicSheetColour::StoppedBackground()
                                                              : MagicSheetColour::Black();
    // Without a display value there is no state or flag to judge, so the row stays white and has
    // no marker.
    if (value == nullptr) {
        row.textColour = MagicSheetColour::White();
        return row;
    }
    row.textColour = MagicSheetLevelColour(MarkCode(entry), sourceCode, !value->GetFlag(), value->GetValueC());
    // Overrides the level colour for a tracked entry. Source 5 is exempt here, while the category
    // colour greys it.
    if (options.mode == MODE_BLIND_CUE && tracked && sourceCode != ROW_SOURCE_ASSERTED && sourceCode != ROW_SOURCE_BLOCKED &&
        sourceCode != ROW_SOURCE_MARKED)
        row.textColour = MagicSheetColour::Greyed();
    if (tracked)
        return row;
    // The first match decides the marker: state 8 is lilac even on a blocked entry, any other
    // non-zero state is red, and an effect with a delay is blue, not amber. If nothing matches,
    // the row is returned without a marker.
    const int state = value->GetValueC();
    if (state == MAGIC_SHEET_STATE_FILTERED)
        row.markerColour = MagicSheetColour::Lilac();
    else if (state != 0)
        row.markerColour = MagicSheetColour::Red();
    else if (sourceCode == ROW_SOURCE_BLOCKED || reference > 0.0)
        row.markerColour = MagicSheetColour::Blue();
    else if (value->GetDelay() != ROW_NO_TIME)
        row.markerColour = MagicSheetColour::Amber();
    else
        return row;
    row.marker = true;
    return row;
}
} // namespace

QString FormatMagicSheetLevel(double value, bool wholeNumber)
{
    if (wholeNumber) {
        // Rounds to the nearest whole number with halves going up: 49.5 has floor 49 and becomes
        // 50, and 49.4 stays 49.
        double whole = std::floor(value);
        if (value >= whole + 0.5)
            whole += 1.0;
        return QString::number(static_cast<long long>(whole));
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    QString text = QString::fromLatin1(buffer);
    // Zeros are cut only when there is a point, which also stops the loop: "100.000" becomes
    // "100." and then "100", and "12.500" becomes "12.5".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

MagicSheetRowsC MakeMagicSheetRows(IShowDataC* show, const ChannelLevelC& levels, const MagicSheetRowOptionsC& options)
{
    MagicSheetRowsC result;
    // Without a show there is no type table, so only the intensity row can be filled.
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    struct SummaryC {
        bool set = false;
        bool bright = true;
        QColor colour;
    };
    std::array<SummaryC, MagicSheetLiveRecordC::ROW_COUNT> summaries;
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        if (HasOwnTimes(*entry))
            result.lowerMark = true;
        const DisplayLevelC* value = entry->GetDisplay();
        // An entry is tracked when the blind cue has no level of its own for it; without a show
        // nothing counts as tracked.
        const bool tracked = options.mode == MODE_BLIND_CUE && show != nullptr &&
                             show->FindTargetChannelLevel(TargetType::CUE, options.target, *entry, false, false) ==
                                 nullptr;
        const int markCode = MarkCode(*entry);
        const int sourceCode = entry->GetState();
        // Intensity never enters the summaries, but its times have already counted towards the
        // lower mark. If there were two intensity entries, the later one would replace the row.
        if (entry->GetParamNumber() == PARAMETER_INTENSITY) {
            result.rows[0] = IntensityRow(*entry, value, tracked, options);
            continue;
        }
        const ParameterTypeC* type = types != nullptr ? types->Find(entry->GetParamNumber()) : nullptr;
        const int index = type != nullptr ? SummaryRow(type->GetCategory()) : -1;
        // A parameter of unknown type or of another category leaves the rows alone.
        if (index < 0)
            continue;
        SummaryC& summary = summaries[static_cast<std::size_t>(index)];
        // Once one entry has the flag set, the rest of its row uses the muted shades too; colours
        // already combined are not changed.
        if (value != nullptr && value->GetFlag())
            summary.bright = false;
        const QColor colour = MagicSheetCategoryColour(markCode, sourceCode, summary.bright, tracked);
        // The first colour is taken as it is, because a QColor not yet set is invalid and equals
        // none of the colours being compared.
        summary.colour = summary.set ? CombineMagicSheetSummary(summary.colour, colour) : colour;
        summary.set = true;
    }
    // Starts at 1 because row 0 was filled in the loop. A row without entries keeps its empty
    // text.
    for (std::size_t index = 1; index < summaries.size(); ++index) {
        MagicSheetRowC& row = result.rows[index];
        if (summaries[index].set) {
            row.text = MORE_TEXT;
            row.textColour = summaries[index].colour;
        }
    }
    return result;
}
