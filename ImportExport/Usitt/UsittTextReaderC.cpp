/*
 * Turns the bytes of a source into lines, tokens and values for the importers. ReadLine strips
 * comments and leading separators into m_line, and m_scan then moves along it, resting on the
 * start of a token or on the end of the line after each read. Most value readers take one token
 * through NextToken; a few parse the line directly because their entries contain separators.
 * Errors go to the source with the line number, and the reader hands back a fallback value. Reset
 * must come first for each source.
 */
#include "ImportExport/Usitt/UsittTextReaderC.h"

#include "Platform/HexDigit.h"

#include <cstdint>
#include <cstring>

#include "ShowDataObjects/UsittAsciiSourceC.h"

namespace {

constexpr std::int64_t VALUE_LIMIT = 2147483647;
constexpr int CR = 13;
constexpr int LF = 10;
constexpr int TAB = 9;
constexpr int DEL = 127;
constexpr int FIRST_PRINTABLE = 32;
constexpr int FIRST_HIGH_BYTE = 128;
constexpr int LINE_END_PAIR = CR + LF;
constexpr int RAW_HEX_LEVEL_LENGTH = 3;     // "H" and one or two digits: taken as they are
constexpr int SHIFTED_HEX_LEVEL_LENGTH = 5; // "H" and three or four digits: the high byte
constexpr int HEX_LEVEL_SHIFT = 8;
constexpr int HOURS_PER_DAY = 24;
using Usitt::FRAMES_PER_SECOND;
using Usitt::MINUTES_PER_HOUR;
using Usitt::SECONDS_PER_MINUTE;
constexpr int MS_PER_SECOND = 1000;
constexpr int MS_PER_TENTH = 100;
constexpr int TIME_GROUPS = 3;

// The dot, colon, minus and dollar sign are not separators, so decimals, times, signed numbers and
// keywords stay whole, while 1/50 and 1@50 both split into 1 and 50.
bool IsSeparator(int c)
{
    switch (c) {
    case ' ':
    case '\t':
    case ',':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '@':
        return true;
    default:
        return false;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Decimal digits from p on; the value saturates just past the int range so
// that an overflow is seen (overflow set) without wrapping.
struct DigitsC {
    std::int64_t value = 0;
    int count = 0;
    bool overflow = false;
};

DigitsC TakeDigits(const char*& p)
{
    DigitsC digits;
    while (IsDigit(*p)) {
        // After an overflow the digits are still consumed and counted, so the caller sees what
        // follows the number instead of its tail.
        if (!digits.overflow) {
            digits.value = digits.value * 10 + (*p - '0');
            if (digits.value > VALUE_LIMIT)
                digits.overflow = true;
        }
        ++digits.count;
        ++p;
    }
    return digits;
}

// Percent to a level of 0 to 255, rounded; values past 100 give 255.
int PercentToLevel(std::int64_t percent)
{
    if (percent >= Usitt::PERCENT_FULL)
        return Usitt::LEVEL_FULL;
    // Adding half the divisor rounds to the nearest level: 50 percent gives (12750 + 50) / 100 =
    // 128.
    return static_cast<int>((percent * Usitt::LEVEL_FULL + Usitt::PERCENT_FULL / 2) / Usitt::PERCENT_FULL);
}

} // namespace

UsittTextReaderC::UsittTextReaderC()
    : m_manufacturers(Usitt::KEYWORD_LENGTH)
    , m_qelConsoles(Usitt::KEYWORD_LENGTH)
    , m_halvernConsoles(Usitt::KEYWORD_LENGTH)
{
    m_manufacturers.Add(Usitt::MANUFACTURER_QEL, "QEL");
    m_manufacturers.Add(Usitt::MANUFACTURER_HALVERN, "HALVERN");
    m_qelConsoles.Add(Usitt::CONSOLE_KORVANTH, "KORVANTH");
    m_qelConsoles.Add(Usitt::CONSOLE_DALVENMORE, "DALVENMORE");
    m_qelConsoles.Add(Usitt::CONSOLE_QUINTAROS, "QUINTAROS");
    m_qelConsoles.Add(Usitt::CONSOLE_VEK, "VEK");
    m_halvernConsoles.Add(Usitt::CONSOLE_SOLMARIS, "SOLMARIS");
}

// The source is kept as a plain pointer and not deleted here, so it must outlive the reading. With
// null, the first read finds the end of the input.
void UsittTextReaderC::Reset(UsittAsciiSourceC* source)
{
    m_source = source;
    m_inputEnd = 0;
    m_inputPosition = 0;
    m_pushed = NOTHING_PUSHED;
    m_inputEnded = false;
    m_lineNumber = 0;
    m_scan = 0;
    m_line[0] = '\0';
    m_token[0] = '\0';
    m_manufacturerCode = Usitt::MANUFACTURER_NONE;
    m_consoleCode = Usitt::CONSOLE_PLAIN;
    m_identOk = false;
    m_fatal = false;
}

void UsittTextReaderC::ReportError(int code)
{
    if (m_source != nullptr)
        m_source->ReportError(code, m_lineNumber);
}

void UsittTextReaderC::ReportNote(const char* text)
{
    if (m_source != nullptr)
        m_source->ReportNote(text);
}

// Hands out one byte at a time and refills the buffer when it runs dry.
int UsittTextReaderC::ReadCharacter()
{
    if (m_inputPosition >= m_inputEnd) {
        if (m_source == nullptr)
            return END_OF_INPUT;
        // Passed in as the room in the buffer and handed back as the number of bytes read. A count
        // of 0 or one larger than the buffer ends the input; only a failed read is fatal.
        int length = Usitt::INPUT_BUFFER;
        if (!m_source->Read(m_input.data(), &length)) {
            m_fatal = true;
            return END_OF_INPUT;
        }
        if (length <= 0 || length > Usitt::INPUT_BUFFER)
            return END_OF_INPUT;
        m_inputEnd = length;
        m_inputPosition = 0;
    }
    // Through unsigned char, bytes from 128 up stay positive, so the high-byte check sees them.
    return static_cast<unsigned char>(m_input[static_cast<std::size_t>(m_inputPosition++)]);
}

// Loads the next line and returns false, or returns true once the input is over and on every call
// after that. A line with only a comment or separators counts as a line and comes back empty.
bool UsittTextReaderC::ReadLine()
{
    if (m_inputEnded)
        return true;
    // The character read ahead while the last line was being closed belongs to this one.
    int c = m_pushed;
    m_pushed = NOTHING_PUSHED;
    if (c == NOTHING_PUSHED)
        c = ReadCharacter();
    m_line[0] = '\0';
    m_scan = 0;
    if (c == END_OF_INPUT) {
        ReportError(Usitt::ERROR_END_OF_INPUT);
        m_inputEnded = true;
        return true;
    }

    enum class Place { START, CONTENT, COMMENT };
    Place place = Place::START;
    int count = 0;
    std::size_t length = 0;
    while (c != END_OF_INPUT && c != CR && c != LF) {
        // Counts every character, comments and dropped ones included, so the text kept in m_line
        // can never be longer than LINE_LENGTH. A longer line stops the whole import.
        if (++count > Usitt::LINE_LENGTH) {
            ReportError(Usitt::ERROR_LINE_TOO_LONG);
            m_line[0] = '\0';
            m_fatal = true;
            m_inputEnded = true;
            return true;
        }
        // Bytes outside plain text are reported and left out, but the rest of the line is still
        // read.
        if (c >= FIRST_HIGH_BYTE) {
            ReportError(Usitt::ERROR_HIGH_BYTE);
        } else if ((c < FIRST_PRINTABLE && c != TAB) || c == DEL) {
            ReportError(Usitt::ERROR_CONTROL_CHARACTER);
        } else if (place == Place::START) {
            if (c == '!') {
                place = Place::COMMENT;
            } else if (!IsSeparator(c)) {
                m_line[length++] = static_cast<char>(c);
                place = Place::CONTENT;
            }
        } else if (place == Place::CONTENT) {
            // An exclamation mark starts a comment wherever it stands, also in the middle of label
            // text.
            if (c == '!')
                place = Place::COMMENT;
            else
                m_line[length++] = static_cast<char>(c);
        }
        c = ReadCharacter();
    }
    m_line[length] = '\0';

    if (c == END_OF_INPUT) {
        // A last line without a line end is still delivered; the next call finds the end waiting
        // here.
        m_pushed = END_OF_INPUT;
    } else {
        const int next = ReadCharacter();
        // CR LF and LF CR both add up to 23 and count as one line end. LF LF gives 20 and CR CR
        // 26, so the second character is kept and ends an empty line of its own.
        if (next + c != LINE_END_PAIR)
            m_pushed = next;
    }
    ++m_lineNumber;
    return false;
}

void UsittTextReaderC::SkipSeparators()
{
    while (m_line[static_cast<std::size_t>(m_scan)] != '\0' && IsSeparator(m_line[static_cast<std::size_t>(m_scan)]))
        ++m_scan;
}

// Copies the token at m_scan and moves on to the next one. At the end of the line the token is
// empty, which most readers below take as 0 without an error.
void UsittTextReaderC::NextToken()
{
    std::size_t length = 0;
    while (m_line[static_cast<std::size_t>(m_scan)] != '\0' && !IsSeparator(m_line[static_cast<std::size_t>(m_scan)]))
        m_token[length++] = m_line[static_cast<std::size_t>(m_scan++)];
    m_token[length] = '\0';
    SkipSeparators();
}

void UsittTextReaderC::UpperToken(char* destination, int size) const
{
    if (destination == nullptr || size <= 0)
        return;
    // Stops at the keyword length even in a larger buffer, so any characters of the token past it
    // are not compared.
    const int limit = size - 1 < Usitt::KEYWORD_LENGTH ? size - 1 : Usitt::KEYWORD_LENGTH;
    int i = 0;
    for (; i < limit && m_token[static_cast<std::size_t>(i)] != '\0'; ++i)
        destination[i] = Upper(m_token[static_cast<std::size_t>(i)]);
    destination[i] = '\0';
}

// Always moves to a new line first, so whatever the caller left unread on the old one is dropped.
int UsittTextReaderC::NextKeyword(const UsittKeywordTableC& table)
{
    if (ReadLine())
        return Usitt::CODE_END_OF_INPUT;
    NextToken();
    char word[Usitt::KEYWORD_LENGTH + 1];
    UpperToken(word, sizeof word);
    if (word[0] == '\0')
        return Usitt::CODE_EMPTY_LINE;
    const int id = table.Find(word);
    if (id != 0)
        return id;
    // One dollar sign marks an unknown object and two an unknown secondary, which lets the caller
    // tell where skipping may stop.
    if (word[0] == '$')
        return word[1] == '$' ? Usitt::CODE_UNKNOWN_SECONDARY : Usitt::CODE_UNKNOWN_OBJECT;
    return Usitt::CODE_UNKNOWN_WORD;
}

int UsittTextReaderC::ReadInt()
{
    NextToken();
    const char* p = m_token.data();
    const DigitsC digits = TakeDigits(p);
    // Anything left after the digits, as in 12a, makes the whole token invalid. An empty token
    // passes and gives 0, so -1 always means a reported error.
    if (*p != '\0' || digits.overflow) {
        ReportError(Usitt::ERROR_NUMBER);
        return -1;
    }
    return static_cast<int>(digits.value);
}

int UsittTextReaderC::ReadSignedInt()
{
    NextToken();
    const char* p = m_token.data();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const DigitsC digits = TakeDigits(p);
    // A minus sign alone is an error, although an empty token is not.
    if (*p != '\0' || digits.overflow || (negative && digits.count == 0)) {
        ReportError(Usitt::ERROR_NUMBER);
        return 0;
    }
    return static_cast<int>(negative ? -digits.value : digits.value);
}

// Reads 12.5 as 125 and 12 as 120. A second decimal or a dot without a digit is an error and gives
// 0, the same value as a missing number.
int UsittTextReaderC::ReadTenths()
{
    NextToken();
    const char* p = m_token.data();
    const DigitsC digits = TakeDigits(p);
    // Cannot wrap in 64 bits: TakeDigits stops growing at 21474836479 at the latest, which leaves
    // ample room for the factor.
    std::int64_t value = digits.value * 10;
    if (*p == '.' && IsDigit(p[1])) {
        value += p[1] - '0';
        p += 2;
    }
    if (*p != '\0' || digits.overflow || value > VALUE_LIMIT) {
        ReportError(Usitt::ERROR_NUMBER);
        return 0;
    }
    return static_cast<int>(value);
}

// Reads 1.5 as 150 and 1.25 as 125; a third decimal is an error and gives 0.
int UsittTextReaderC::ReadHundredths()
{
    NextToken();
    const char* p = m_token.data();
    const DigitsC digits = TakeDigits(p);
    std::int64_t value = digits.value * 100;
    if (*p == '.' && IsDigit(p[1])) {
        value += (p[1] - '0') * 10;
        p += 2;
        if (IsDigit(*p))
            value += *p++ - '0';
    }
    if (*p != '\0' || digits.overflow || value > VALUE_LIMIT) {
        ReportError(Usitt::ERROR_NUMBER);
        return 0;
    }
    return static_cast<int>(value);
}

// Unlike the integer readers, it returns what it parsed up to the bad character after reporting
// the error, so 2.5x gives 2.5.
double UsittTextReaderC::ReadReal()
{
    NextToken();
    const char* p = m_token.data();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    double value = 0.0;
    while (IsDigit(*p))
        value = value * 10.0 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        double scale = 0.1;
        while (IsDigit(*p)) {
            value += (*p++ - '0') * scale;
            scale /= 10.0;
        }
    }
    if (negative)
        value = -value;
    if (*p != '\0')
        ReportError(Usitt::ERROR_NUMBER);
    return value;
}

// Gives the capital letter's character code, 0 for a missing token and -1 for anything but a
// single letter.
int UsittTextReaderC::ReadLetter()
{
    NextToken();
    const char c = m_token[0];
    if (c == '\0')
        return 0;
    const char upper = Upper(c);
    if (upper < 'A' || upper > 'Z' || m_token[1] != '\0') {
        ReportError(Usitt::ERROR_NUMBER);
        return -1;
    }
    return upper;
}

int UsittTextReaderC::ReadDecimalLevel(const char* text)
{
    const char* p = text;
    const DigitsC digits = TakeDigits(p);
    if (*p != '\0') {
        ReportError(Usitt::ERROR_DECIMAL_LEVEL);
        return -1;
    }
    // An overflowing percentage is well past 100 and gives full rather than an error.
    return digits.overflow ? Usitt::LEVEL_FULL : PercentToLevel(digits.value);
}

// Skips the first character without checking it, so the caller must have seen the H. H80 gives
// 128, and H8000 gives 128 as well because only its high byte counts.
int UsittTextReaderC::ReadHexLevel(const char* text)
{
    const std::size_t length = std::strlen(text);
    if (length < 2 || length > static_cast<std::size_t>(SHIFTED_HEX_LEVEL_LENGTH)) {
        ReportError(Usitt::ERROR_HEX_LEVEL);
        return -1;
    }
    int value = 0;
    for (const char* p = text + 1; *p != '\0'; ++p) {
        const int digit = Platform::HexDigitValue(*p);
        if (digit < 0) {
            ReportError(Usitt::ERROR_HEX_LEVEL);
            return -1;
        }
        value = value * 16 + digit;
    }
    if (length > static_cast<std::size_t>(RAW_HEX_LEVEL_LENGTH))
        value >>= HEX_LEVEL_SHIFT;
    return value > Usitt::LEVEL_FULL ? Usitt::LEVEL_FULL : value;
}

int UsittTextReaderC::ReadLevel()
{
    NextToken();
    if (m_token[0] == 'H' || m_token[0] == 'h')
        return ReadHexLevel(m_token.data());
    return ReadDecimalLevel(m_token.data());
}

// Needs the H prefix and at least one digit, so a missing token is an error here: H1F gives 31, 1F
// gives -1.
int UsittTextReaderC::ReadHexNumber()
{
    NextToken();
    const char* p = m_token.data();
    bool good = *p == 'H' || *p == 'h';
    std::int64_t value = 0;
    if (good) {
        ++p;
        good = *p != '\0';
        for (; good && *p != '\0'; ++p) {
            const int digit = Platform::HexDigitValue(*p);
            value = value * 16 + digit;
            // Checking the limit after each digit ends the loop before another factor of 16 could
            // overflow. An invalid digit is negative and fails here too.
            good = digit >= 0 && value <= VALUE_LIMIT;
        }
    }
    if (!good) {
        ReportError(Usitt::ERROR_NUMBER);
        return -1;
    }
    return static_cast<int>(value);
}

// Reads up to three groups split by colons, with an optional tenth of a second at the end, as
// milliseconds: 1:30.5 is 90 seconds and a half, so 90500. A missing token gives 0, a malformed
// one -1.
int UsittTextReaderC::ReadTime()
{
    NextToken();
    const char* p = m_token.data();
    if (*p == '\0')
        return 0;
    std::int64_t seconds = 0;
    bool good = true;
    for (int group = 0; group < TIME_GROUPS && good; ++group) {
        const DigitsC digits = TakeDigits(p);
        good = digits.count > 0 && !digits.overflow;
        // Groups are not held below 60, so 90 and 1:30 both mean 90 seconds.
        seconds = seconds * SECONDS_PER_MINUTE + digits.value;
        if (*p != ':')
            break;
        ++p;
        // A colon after the third group is an error. One after an earlier group needs digits
        // behind it, which the next round checks.
        good = good && group + 1 < TIME_GROUPS;
    }
    std::int64_t milliseconds = seconds * MS_PER_SECOND;
    if (good && *p == '.' && IsDigit(p[1])) {
        milliseconds += (p[1] - '0') * MS_PER_TENTH;
        p += 2;
    }
    if (!good || *p != '\0' || milliseconds > VALUE_LIMIT) {
        ReportError(Usitt::ERROR_TIME);
        return -1;
    }
    return static_cast<int>(milliseconds);
}

// Gives minutes since midnight: 18:30 is 18 x 60 + 30 = 1110. An hour or minute out of range
// counts as 0 and nothing is reported, so 25:10 gives 10.
int UsittTextReaderC::ReadClockTime()
{
    NextToken();
    const char* p = m_token.data();
    DigitsC hours = TakeDigits(p);
    DigitsC minutes;
    if (*p == ':') {
        ++p;
        minutes = TakeDigits(p);
    }
    const int h = (hours.overflow || hours.value >= HOURS_PER_DAY) ? 0 : static_cast<int>(hours.value);
    const int m = (minutes.overflow || minutes.value >= MINUTES_PER_HOUR) ? 0 : static_cast<int>(minutes.value);
    return h * MINUTES_PER_HOUR + m;
}

// Gives a frame count from hours, minutes, seconds and frames: 1:00:02:05 is 3602 seconds' worth
// of frames plus 5. A group that is empty or out of range adds nothing, but a missing colon gives
// -1, with no error reported.
int UsittTextReaderC::ReadTimeCode()
{
    NextToken();
    const char* p = m_token.data();
    static constexpr std::int64_t RANGES[] = {HOURS_PER_DAY, MINUTES_PER_HOUR, SECONDS_PER_MINUTE, FRAMES_PER_SECOND};
    static constexpr int WEIGHTS[] = {MINUTES_PER_HOUR * SECONDS_PER_MINUTE * FRAMES_PER_SECOND,
                                      SECONDS_PER_MINUTE * FRAMES_PER_SECOND, FRAMES_PER_SECOND, 1};
    int frames = 0;
    for (int group = 0; group < 4; ++group) {
        const DigitsC digits = TakeDigits(p);
        if (!digits.overflow && digits.value < RANGES[group])
            frames += static_cast<int>(digits.value) * WEIGHTS[group];
        if (group < 3) {
            if (*p != ':')
                return -1;
            ++p;
        }
    }
    return frames;
}

// Copies the text with its inner separators and cuts it to fit the buffer. The scan position does
// not move, so the same text can still be read as tokens.
void UsittTextReaderC::ReadRestOfLine(char* destination, int size) const
{
    if (destination == nullptr || size <= 0)
        return;
    const char* source = m_line.data() + m_scan;
    int i = 0;
    for (; i < size - 1 && source[i] != '\0'; ++i)
        destination[i] = source[i];
    destination[i] = '\0';
}

// Both halves are whole numbers, not a decimal: 12.3 gives part 3 and 12.10 part 10. Either
// pointer may be null, and an overflowing half becomes the largest int.
void UsittTextReaderC::ReadNumberAndPart(int* number, int* part)
{
    const char* start = m_line.data() + m_scan;
    const char* p = start;
    const DigitsC whole = TakeDigits(p);
    DigitsC fraction;
    if (*p == '.') {
        ++p;
        fraction = TakeDigits(p);
    }
    if (number != nullptr)
        *number = whole.overflow ? static_cast<int>(VALUE_LIMIT) : static_cast<int>(whole.value);
    if (part != nullptr)
        *part = fraction.overflow ? static_cast<int>(VALUE_LIMIT) : static_cast<int>(fraction.value);
    // What is left of a malformed token goes too, so that a caller reading
    // entries while the line has tokens always moves on.
    while (*p != '\0' && !IsSeparator(*p))
        ++p;
    m_scan += static_cast<int>(p - start);
    SkipSeparators();
}

// Parses one entry straight from the line, since the character after the number has to be kept as
// the delimiter and NextToken would drop it. In 5.2@H80 the channel is 5, the attribute 2, the
// delimiter @ and the value 128.
bool UsittTextReaderC::ReadParamLevel(ParamLevelC& entry)
{
    if (!HasToken())
        return false;
    const char* start = m_line.data() + m_scan;
    const char* p = start;
    const DigitsC channel = TakeDigits(p);
    entry = ParamLevelC();
    entry.channel = channel.overflow ? static_cast<int>(VALUE_LIMIT) : static_cast<int>(channel.value);
    bool attributeGiven = false;
    if (*p == '.') {
        ++p;
        const DigitsC attribute = TakeDigits(p);
        entry.attribute = attribute.overflow ? static_cast<int>(VALUE_LIMIT) : static_cast<int>(attribute.value);
        attributeGiven = true;
    }
    if (*p != '\0') {
        entry.delimiter = *p;
        ++p;
    }
    while (*p != '\0' && IsSeparator(*p))
        ++p;
    std::int64_t value = 0;
    if (*p == 'H' || *p == 'h') {
        ++p;
        // Digits past the limit are consumed without adding to the value, which is cut to the int
        // range below. Nothing is shifted here, so H8000 stays 32768, unlike in ReadHexLevel.
        for (int digit = Platform::HexDigitValue(*p); digit >= 0; digit = Platform::HexDigitValue(*++p))
            value = value > VALUE_LIMIT ? value : value * 16 + digit;
    } else {
        const DigitsC digits = TakeDigits(p);
        // A decimal is a percentage only when no attribute was given: 5@50 gives level 128, while
        // 5.2@50 keeps 50.
        value = attributeGiven ? digits.value : PercentToLevel(digits.overflow ? VALUE_LIMIT : digits.value);
    }
    entry.value = static_cast<int>(value > VALUE_LIMIT ? VALUE_LIMIT : value);
    while (*p != '\0' && !IsSeparator(*p))
        ++p;
    m_scan += static_cast<int>(p - start);
    SkipSeparators();
    return true;
}

// Reads entries such as 1>10=50, which gives channels 1 to 10 at level 128. Both signs are
// separators, so NextToken would tear the entry apart. They must follow the digits directly; a
// lone number gives a range of one and leaves the level at its default.
bool UsittTextReaderC::ReadRangeLevel(RangeLevelC& entry)
{
    if (!HasToken())
        return false;
    const char* start = m_line.data() + m_scan;
    const char* p = start;
    const DigitsC first = TakeDigits(p);
    entry = RangeLevelC();
    entry.first = first.overflow ? static_cast<int>(VALUE_LIMIT) : static_cast<int>(first.value);
    entry.last = entry.first;
    if (*p == '>') {
        ++p;
        const DigitsC last = TakeDigits(p);
        entry.last = last.overflow ? static_cast<int>(VALUE_LIMIT) : static_cast<int>(last.value);
    }
    if (*p == '=') {
        ++p;
        const DigitsC percent = TakeDigits(p);
        const std::int64_t value = (percent.overflow || percent.value > Usitt::PERCENT_FULL) ? Usitt::PERCENT_FULL
                                                                                             : percent.value;
        entry.level = PercentToLevel(value);
    }
    while (*p != '\0' && !IsSeparator(*p))
        ++p;
    m_scan += static_cast<int>(p - start);
    SkipSeparators();
    return true;
}

// True means stop: the version must match exactly, capitals included, and any other marks the run
// as fatal.
bool UsittTextReaderC::CheckIdent()
{
    NextToken();
    if (std::strcmp(m_token.data(), Usitt::VERSION) == 0) {
        m_identOk = true;
        return false;
    }
    ReportError(Usitt::ERROR_VERSION);
    m_fatal = true;
    return true;
}

int UsittTextReaderC::ReadManufacturer()
{
    NextToken();
    char word[Usitt::KEYWORD_LENGTH + 1];
    UpperToken(word, sizeof word);
    m_manufacturerCode = m_manufacturers.Find(word);
    return m_manufacturerCode;
}

// Must come after ReadManufacturer, whose code picks the table to search. A console listed under a
// different manufacturer, or any console of an unknown one, falls back to the plain dialect.
int UsittTextReaderC::ReadConsole()
{
    NextToken();
    char word[Usitt::KEYWORD_LENGTH + 1];
    UpperToken(word, sizeof word);
    const UsittKeywordTableC* table = nullptr;
    if (m_manufacturerCode == Usitt::MANUFACTURER_QEL)
        table = &m_qelConsoles;
    else if (m_manufacturerCode == Usitt::MANUFACTURER_HALVERN)
        table = &m_halvernConsoles;
    const int code = table != nullptr ? table->Find(word) : 0;
    m_consoleCode = code != 0 ? code : Usitt::CONSOLE_PLAIN;
    return m_consoleCode;
}
