#include "Console/Displays/MagicSheets/MagicSheetLiveRows.h"

#include "Console/Displays/Base/LevelTexts.h"
#include "Console/Input/DisplayType.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/DisplayLevelC.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr int PARAMETER_INTENSITY = 1;
constexpr int CATEGORY_FOCUS = 2;
constexpr int CATEGORY_COLOUR = 3;
constexpr int CATEGORY_BEAM_FIRST = 4;
constexpr int CATEGORY_BEAM_LAST = 5;
constexpr double NO_REFERENCE = -1.0;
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

bool IsNumber(const QString& text)
{
    bool ok = false;
    (void)text.toDouble(&ok);
    return ok;
}
} // namespace

QString FormatMagicSheetLevel(double value, bool wholeNumber)
{
    if (wholeNumber) {
        double whole = std::floor(value);
        if (value >= whole + 0.5)
            whole += 1.0;
        return QString::number(static_cast<long long>(whole));
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    QString text = QString::fromLatin1(buffer);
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
    const ParameterTypeTableC* types = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    struct SummaryC {
        bool set = false;
        bool strong = true;
        QColor colour;
    };
    std::array<SummaryC, MagicSheetLiveRecordC::ROW_COUNT> summaries;
    for (const ParamLevelC* entry = levels.FirstEntry(); entry != nullptr; entry = entry->Next()) {
        if (entry->GetEffect() != NO_REFERENCE || entry->GetMark() != NO_REFERENCE)
            result.lowerMark = true;
        const DisplayLevelC* reference = entry->GetDisplay();
        const bool tracked = options.mode == MODE_BLIND_CUE && show != nullptr &&
                             show->FindTargetChannelLevel(TargetType::CUE, options.target, *entry, false, false) ==
                                 nullptr;
        if (entry->GetParamNumber() == PARAMETER_INTENSITY) {
            MagicSheetRowC& row = result.rows[0];
            LevelTextOptionsC textOptions;
            textOptions.mode = options.mode;
            if (options.timingView) {
                row.text = FormatLevelTimes(entry);
            } else {
                row.text.clear();
                if (options.referenceView) {
                    const QString source = FormatLevelText(show, entry, textOptions);
                    if (!source.isEmpty() && !IsNumber(source))
                        row.text = source;
                }
                if (row.text.isEmpty())
                    row.text = FormatMagicSheetLevel(entry->GetStoredLevel(), options.referenceView);
            }
            if (reference == nullptr) {
                row.textColour = LevelColour::White();
                row.marker = false;
                continue;
            }
            ObjectColourOptionsC colour;
            colour.strong = !reference->GetFlag();
            colour.restrict = tracked;
            row.textColour = GetObjectStateColor(entry, colour);
            CellRowC state;
            ComputeLevelStateColor(entry, reference, LevelStatePassC::Fresh, &state);
            row.marker = !tracked && state.state != 0;
            row.markerColour = row.marker ? state.stateColour : QColor(Qt::black);
            continue;
        }
        const ParameterTypeC* type = types != nullptr ? types->Find(entry->GetParamNumber()) : nullptr;
        const int index = type != nullptr ? SummaryRow(type->GetCategory()) : -1;
        if (index < 0)
            continue;
        SummaryC& summary = summaries[static_cast<std::size_t>(index)];
        if (reference != nullptr && reference->GetFlag())
            summary.strong = false;
        ObjectColourOptionsC colour;
        colour.strong = summary.strong;
        colour.restrict = tracked;
        const QColor c = GetObjectStateColor(entry, colour);
        summary.colour = summary.set ? AdjustLevelStateColor(summary.colour, c) : c;
        summary.set = true;
    }
    for (std::size_t index = 1; index < summaries.size(); ++index) {
        MagicSheetRowC& row = result.rows[index];
        if (summaries[index].set) {
            row.text = MORE_TEXT;
            row.textColour = summaries[index].colour;
        }
    }
    return result;
}
