/*
 * Turns the text of a grid cell into a number, trims that text towards its limits, makes one-word
 * model names and rescales DMX-style values between 8 and 16 bits. The functions keep no state.
 * LimitTypedNumber judges each shortened text through TypedValue, and the scaling pairs undo each
 * other for values from 0 to 255.
 */
#include "Console/Displays/Cia/PatchTypeInputRules.h"

#include "Console/Displays/Base/QueueableName.h"

#include <algorithm>

namespace PatchTypeInputRules {

namespace {

// Far beyond every limit of the editors, far below overflow.
constexpr long long kRulesSaturation = 1000000000000LL;
constexpr long long kRulesByteSteps = 257;
constexpr long long kRulesHalfStep = 128;
constexpr long long kRulesMax16Bit = 65535;
constexpr long long kRulesMax8Bit = 255;

} // namespace

long long TypedValue(const QString& text)
{
    int position = 0;
    bool negative = false;
    if (!text.isEmpty() && text.at(0) == QLatin1Char('-')) {
        negative = true;
        position = 1;
    }
    if (position >= text.size()) {
        return 0;
    }
    long long value = 0;
    for (; position < text.size(); ++position) {
        const QChar character = text.at(position);
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) {
            return 0;
        }
        // Saturating at each digit keeps the product within range however long the text is.
        value = std::min(kRulesSaturation, (value * 10) + (character.unicode() - '0'));
    }
    return negative ? -value : value;
}

QString LimitTypedNumber(const QString& text, long long lower, long long upper)
{
    QString result = text;
    // Each pass drops one digit or ends at the limit, so the loop stops. With a lower limit of
    // -100, "-456" becomes "-56", while "-300" becomes "-00", reads 0 and turns into "-100". An
    // empty text stays empty.
    while (!result.isEmpty() && TypedValue(result) < lower) {
        const int first = result.startsWith(QLatin1Char('-')) ? 1 : 0;
        result.remove(first, 1);
        if (TypedValue(result) == 0) {
            result = QString::number(lower);
            break;
        }
    }
    while (!result.isEmpty() && TypedValue(result) > upper) {
        result.remove(0, 1);
        if (TypedValue(result) == 0) {
            result = QString::number(upper);
            break;
        }
    }
    return result;
}

QString KeepLastCharacters(const QString& text, int count)
{
    return text.size() > count ? text.right(count) : text;
}

bool MakeTypeName(const QString& typed, QString& name)
{
    QString made = typed;
    for (QChar& character : made) {
        // Tabs and line breaks count as spaces too, but are left in so that the check below
        // refuses the name.
        if (character.isSpace() && character.category() != QChar::Other_Control) {
            character = QLatin1Char('_');
        }
    }
    if (!IsQueueableName(made)) {
        return false;
    }
    name = made;
    return true;
}

QString LibraryText(const char* text) { return text != nullptr ? QString::fromUtf8(text) : QString(); }

long long HomeTo16Bit(long long home)
{
    long long scaled = home * kRulesByteSteps;
    // Zero stays zero; other homes move to the middle of their step: 128 gives 32896 + 128 =
    // 33024, and 255 is capped at 65535.
    if (scaled > 0) {
        scaled += kRulesHalfStep;
    }
    return std::min(scaled, kRulesMax16Bit);
}

long long HomeTo8Bit(long long home)
{
    // The capped top value needs its own case: (65535 - 128) / 257 would give 254.
    if (home >= kRulesMax16Bit) {
        return kRulesMax8Bit;
    }
    return std::max(0LL, (home - kRulesHalfStep) / kRulesByteSteps);
}

// Range ends go to the edges of a step, so neighbouring ranges meet without a gap: a maximum of 1
// gives 385 and a minimum of 2 gives 386.
long long MinTo16Bit(long long minimum) { return std::max(0LL, (minimum * kRulesByteSteps) - kRulesHalfStep); }

long long MaxTo16Bit(long long maximum) { return std::min(kRulesMax16Bit, (maximum * kRulesByteSteps) + kRulesHalfStep); }

long long MinTo8Bit(long long minimum) { return (minimum + kRulesHalfStep) / kRulesByteSteps; }

long long MaxTo8Bit(long long maximum)
{
    if (maximum >= kRulesMax16Bit) {
        return kRulesMax8Bit;
    }
    return (maximum - kRulesHalfStep) / kRulesByteSteps;
}

} // namespace PatchTypeInputRules
