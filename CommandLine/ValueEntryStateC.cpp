/*
 * Reads one numeric entry token by token as a small state machine. HandleToken routes by
 * sub-state: Step matches the start token, HandleNumber checks and stores the value, and a
 * complete number fills m_values and then either waits for "Thru" or "+" or finishes. Both words
 * lead back to SUB_START, with m_inThru choosing which of the two values is written. Reset clears
 * the range and switches, so the owner sets them after it.
 */
#include "CommandLine/ValueEntryStateC.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "CommandLine/CommandLineC.h"
#include "CommandLine/CommandText.h"
#include "Engine/Context/CommandResult.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"

namespace {

constexpr KeywordRow kValueTable[] = {
    {KW_TOKEN_NUMERICTYPE, ValueEntryStateC::SUB_NUMBER, true, 0, -1, 0},
    KEYWORD_TABLE_END,
};

// Digits after the point; digits before it.
std::size_t DigitsAfterPoint(const char* text)
{
    const char* point = std::strchr(text, '.');
    return point == nullptr ? 0 : std::strlen(point + 1);
}

std::size_t DigitsBeforePoint(const char* text)
{
    const char* point = std::strchr(text, '.');
    return point == nullptr ? std::strlen(text) : static_cast<std::size_t>(point - text);
}

} // namespace

ValueEntryStateC::ValueEntryStateC(CommandLineC* owner)
    : ParserStateC(owner)
{
    Reset();
}

void ValueEntryStateC::Reset()
{
    ParserStateC::Reset();
    m_value = 0.0;
    m_thruValue = 0.0;
    m_values.Clear();
    m_restartOnPlus = false;
    // With 0..0 and no decimals, HandleNumber accepts nothing but zero until SetRange is called.
    m_min = 0.0;
    m_max = 0.0;
    m_maxDecimals = 0;
    m_minutesSeconds = false;
    m_timecode = false;
    m_thruAllowed = false;
    m_strict = false;
    m_inThru = false;
    m_subState = SUB_START;
}

void ValueEntryStateC::SetRange(double minimum, double maximum, std::int32_t maxDecimals)
{
    m_min = minimum;
    m_max = maximum;
    m_maxDecimals = maxDecimals;
    m_values.SetRange(minimum, maximum);
}

std::int32_t ValueEntryStateC::HandleToken(ParserToken* token)
{
    switch (m_subState) {
    case SUB_START:
        return Step(kValueTable, token);
    case SUB_NUMBER:
        return HandleNumber(token);
    case SUB_AFTER_VALUE:
        if (SameWord(token->text, CommandKeyword(KW_Thru))) {
            m_inThru = true;
            // Left set, this would make Step answer RESULT_PART_DONE for a next token that matches
            // no row.
            m_complete = false;
            m_subState = SUB_START;
            return RESULT_OK;
        }
        if (SameWord(token->text, CommandKeyword(KW_PLUS))) {
            if (!m_restartOnPlus)
                return RESULT_SYNTAX;
            // m_values is kept, so 1 + 7 ends with both numbers in the list. "+" is read only
            // after a first value with "Thru" allowed; in SUB_DONE it is handed back.
            m_value = 0.0;
            m_thruValue = 0.0;
            m_inThru = false;
            m_complete = false;
            m_subState = SUB_START;
            return RESULT_OK;
        }
        return m_strict ? RESULT_SYNTAX : RESULT_PART_DONE;
    case SUB_DONE:
        return RESULT_PART_DONE;
    default:
        return RESULT_NOT_VALID;
    }
}

std::int32_t ValueEntryStateC::Step(const KeywordRow* table, ParserToken* token)
{
    for (const KeywordRow* row = table; !IsTableEnd(*row); ++row) {
        if (RowMatches(*row, token))
            return TakeRow(*row, token);
    }
    if (m_complete)
        return RESULT_PART_DONE;
    if (m_subState != SUB_START || token->inputKind == CommandLineC::INPUT_KEYWORD)
        return RESULT_SYNTAX;
    m_complete = true;
    return RESULT_NOTHING;
}

std::int32_t ValueEntryStateC::HandleNumber(ParserToken* token)
{
    if (!IsNumericWord(token->text))
        return RESULT_SYNTAX;
    if (std::strcmp(token->text, ".") == 0)
        CopyCommandText(token->text, COMMAND_WORD_SIZE, "0.");
    const std::size_t points = CountPoints(token->text);
    if (points > 1)
        return RESULT_TWO_POINTS;
    if (points == 1) {
        if (m_maxDecimals <= 0 || DigitsAfterPoint(token->text) > static_cast<std::size_t>(m_maxDecimals))
            return RESULT_SYNTAX;
        // A fraction goes with seconds alone: 30.5 passes, 130.5 has three digits before the point
        // and is refused.
        if (m_minutesSeconds && DigitsBeforePoint(token->text) > 2)
            return RESULT_SYNTAX;
    }
    double value = 0.0;
    // The range applies to the number as typed, before NormaliseTime limits the seconds: 175 is
    // compared, not 159. Incomplete tokens store their value too, because FormatTime builds the
    // echo from it.
    if (!ReadNumber(token->text, value) || value < m_min || value > m_max)
        return RESULT_SYNTAX;
    (m_inThru ? m_thruValue : m_value) = value;

    std::int32_t result = RESULT_OK;
    if (token->complete) {
        const std::size_t length = std::strlen(token->text);
        if (length > 0 && token->text[length - 1] == '.')
            return RESULT_SYNTAX;
        // Has to come before CollectValues so that the list starts from the limited value.
        if (m_minutesSeconds && !NormaliseTime(token))
            return RESULT_SYNTAX;
        m_complete = true;
        CollectValues();
        if (m_thruAllowed && !m_inThru) {
            m_subState = SUB_AFTER_VALUE;
        } else {
            m_subState = SUB_DONE;
            result = RESULT_LAST_TOKEN;
        }
    }
    if (m_minutesSeconds && m_owner != nullptr) {
        char shown[COMMAND_WORD_SIZE];
        FormatTime(shown, sizeof shown, token->text);
        m_owner->SetEchoWord(shown);
    }
    return result;
}

bool ValueEntryStateC::NormaliseTime(ParserToken* token)
{
    const std::int64_t whole = TruncateToInt64(m_inThru ? m_thruValue : m_value);
    if (whole <= 0)
        return true;
    char shown[COMMAND_WORD_SIZE];
    FormatTime(shown, sizeof shown, token->text);
    CopyCommandText(token->text, COMMAND_WORD_SIZE, shown);
    // For 175 the text is 1:75 and seconds is 75, so the text becomes 1:59 and the value 175 - 16
    // = 159. A bare 75 has no minutes and stays 0:75. In a time code the last two digits are
    // frames and are left alone.
    const std::int64_t seconds = whole % 100;
    if (m_timecode || whole / 100 == 0 || seconds <= 59)
        return true;
    char* point = std::strchr(token->text, '.');
    char* end = point != nullptr ? point : token->text + std::strlen(token->text);
    if (end - token->text < 2)
        return false;
    end[-2] = '5';
    end[-1] = '9';
    (m_inThru ? m_thruValue : m_value) -= static_cast<double>(seconds - 59);
    return true;
}

void ValueEntryStateC::CollectValues()
{
    // Without "Thru" m_thruValue is 0, so a positive value is added alone. 5 Thru 8 adds 5 to 8,
    // while 5 Thru 3 takes 5 as the end and adds only 5.
    const double end = m_value > m_thruValue ? m_value : m_thruValue;
    for (double v = m_value; v <= end; v += 1.0) {
        m_values.GetOrCreate(v, true);
        // From 2^53 on, adding 1 can round back to the same double, and the loop would never end.
        if (v + 1.0 == v)
            break;
    }
}

std::int32_t ValueEntryStateC::Milliseconds() const
{
    if (!m_minutesSeconds || !(m_value > 0.0))
        return TruncateToInt32(m_value);
    // 245 gives 2 minutes, then 245 - 200 + 120 = 165 seconds, so 165000.
    const double minutes = std::floor(std::trunc(m_value) / 100.0);
    return TruncateToInt32((m_value - minutes * 100.0 + minutes * 60.0) * 1000.0);
}

std::int32_t ValueEntryStateC::FramesFromTimecode(std::int64_t& frames)
{
    const std::int64_t code = TruncateToInt64(m_value);
    // 01020315 splits into frame 15, hour 1 and minutesSeconds 203. Milliseconds turns 203 into
    // 123000, so frames is (3600 + 123) * 30 + 15 = 111705. Excess frames are cut to MAX_FRAME,
    // whereas excess minutes or seconds are refused.
    std::int64_t frame = code % 100;
    if (frame > MAX_FRAME)
        frame = MAX_FRAME;
    const std::int64_t hours = code / 1000000;
    const std::int64_t minutesSeconds = (code / 100) % 10000;
    if (minutesSeconds / 100 > 59 || minutesSeconds % 100 > 59)
        return RESULT_SYNTAX;
    // Milliseconds reads m_value, hence the overwrite, and it converts minutes only with
    // m_minutesSeconds set. The hours are gone from m_value afterwards, so a second call would not
    // repeat the result.
    m_value = static_cast<double>(minutesSeconds);
    frames = (hours * 3600 + Milliseconds() / 1000) * FRAMES_PER_SECOND + frame;
    return RESULT_OK;
}

void ValueEntryStateC::FormatTime(char* buffer, std::size_t size, const char* typed) const
{
    if (buffer == nullptr || size == 0)
        return;
    // The value being typed: the "Thru" value once "Thru" was typed.
    const double value = m_inThru ? m_thruValue : m_value;
    const std::int64_t whole = TruncateToInt64(value);
    std::string text;
    char part[64];
    if (m_timecode) {
        // Filled from the right, so 12345 gives 00:01:23:45; the sign and digits beyond eight are
        // dropped.
        std::int64_t digits = whole < 0 ? -whole : whole;
        int d[8];
        for (int i = 7; i >= 0; --i) {
            d[i] = static_cast<int>(digits % 10);
            digits /= 10;
        }
        std::snprintf(part, sizeof part, "%d%d:%d%d:%d%d:%d%d", d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]);
    } else if (whole > 9) {
        const std::int64_t seconds = whole % 100;
        std::snprintf(part, sizeof part, "%lld:%s%lld", static_cast<long long>(whole / 100), seconds < 10 ? "0" : "",
                      static_cast<long long>(seconds));
    } else {
        std::snprintf(part, sizeof part, "0:0%lld", static_cast<long long>(whole));
    }
    text = part;

    const double fraction = value - std::trunc(value);
    // A whole value cannot tell whether a point or zeros were typed after it, so that tail is
    // taken from the typed text: 12.0 shows as 0:12.0.
    if (fraction == 0.0) {
        if (const char* point = typed == nullptr ? nullptr : std::strchr(typed, '.'))
            text += point;
    } else {
        // Six places hide the binary remainder of a fraction such as 0.3; trailing zeros then go,
        // so 0.500000 becomes .5.
        std::snprintf(part, sizeof part, "%.6f", fraction < 0.0 ? -fraction : fraction);
        std::string digits = part + 1; // without the leading 0
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += digits;
    }
    CopyCommandText(buffer, size, text.c_str());
}
