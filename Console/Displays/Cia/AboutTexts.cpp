/*
 * Turns numbers, times and parameter types into display strings and runs a callback over the cues
 * of the show's lists. The functions keep no state between calls, and a missing table, type or
 * list gives an empty string or no visit.
 */
#include "Console/Displays/Cia/AboutTexts.h"

#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Cues/TargetC.h"

namespace {
constexpr int ABOUT_NUMBER_TEXT_SIZE = 32;
constexpr int ABOUT_MANUAL_TIME = -3;
constexpr int ABOUT_MS_PER_MINUTE = 60000;
constexpr int ABOUT_MS_PER_SECOND = 1000;
constexpr int ABOUT_SECONDS_PER_MINUTE = 60;
constexpr int ABOUT_MS_PER_HUNDREDTH = 10;
constexpr int ABOUT_TEN = 10;
constexpr int ABOUT_HUNDRED = 100;
} // namespace

QString AboutTexts::ObjectNumber(double number)
{
    // Zeroed, so the text is terminated even if nothing is written.
    char buffer[ABOUT_NUMBER_TEXT_SIZE] = {};
    FormatObjectNumber(buffer, sizeof(buffer), number, true);
    return QString::fromLatin1(buffer);
}

QString AboutTexts::PlainNumber(double number)
{
    return QString::number(number, 'g', 10);
}

QString AboutTexts::CueTime(int ms)
{
    // Tested first, since -3 would otherwise divide to 0 and show as "0".
    if (ms == ABOUT_MANUAL_TIME)
        return QStringLiteral("Man");
    // From a minute up the fraction is cut: 90500 ms gives 90 seconds and "1:30".
    if (ms >= ABOUT_MS_PER_MINUTE) {
        const int seconds = ms / ABOUT_MS_PER_SECOND;
        return QStringLiteral("%1:%2")
            .arg(seconds / ABOUT_SECONDS_PER_MINUTE)
            .arg(seconds % ABOUT_SECONDS_PER_MINUTE, 2, 10, QLatin1Char('0'));
    }
    // Shows only the decimals needed and cuts what is below 10 ms: 2050 gives 205 and "2.05", 2500
    // gives 250 and "2.5", 3000 gives "3".
    const int hundredths = ms / ABOUT_MS_PER_HUNDREDTH;
    if (hundredths % ABOUT_TEN != 0)
        return QStringLiteral("%1.%2").arg(hundredths / ABOUT_HUNDRED).arg(hundredths % ABOUT_HUNDRED, 2, 10, QLatin1Char('0'));
    if (hundredths % ABOUT_HUNDRED != 0)
        return QStringLiteral("%1.%2").arg(hundredths / ABOUT_HUNDRED).arg((hundredths % ABOUT_HUNDRED) / ABOUT_TEN);
    return QStringLiteral("%1").arg(hundredths / ABOUT_HUNDRED);
}

QString AboutTexts::ParameterName(IShowDataC* show, int parameterType)
{
    const ParameterTypeTableC* table = show != nullptr ? show->GetParameterTypeTable() : nullptr;
    const ParameterTypeC* type = table != nullptr ? table->Find(parameterType) : nullptr;
    return type != nullptr && type->GetName() != nullptr ? QString::fromUtf8(type->GetName()) : QString();
}

void AboutTexts::ForEachCue(IShowDataC& show, const std::function<void(double list, TargetC& cue)>& visit)
{
    CueListsC* lists = show.GetCueLists();
    if (lists == nullptr)
        return;
    for (const auto& [listNumber, list] : lists->Lists()) {
        if (list == nullptr)
            continue;
        for (const auto& [cueNumber, cue] : list->Objects()) {
            (void)cueNumber;
            // The cast is unchecked and relies on cue lists holding TargetC objects. visit runs
            // inside both loops, so it must not add or remove lists or cues.
            if (cue != nullptr)
                visit(listNumber, static_cast<TargetC&>(*cue));
        }
    }
}
