/*
 * Reads the text of a fixture library and turns it into parameter types and descriptions. ReadAll
 * takes the first line of a record, Dispatch chooses the record kind from its letters, and the
 * chosen method consumes the lines that follow. They share one read position that only moves
 * forward, so each method has to use up exactly the lines of its record. Record order matters:
 * wheels look up their members, and fixtures their parameter types, among what was read before
 * them. Finished descriptions go to the library through AddToLibrary, and READING_STOPS from a
 * method ends the whole run.
 */
#include "ShowDataObjects/Fixtures/FixtureLibraryReaderC.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Fixtures/ColorFilterDescC.h"
#include "ShowDataObjects/Fixtures/ColorTableMatchDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Fixtures/ImageDescC.h"
#include "ShowDataObjects/Fixtures/LampCommandNames.h"
#include "ShowDataObjects/Fixtures/LibraryTextScan.h"
#include "ShowDataObjects/Fixtures/SubKind1FixtureDescC.h"
#include "ShowDataObjects/Fixtures/SubKind2FixtureDescC.h"
#include "ShowDataObjects/Fixtures/WheelDescC.h"

using namespace LibraryTextScan;

namespace {

// The longest word a scan accepts; the name buffer in ParseSlotLine is sized from it.
constexpr std::size_t WORD_LIMIT = 255;
// The number CategoryOfWord returns for a word with 'C' first and 'l' third.
constexpr int COLOR_CATEGORY = 3;

char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text before the first ',' and the rest after it; false without ','.
bool SplitAtComma(std::string_view text, std::string_view& before, std::string_view& after)
{
    // Both results are views into the given text, which must outlive them, and they stay untouched
    // on failure. Blanks are skipped only behind the comma: "Maker, 12, Series" gives "Maker" and
    // "12, Series", and a second call on the rest gives "12" and "Series".
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return false;
    before = text.substr(0, comma);
    after = text.substr(comma + 1);
    SkipBlanks(after);
    return true;
}

std::string Text(std::string_view view)
{
    return std::string(view);
}

// The category of a parameter type from its word (upper-case letters only).
int CategoryOfWord(const std::string& word)
{
    // Reads three letters without a length check, so the caller must reject shorter words first.
    // The comparison is case-sensitive, and the third letter separates words with the same start:
    // "Col" gives 3, "Con" gives 7.
    const char a = word[0];
    const char b = word[1];
    const char c = word[2];
    if (a == 'I' && b == 'n')
        return 1;
    if (a == 'F' && c == 'c')
        return 2;
    if (a == 'C' && c == 'l')
        return 3;
    if (a == 'I' && b == 'm')
        return 4;
    if (a == 'F' && c == 'r')
        return 5;
    if (a == 'S')
        return 6;
    if (a == 'C' && c == 'n')
        return 7;
    return 0;
}

} // namespace

// The text is not copied, so it must stay in place while the reader is used. A null text counts as
// length 0, and ReadAll then finds no line.
FixtureLibraryReaderC::FixtureLibraryReaderC(FixtureDescListC& library, ParameterTypeTableC& types,
                                             const char* text, std::size_t length)
    : m_library(library), m_types(types), m_text(text), m_length(text != nullptr ? length : 0)
{
}

void FixtureLibraryReaderC::Problem(const char* what)
{
    // A longer message is cut to fit the buffer. The line number is that of the record's first
    // line, not of the line where the trouble was found.
    char text[200];
    std::snprintf(text, sizeof text, "Fixture library: record at line %zu: %s", m_recordLine, what);
    AssertLog(text, __FILE__, __LINE__);
    m_library.CountLoadProblem();
}

// ---- Lines ------------------------------------------------------------------

bool FixtureLibraryReaderC::ReadLine(std::string& line, std::size_t size)
{
    // The size counts one place for a terminator, so a call yields at most size - 1 characters,
    // the line feed included. A longer line comes in pieces: with size 10, a line of 12 characters
    // and its feed gives 9 characters first, then 3 and the feed.
    line.clear();
    if (m_position >= m_length || size < 2)
        return false;
    const std::size_t left = m_length - m_position;
    const std::size_t span = left < size - 1 ? left : size - 1;
    const void* feed = std::memchr(m_text + m_position, '\n', span);
    const std::size_t end =
        feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - m_text) + 1 : m_position + span;
    line.assign(m_text + m_position, end - m_position);
    m_position = end;
    // Counting feeds instead of calls makes the pieces of one long line count as a single line.
    if (!line.empty() && line.back() == '\n')
        ++m_lineNumber;
    return true;
}

void FixtureLibraryReaderC::CutLine(std::string& line)
{
    // Must run once per line: a second call would take a character of the text itself.
    if (!line.empty())
        line.pop_back();
}

bool FixtureLibraryReaderC::IsDoneLine(std::string_view line)
{
    // The feed is part of the comparison, so this has to see the line before CutLine. It also
    // means that a line with more text after the word does not match.
    return EqualsIgnoringCase(line, "DONE\n");
}

bool FixtureLibraryReaderC::NextLine(std::string& line, std::size_t size, bool* done)
{
    if (!ReadLine(line, size))
        return false;
    // Tested before the cut, because IsDoneLine needs the feed.
    if (done != nullptr)
        *done = IsDoneLine(line);
    CutLine(line);
    return true;
}

FixtureLibraryReaderC::HexResult FixtureLibraryReaderC::ReadHex(std::size_t wanted, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(wanted);
    bool bad = false;
    std::string line;
    // The bytes may be spread over several lines. With 5 bytes wanted, a line of 8 digits gives 4
    // and the next line gives the last one; whatever else stands on that line is dropped. A single
    // digit left over at a line's end is ignored.
    while (bytes.size() < wanted) {
        if (!NextLine(line, LONG_LINE))
            return HEX_DATA_ENDED;
        for (std::size_t i = 0; i + 1 < line.size() && bytes.size() < wanted; i += 2) {
            std::uint8_t value = 0;
            // A bad digit does not end the loop: the remaining lines of the block must still be
            // consumed, or the next record would start in the middle of the data.
            if (!HexByte(line[i], line[i + 1], value))
                bad = true;
            bytes.push_back(value);
        }
    }
    return bad ? HEX_BAD_DIGITS : HEX_COMPLETE;
}

// ---- The record loop ---------------------------------------------------------

void FixtureLibraryReaderC::ReadAll()
{
    std::string line;
    while (ReadLine(line, SHORT_LINE)) {
        // Kept for Problem, since the record's method moves m_lineNumber on.
        m_recordLine = m_lineNumber;
        CutLine(line);
        if (Dispatch(line) == READING_STOPS)
            return;
    }
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::Dispatch(const std::string& line)
{
    // The first letter decides, ignoring case. For G and E more is needed: a word of four
    // characters starting "GO" is an image, and one with 'W' as its fifth character is a wheel.
    // For E the matching tests are a length of six and a 'W' as the seventh character.
    const std::size_t length = line.size();
    const char first = length > 0 ? Upper(line[0]) : '\0';
    const char second = length > 1 ? Upper(line[1]) : '\0';
    switch (first) {
    case 'V': {
        const std::size_t blank = line.find(' ');
        // The version is the text behind the first blank, or the whole line when it has none:
        // "VERSION 1.5" gives "1.5".
        m_library.SetVersion(blank == std::string::npos ? line.c_str() : line.c_str() + blank + 1);
        return RECORD_READ;
    }
    case 'P':
        return ParseParameterRecord(line);
    case 'D':
        return ParseColorFilterRecord(2);
    case 'G':
        if (second == 'E')
            return ParseColorFilterRecord(1);
        if (second == 'O' && length == 4)
            return ParseImageRecord(1);
        if (second == 'O' && length >= 5 && Upper(line[4]) == 'W')
            return ParseWheelRecord(4);
        break;
    case 'E':
        if (length == 6)
            return ParseImageRecord(2);
        if (length >= 7 && Upper(line[6]) == 'W')
            return ParseWheelRecord(3);
        break;
    case 'S':
        return ParseWheelRecord(1);
    case 'C':
        return ParseWheelRecord(2);
    case 'F':
        return ParseFixtureRecord();
    default:
        break;
    }
    // The length of an unknown record cannot be told, so there is no way to find where the next
    // one starts.
    Problem(length == 0 ? "empty line where a record should start; reading stops"
                        : "no known record starts here; reading stops");
    return READING_STOPS;
}

void FixtureLibraryReaderC::AddToLibrary(std::unique_ptr<GenericDescC> description)
{
    // Has to be set before the hand-over, because the pointer is empty after the move.
    description->SetLibrary(true);
    if (!m_library.AddDesc(std::move(description)))
        Problem("a description with this key is in the library already; dropped");
}

// ---- Parameter types -----------------------------------------------------------

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ParseParameterRecord(const std::string& firstLine)
{
    const std::size_t blank = firstLine.find(' ');
    if (blank == std::string::npos) {
        Problem("parameter type without a blank; passed over");
        return RECORD_SKIPPED;
    }
    std::string_view text(firstLine);
    text.remove_prefix(blank + 1);
    SkipBlanks(text);

    std::uint32_t number = 0;
    std::string category;
    std::string name;
    std::string shortName;
    std::int32_t value = 0;
    std::string mode;
    int fields = 0;
    // The fields are scanned in order and the first failure ends the scan, so the counter tells
    // exactly which of them hold a value. The sixth, the mode word, is optional.
    if (ScanUnsigned(text, number)) {
        ++fields;
        if (ScanWord(text, category, WORD_LIMIT)) {
            ++fields;
            if (ScanWord(text, name, WORD_LIMIT)) {
                ++fields;
                if (ScanWord(text, shortName, WORD_LIMIT)) {
                    ++fields;
                    if (ScanInt(text, value)) {
                        ++fields;
                        if (ScanWord(text, mode, WORD_LIMIT))
                            ++fields;
                    }
                }
            }
        }
    }
    // The length test also protects CategoryOfWord, which reads three letters. The record is a
    // single line, so passing over it leaves the position right for the next one.
    if (fields < 5 || category.size() < 3) {
        Problem("parameter type with fewer than five fields or a short category; passed over");
        return RECORD_SKIPPED;
    }
    const ParameterTypeC record(static_cast<int>(number), name.c_str(), shortName.c_str(), CategoryOfWord(category),
                                value, fields >= 6 ? mode.c_str() : nullptr);
    m_types.Add(record);
    // ParseMixerRowLine leaves the flag of each mixer entry false; descriptions using this type
    // get theirs set through this call.
    if (record.GetModeFlag() != 0)
        m_library.MarkMixerFlags(number);
    return RECORD_READ;
}

// ---- Colour filters and images ----------------------------------------------------

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ParseColorFilterRecord(std::int32_t subKind)
{
    // The lines are the key, then maker, number and series, then name and sort text, then the
    // colour. They are consumed together before their content is judged.
    std::string lines[4];
    for (std::string& line : lines) {
        if (!NextLine(line, SHORT_LINE)) {
            Problem("colour filter ends early; reading stops");
            return READING_STOPS;
        }
    }
    auto made = std::make_unique<ColorFilterDescC>();
    ColorFilterDescC& filter = *made;
    filter.Clear();
    filter.SetSubKind(subKind);
    const CUUID key = CUUID::CUUIDFromText(lines[0].c_str());
    filter.SetKey(&key);

    // A malformed line is only noted here. The count line and perhaps a spectrum still follow, and
    // returning now would leave them to be taken for the start of a record, which stops the
    // reading.
    bool wellFormed = true;
    std::string_view manufacturer, rest, numberText, series, name, sortText;
    if (SplitAtComma(lines[1], manufacturer, rest) && SplitAtComma(rest, numberText, series)) {
        filter.SetManufacturer(Text(manufacturer).c_str());
        filter.SetNumber(IntegerAt(numberText));
        filter.SetSeries(Text(series).c_str());
    } else {
        wellFormed = false;
    }
    if (SplitAtComma(lines[2], name, sortText)) {
        filter.SetName(Text(name).c_str());
        filter.SetSortText(Text(sortText).c_str());
    } else {
        wellFormed = false;
    }
    // For this word the filter keeps the colour state that Clear gave it.
    if (!EqualsIgnoringCase(lines[3], "UNDEFINED")) {
        std::string_view colour(lines[3]);
        std::uint8_t rgb[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            // The conversion to a byte wraps modulo 256. Parts that are missing stay 0, so
            // "255,128" gives 255, 128, 0.
            rgb[i] = static_cast<std::uint8_t>(IntegerAt(colour));
            const std::size_t comma = colour.find(',');
            if (comma == std::string_view::npos)
                break;
            colour.remove_prefix(comma + 1);
            SkipBlanks(colour);
        }
        filter.SetColor(rgb[0], rgb[1], rgb[2]);
    }

    std::string countLine;
    if (!NextLine(countLine, LONG_LINE)) {
        Problem("colour filter ends before its count line; reading stops");
        return READING_STOPS;
    }
    bool ended = false;
    // Hex lines are expected only for exactly this count. With another number the record ends at
    // the count line.
    if (IntegerAt(countLine) == SPECTRUM_BYTES) {
        std::vector<std::uint8_t> bytes;
        const HexResult hex = ReadHex(SPECTRUM_BYTES, bytes);
        if (hex == HEX_COMPLETE) {
            ColorSpectrum spectrum;
            for (int i = 0; i < ColorMatchingWeights::SAMPLES; ++i) {
                // The eight bytes of a sample are stored lowest first, so the loop starts at byte
                // 7 to give it the highest place, whatever the byte order of the machine.
                std::uint64_t bits = 0;
                for (int b = 7; b >= 0; --b)
                    bits = (bits << 8) | bytes[static_cast<std::size_t>(i) * 8 + b];
                // Copies the bit pattern without converting the number. The bytes 00 00 00 00 00
                // 00 F0 3F make 0x3FF0000000000000, which read as a double is 1.0.
                std::memcpy(&spectrum[i], &bits, sizeof bits);
            }
            filter.SetSpectrum(&spectrum);
        } else {
            // Only the spectrum is lost; a well-formed filter is still added below.
            Problem(hex == HEX_DATA_ENDED ? "the data ends inside a spectrum; spectrum dropped"
                                          : "spectrum with a bad hex digit; spectrum dropped");
            // Remembered instead of returned at once, so that the filter is added before the
            // reading stops.
            ended = hex == HEX_DATA_ENDED;
        }
    }
    if (!wellFormed) {
        Problem("colour filter line without its ','; passed over");
        return ended ? READING_STOPS : RECORD_SKIPPED;
    }
    AddToLibrary(std::move(made));
    return ended ? READING_STOPS : RECORD_READ;
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ParseImageRecord(std::int32_t subKind)
{
    // The lines are a text, the key, then maker, number and series, then name, sort text and flag.
    // Nothing follows them.
    std::string lines[4];
    for (std::string& line : lines) {
        if (!NextLine(line, SHORT_LINE)) {
            Problem("image ends early; reading stops");
            return READING_STOPS;
        }
    }
    auto made = std::make_unique<ImageDescC>();
    ImageDescC& image = *made;
    image.Clear();
    image.SetSubKind(subKind);
    image.SetText60(lines[0].c_str());
    const CUUID key = CUUID::CUUIDFromText(lines[1].c_str());
    image.SetKey(&key);

    std::string_view manufacturer, rest, numberText, series, name, sortText, flagText;
    // Returning at once is possible here because the record's four lines are already consumed. The
    // variable for the rest is used for both lines; this is harmless, as the number and series are
    // views of their own by then.
    if (!SplitAtComma(lines[2], manufacturer, rest) || !SplitAtComma(rest, numberText, series)
        || !SplitAtComma(lines[3], name, rest) || !SplitAtComma(rest, sortText, flagText)) {
        Problem("image line without its ','; passed over");
        return RECORD_SKIPPED;
    }
    image.SetManufacturer(Text(manufacturer).c_str());
    image.SetNumber(IntegerAt(numberText));
    image.SetSeries(Text(series).c_str());
    image.SetName(Text(name).c_str());
    image.SetSortText(Text(sortText).c_str());
    image.SetFlag(IntegerAt(flagText));
    AddToLibrary(std::move(made));
    return RECORD_READ;
}

// ---- Wheels ----------------------------------------------------------------------

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ParseWheelRecord(std::int32_t kind)
{
    // Three lines of name, text and key come first, then one member key per line up to "DONE".
    std::string name;
    std::string text;
    std::string keyText;
    if (!NextLine(name, SHORT_LINE) || !NextLine(text, SHORT_LINE) || !NextLine(keyText, SHORT_LINE)) {
        Problem("wheel ends early; reading stops");
        return READING_STOPS;
    }
    auto made = std::make_unique<WheelDescC>();
    WheelDescC& wheel = *made;
    wheel.SetKind(kind);
    wheel.SetName(name.c_str());
    wheel.SetText(text.c_str());
    const CUUID key = CUUID::CUUIDFromText(keyText.c_str());
    wheel.SetKey(&key);
    std::string line;
    bool done = false;
    while (true) {
        // Leaving here destroys the unfinished wheel, so the library does not see a partial member
        // list.
        if (!NextLine(line, SHORT_LINE, &done)) {
            Problem("wheel ends before its DONE line; not added, reading stops");
            return READING_STOPS;
        }
        if (done)
            break;
        const CUUID member = CUUID::CUUIDFromText(line.c_str());
        // The member must already be in the library, so its record has to come before the wheel's.
        // A key that is not found is passed over without counting as a problem, and the member
        // order is that of the lines.
        if (GenericDescC* found = m_library.FindByUuid(&member))
            wheel.AppendMember(found);
    }
    AddToLibrary(std::move(made));
    return RECORD_READ;
}

// ---- Fixtures --------------------------------------------------------------------

std::int32_t FixtureLibraryReaderC::ColorMixingOfWord(std::string_view word)
{
    // Decides by single letters and the length, case-sensitively; letters beyond the end read as
    // '\0'. The length tests separate words with the same start: "RGB" gives 3, "RGBA" 4, "RGBAW"
    // 10 and "RGBW" 5. Zero means that the word names no mixing kind.
    const std::size_t n = word.size();
    if (n == 0)
        return 0;
    const char at1 = n > 1 ? word[1] : '\0';
    const char at3 = n > 3 ? word[3] : '\0';
    const char at4 = n > 4 ? word[4] : '\0';
    switch (word[0]) {
    case 'C':
        if (at1 == 'M')
            return 2;
        if (at1 == 'X')
            return 6;
        if (at1 == 'o')
            return 1;
        return 0;
    case 'R':
        if (n == 3)
            return 3;
        if (at3 == 'A' && n == 4)
            return 4;
        if (at3 == 'A' && at4 == 'W')
            return 10;
        if (at3 == 'W')
            return 5;
        return 0;
    case 'S':
        if (at1 == 'c')
            return 8;
        if (at1 == 'e')
            return 7;
        return 0;
    case 'W':
        return 9;
    default:
        return 0;
    }
}

bool FixtureLibraryReaderC::ParseSlotLine(std::string_view text, bool slotNameRule, FixtureSlotC& slot,
                                          std::int32_t& mixingKind)
{
    // Expects two output numbers, two user numbers and a word, as in "0,127 0,100 Slow_Spin". The
    // slot and the mixing kind are written only after all five were read, so a failure leaves the
    // caller's values alone.
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::string_view word;
    if (!ScanUnsigned(text, from) || !ScanLiteral(text, ',') || !ScanUnsigned(text, to))
        return false;
    ScanSpace(text);
    if (!ScanInt(text, minimum) || !ScanLiteral(text, ',') || !ScanInt(text, maximum))
        return false;
    ScanSpace(text);
    if (!ScanWord(text, word, WORD_LIMIT))
        return false;
    // The name in a buffer of the line's own (one slot line per range: no
    // allocation for each).
    char name[WORD_LIMIT + 1];
    // ScanWord's limit keeps the word at 255 characters or fewer, which leaves room for the
    // terminator.
    std::size_t length = word.size();
    for (std::size_t i = 0; i < length; ++i)
        name[i] = word[i] == '_' ? ' ' : word[i];
    mixingKind = 0;
    // The last word of the name then tells the colour mixing. "Color_RGB" becomes "Color RGB", the
    // last blank is at 5, "RGB" gives kind 3 and the name is cut to "Color". The word is cut off
    // even when it gives 0; a name of one word stays whole.
    if (slotNameRule) {
        const std::size_t blank = std::string_view(name, length).rfind(' ');
        if (blank != std::string_view::npos) {
            mixingKind = ColorMixingOfWord(std::string_view(name, length).substr(blank + 1));
            length = blank;
        }
    }
    name[length] = '\0';
    slot = FixtureSlotC();
    slot.SetName(name);
    slot.m_outputFrom = from;
    slot.m_outputTo = to;
    slot.m_userMinimum = minimum;
    slot.m_userMaximum = maximum;
    slot.m_furtherNumber = 0;
    return true;
}

SlotGroupC FixtureLibraryReaderC::ParseConditionLine(std::string_view line)
{
    // Reads conditions of the form type, colon, ranges. In "COND p7:0,10 20,30 p9:5,6" the first
    // condition gets type 7 with the ranges 0 to 10 and 20 to 30, and the second gets type 9 with
    // 5 to 6.
    SlotGroupC group;
    // The start is limited to the line's length because substr throws for a position beyond the
    // end.
    std::string_view text = line.substr(line.size() < 4 ? line.size() : 4);
    SkipBlanks(text);
    while (!text.empty()) {
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos)
            break; // a condition without ':' is dropped with the rest of the line
        SlotConditionC condition;
        std::size_t digit = 0;
        while (digit < text.size() && !IsDigit(text[digit]))
            ++digit;
        condition.m_parameterType = static_cast<std::uint32_t>(IntegerAt(text.substr(digit)));
        text.remove_prefix(colon + 1);
        bool lineEnds = false;
        while (true) {
            const std::size_t blank = text.find(' ');
            const std::string_view token = text.substr(0, blank);
            const std::size_t comma = token.find(',');
            if (comma == std::string_view::npos) {
                lineEnds = true; // a range without ',' ends the line
                break;
            }
            condition.m_ranges.emplace_back(IntegerAt(token), IntegerAt(token.substr(comma + 1)));
            if (blank == std::string_view::npos) {
                text = std::string_view();
                break;
            }
            text.remove_prefix(blank);
            SkipBlanks(text);
            // A digit means another range of the same condition; something else starts the next
            // one. A condition therefore has to begin with a character that is not a digit.
            if (text.empty() || !IsDigit(text.front()))
                break;
        }
        // Kept with the ranges read so far, even if there are none.
        group.m_conditions.push_back(std::move(condition));
        if (lineEnds)
            break;
    }
    return group;
}

bool FixtureLibraryReaderC::ParseMixerRowLine(std::string_view line, MixerRowC& row)
{
    // A row is a list of entries, the word SLOT and one or two numbers. "1,2 3 SLOT 10,20" gives
    // the entries (1,2) and (3,0), then 10 and 20. On failure the row may be partly filled, and
    // the caller drops it.
    row = MixerRowC();
    std::string_view text = line;
    SkipBlanks(text);
    while (!StartsWith(text, "SLOT")) {
        if (text.empty())
            return false;
        const std::size_t blank = text.find(' ');
        const std::string_view token = text.substr(0, blank);
        const std::size_t comma = token.find(',');
        MixerEntryC entry;
        entry.m_a = static_cast<std::uint32_t>(IntegerAt(token));
        entry.m_b = comma == std::string_view::npos ? 0 : static_cast<std::uint32_t>(IntegerAt(token.substr(comma + 1)));
        entry.m_flag = false;
        row.m_entries.push_back(entry);
        // This was the last token and SLOT has not appeared, so the row is incomplete.
        if (blank == std::string_view::npos)
            return false;
        text.remove_prefix(blank);
        SkipBlanks(text);
    }
    text.remove_prefix(4);
    SkipBlanks(text);
    row.m_x = static_cast<std::uint32_t>(IntegerAt(text));
    const std::size_t comma = text.find(',');
    if (comma != std::string_view::npos) {
        std::string_view after = text.substr(comma + 1);
        SkipBlanks(after);
        row.m_y = static_cast<std::uint32_t>(IntegerAt(after));
    }
    return true;
}

FixtureCommandC FixtureLibraryReaderC::ParseCommandLine(std::string_view line)
{
    // Reads a name, then steps, each a number with a colon followed by pairs of type and value.
    // "CMD Lamp_On 1: 5 255 6 0 2: ALL 0" gives step 1 with (5,255) and (6,0), and step 2 with one
    // pair for all parameters.
    FixtureCommandC command;
    std::string_view text = line.substr(line.size() < 4 ? line.size() : 4);
    const std::size_t nameEnd = text.find(' ');
    if (nameEnd == std::string_view::npos)
        return command; // no blank: an empty name and no steps
    command.SetName(text.data(), nameEnd);
    text.remove_prefix(nameEnd + 1);
    while (true) {
        SkipBlanks(text);
        if (text.empty())
            break;
        CommandStepC step;
        step.m_number = static_cast<std::uint32_t>(IntegerAt(text));
        std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos)
            break; // a step number without a blank after it is dropped
        text.remove_prefix(blank + 1);
        while (true) {
            SkipBlanks(text);
            if (text.empty())
                break;
            blank = text.find(' ');
            // The colon is what tells a step number from a parameter type. The text is left
            // standing at it, so that the outer loop reads it as the next step.
            if (blank != std::string_view::npos && blank > 0 && text[blank - 1] == ':')
                break; // the next step's number
            const std::int32_t type = StartsWith(text, "ALL") ? CommandStepC::ALL_PARAMETERS : IntegerAt(text);
            if (blank == std::string_view::npos) {
                text = std::string_view();
                break; // no value: this pair is dropped
            }
            std::string_view value = text.substr(blank + 1);
            step.m_pairs.emplace_back(type, IntegerAt(value));
            SkipBlanks(value);
            const std::size_t after = value.find(' ');
            if (after == std::string_view::npos) {
                text = std::string_view();
                break;
            }
            // Moves behind the value, to the next type or step number.
            text = value.substr(after + 1);
        }
        command.m_steps.push_back(std::move(step));
    }
    return command;
}

void FixtureLibraryReaderC::SetModeColorFlags(FixtureModeC& mode)
{
    // Runs after the whole mode is read, because it needs the offsets of each parameter and the
    // functions of the others. Flags are only switched on here, so those set while reading stay.
    for (FixtureParameterC& parameter : mode.m_parameters) {
        for (std::size_t f = 0; f < parameter.m_functions.Count(); ++f) {
            if (parameter.m_functions.At(f).m_parameterType != 1)
                continue;
            // With two or more offsets nothing is flagged on behalf of this parameter.
            if (parameter.Offsets().size() <= 1) {
                parameter.m_functions.At(f).m_colorFlag = true;
                for (FixtureParameterC& other : mode.m_parameters) {
                    for (std::size_t g = 0; g < other.m_functions.Count(); ++g) {
                        FixtureFunctionC& function = other.m_functions.At(g);
                        const ParameterTypeC* type = m_types.Find(static_cast<int>(function.m_parameterType));
                        // A type the table does not know yet is left unflagged, so parameter type
                        // records have to precede the fixtures that use them.
                        if (type != nullptr && type->GetCategory() == COLOR_CATEGORY)
                            function.m_colorFlag = true;
                    }
                }
            }
            break; // only the parameter's first function of type 1
        }
    }
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ReadParameterDefinition(const std::string& firstLine,
                                                                              FixtureModeC& mode,
                                                                              FixtureDescC& fixture)
{
    // A definition is a line of numbers, then the lines of its functions up to "DONE", then one
    // offset per line up to a second "DONE".
    FixtureParameterC parameter;
    std::uint32_t numbers[3] = {0, 0, 0};
    const int scanned = ScanUnsignedList(firstLine, numbers, 3);
    // Such a line is a complete entry: an empty parameter is kept in its place and no further
    // lines are consumed.
    if (scanned < 2) {
        mode.m_parameters.push_back(std::move(parameter));
        return RECORD_READ;
    }
    const std::uint32_t firstType = numbers[0];
    // Decided once from the first type, and applied to the slot lines of the parameter's later
    // functions too.
    const bool slotNameRule = firstType == 7 || firstType == 8 || firstType == 16;
    FixtureFunctionC current;
    current.m_parameterType = firstType;
    current.m_homeValue = numbers[1];
    current.m_colorFlag = slotNameRule;
    if (scanned >= 3 && numbers[2] != 0) {
        parameter.m_masterType = numbers[2];
        // The master type is also recorded as something this function depends on; AddDependsOn
        // ignores repeats.
        current.AddDependsOn(static_cast<std::int32_t>(numbers[2]));
    }
    bool hasGroup = false;

    std::string line;
    bool done = false;
    while (true) {
        if (!NextLine(line, LONG_LINE, &done))
            return READING_STOPS;
        if (done)
            break;
        if (StartsWith(line, "SLOT")) {
            FixtureSlotC slot;
            std::int32_t kind = 0;
            if (!ParseSlotLine(std::string_view(line).substr(4), slotNameRule, slot, kind))
                continue; // a slot line without its five values is passed over
            // The value belongs to the whole fixture, so the last slot that names a mixing kind
            // decides.
            if (kind != 0)
                fixture.SetColorMixing(kind);
            // Slots that come before a condition line need a group without conditions. After a
            // condition line they go into the group which that line opened.
            if (!hasGroup) {
                current.m_slotGroups.emplace_back();
                hasGroup = true;
            }
            current.m_slotGroups.back().AppendSlot(std::move(slot));
        } else if (StartsWith(line, "COND")) {
            current.m_slotGroups.push_back(ParseConditionLine(line));
            hasGroup = true;
        } else if (StartsWith(line, "MIX")) {
            // The rows go to the parameter's function list, not to the current function. They have
            // a "DONE" of their own, and rows without SLOT are dropped.
            std::vector<MixerRowC>& mixer = parameter.m_functions.GetMixer();
            bool rowsDone = false;
            std::string rowLine;
            while (true) {
                if (!NextLine(rowLine, LONG_LINE, &rowsDone))
                    return READING_STOPS;
                if (rowsDone)
                    break;
                MixerRowC row;
                if (ParseMixerRowLine(rowLine, row))
                    mixer.push_back(std::move(row));
            }
        } else {
            // Another kind of line begins the next function, so the current one is filed first. It
            // is assigned afresh afterwards, because the move leaves its lists in an unspecified
            // state, and the next slot must open a new group.
            parameter.m_functions.AddFunction(std::move(current));
            current = FixtureFunctionC();
            hasGroup = false;
            std::uint32_t more[3] = {0, 0, 0};
            const int count = ScanUnsignedList(line, more, 3);
            if (count >= 2) {
                current.m_parameterType = more[0];
                current.m_homeValue = more[1];
                current.m_colorFlag = more[0] == 7 || more[0] == 8;
                parameter.m_masterType = count >= 3 ? more[2] : 0;
            }
        }
    }
    // The loop files a function only when the next one begins, so the last is filed here.
    parameter.m_functions.AddFunction(std::move(current));

    std::vector<OffsetEntryC> offsets;
    while (true) {
        if (!NextLine(line, LONG_LINE, &done))
            return READING_STOPS;
        if (done)
            break;
        offsets.emplace_back(IntegerAt(line));
    }
    parameter.SetOffsets(std::move(offsets));
    mode.m_parameters.push_back(std::move(parameter));
    return RECORD_READ;
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ReadMode(FixtureModeC& mode, FixtureDescC& fixture)
{
    std::string line;
    bool done = false;
    while (true) {
        // The caller has already consumed the mode's header line. A parameter definition reads up
        // to its own second "DONE", so one seen here closes the mode.
        if (!ReadLine(line, LONG_LINE))
            return READING_STOPS;
        done = IsDoneLine(line);
        if (done)
            return RECORD_READ;
        if (StartsWith(line, "CMD")) {
            CutLine(line);
            mode.m_commands.push_back(ParseCommandLine(line));
        } else if (ReadParameterDefinition(line, mode, fixture) == READING_STOPS) {
            return READING_STOPS;
        }
    }
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ReadRangeRows(SubKind1FixtureDescC& fixture)
{
    std::string line;
    while (NextLine(line, SHORT_LINE)) {
        std::uint32_t values[4] = {0, 0, 0, 0};
        // The rows have no "DONE": the first line with fewer than two numbers ends them and is
        // consumed. A third or fourth number that is missing stays 0.
        if (ScanUnsignedList(line, values, 4) < 2)
            return RECORD_READ;
        RangeRowC row;
        for (int i = 0; i < 4; ++i)
            row.m_values[i] = values[i];
        fixture.AddRow(row);
    }
    return READING_STOPS;
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ReadFixtureInt(std::uint32_t& value)
{
    std::string line;
    if (!NextLine(line, SHORT_LINE))
        return READING_STOPS;
    value = static_cast<std::uint32_t>(IntegerAt(line));
    return RECORD_READ;
}

FixtureLibraryReaderC::Outcome FixtureLibraryReaderC::ParseFixtureRecord()
{
    // The record runs through a sub-kind line, four texts, header lines, modes, the sub-kind's own
    // data, a count line and perhaps a colour table. Where the data ends decides the outcome: up
    // to the modes the fixture is dropped, later it may still be added.
    std::string line;
    if (!NextLine(line, LONG_LINE)) {
        Problem("fixture ends early; reading stops");
        return READING_STOPS;
    }
    std::unique_ptr<FixtureDescC> fixture;
    // This letter chooses the class, and the casts further down rely on it.
    const char kind = Upper(line.empty() ? '\0' : line[0]);
    if (kind == 'N') {
        fixture = std::make_unique<SubKind1FixtureDescC>();
    } else if (kind == 'P') {
        fixture = std::make_unique<SubKind2FixtureDescC>();
    } else {
        Problem("fixture of an unknown sub-kind; reading stops");
        return READING_STOPS;
    }

    std::string texts[4];
    for (std::string& text : texts) {
        if (!NextLine(text, LONG_LINE)) {
            Problem("fixture ends early; not added, reading stops");
            return READING_STOPS;
        }
    }
    fixture->SetManufacturer(texts[0].c_str());
    fixture->SetModel(texts[1].c_str());
    fixture->SetThirdText(texts[2].c_str());
    const CUUID key = CUUID::CUUIDFromText(texts[3].c_str());
    fixture->SetKey(&key);

    // Header lines.
    bool done = false;
    while (true) {
        if (!NextLine(line, LONG_LINE, &done)) {
            Problem("fixture ends in its header; not added, reading stops");
            return READING_STOPS;
        }
        if (done)
            break;
        if (EqualsIgnoringCase(line, "RemoteDimmer")) {
            fixture->SetRemoteDimmer(true);
            continue;
        }
        const std::size_t blank = line.find(' ');
        // A header line without a blank holds no parameter data and is passed over.
        if (blank == std::string::npos)
            continue;
        const std::string_view text(line);
        const std::uint32_t type = static_cast<std::uint32_t>(IntegerAt(text));
        const std::string_view afterBlank = text.substr(blank + 1);
        const std::uint32_t first = static_cast<std::uint32_t>(IntegerAt(afterBlank));
        // Without a comma both numbers are the same: "5 10" gives 10 and 10, while "5 10,20" gives
        // 10 and 20. The reference key is read only behind a further blank, and otherwise keeps
        // its default.
        std::uint32_t second = first;
        CUUID reference;
        const std::size_t comma = afterBlank.find(',');
        if (comma != std::string_view::npos) {
            const std::string_view afterComma = afterBlank.substr(comma + 1);
            second = static_cast<std::uint32_t>(IntegerAt(afterComma));
            const std::size_t nextBlank = afterComma.find(' ');
            if (nextBlank != std::string_view::npos)
                reference = CUUID::CUUIDFromText(std::string(afterComma.substr(nextBlank + 1)).c_str());
        }
        fixture->SetParameterLine(type, first, second, reference);
    }

    // Modes, each a header line, entries and "DONE", up to a "DONE" where a
    // mode would start.
    std::vector<FixtureModeC> modes;
    while (true) {
        // The header line only tells that another mode follows; its text is not passed on.
        if (!NextLine(line, LONG_LINE, &done)) {
            Problem("fixture ends in its modes; not added, reading stops");
            return READING_STOPS;
        }
        if (done)
            break;
        FixtureModeC mode;
        if (ReadMode(mode, *fixture) == READING_STOPS) {
            Problem("fixture ends in a mode; not added, reading stops");
            return READING_STOPS;
        }
        SetModeColorFlags(mode);
        modes.push_back(std::move(mode));
    }
    // Has to happen before the modes are moved into the fixture, as it writes into them.
    FixtureDescListC::LinkConditionDependents(modes);
    fixture->SetModes(std::move(modes));
    // Taken from the fixture's own modes, since the local list was moved away just above.
    fixture->SetLampCommands(LampCommandNames(fixture->GetModes()));

    // Sub-kind data.
    if (kind == 'N') {
        if (ReadRangeRows(static_cast<SubKind1FixtureDescC&>(*fixture)) == READING_STOPS) {
            // With its modes complete the fixture is kept with the rows read so far, although the
            // reading ends.
            AddToLibrary(std::move(fixture));
            return READING_STOPS;
        }
    } else {
        // Unlike the range rows, this number is required: without it the fixture is not added.
        std::uint32_t number = 0;
        if (ReadFixtureInt(number) == READING_STOPS) {
            Problem("fixture without its number line; not added");
            return READING_STOPS;
        }
        static_cast<SubKind2FixtureDescC&>(*fixture).SetNumber(number);
    }

    // Count line and the optional colour table.
    if (!NextLine(line, LONG_LINE)) {
        // Only the optional colour table can be lacking here, so the fixture is kept.
        AddToLibrary(std::move(fixture));
        return READING_STOPS;
    }
    bool ended = false;
    // Another count means that no table follows and the record is at its end.
    if (IntegerAt(line) == COLOR_TABLE_BYTES) {
        std::vector<std::uint8_t> bytes;
        const HexResult hex = ReadHex(COLOR_TABLE_BYTES, bytes);
        if (hex == HEX_COMPLETE) {
            ColorTableMatchDataC table(ColorTableMatchDataC::FULL_RESOLUTION);
            std::size_t consumed = 0;
            if (table.ReadFromBuffer(bytes.data(), bytes.size(), consumed) == ColorTableMatchDataC::READ_OK) {
                fixture->SetColorTable(&table);
            } else {
                const std::string why = "colour table dropped: " + table.GetErrorText();
                Problem(why.c_str());
            }
        } else {
            // Like a table that cannot be decoded, this costs the fixture its colour table but not
            // its place in the library.
            Problem(hex == HEX_DATA_ENDED ? "the data ends inside a colour table; table dropped"
                                          : "colour table with a bad hex digit; table dropped");
            ended = hex == HEX_DATA_ENDED;
        }
    }
    AddToLibrary(std::move(fixture));
    // The stop is reported only after the fixture has been handed over.
    return ended ? READING_STOPS : RECORD_READ;
}
