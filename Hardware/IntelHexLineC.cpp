/*
 * Decodes one Intel HEX line in two stages. Decode first tests the line's shape, then runs ByteAt
 * over every digit pair while adding up the bytes, and judges the length byte and the sum last.
 * The record is filled once all checks have passed, so a failed call leaves *record as it was and
 * sets *message. The later ByteAt calls ignore the result because the loop has already shown each
 * pair to be hex.
 */
#include "Hardware/IntelHexLineC.h"

#include "Platform/HexDigit.h"

#include <cstdio>

namespace {

constexpr std::size_t LENGTH_OFFSET = 1;
constexpr std::size_t ADDRESS_OFFSET = 3;
constexpr std::size_t TYPE_OFFSET = 7;
constexpr std::size_t DATA_OFFSET = 9;
// Colon, length, address, type and checksum: 1 + 2 + 4 + 2 + 2 characters.
constexpr std::size_t FRAME_CHARACTERS = 11;


std::string Message(const char* format, std::string_view line) { return std::string(format) + std::string(line); }

} // namespace

bool IntelHexLineC::ByteAt(std::string_view line, std::size_t offset, std::uint8_t* value)
{
    const int high = Platform::HexDigitValue(line[offset]);
    const int low = Platform::HexDigitValue(line[offset + 1]);
    if (high < 0 || low < 0)
        return false;
    *value = static_cast<std::uint8_t>(high * 16 + low);
    return true;
}

bool IntelHexLineC::Decode(std::string_view line, RecordC* record, std::string* message)
{
    // A colon plus whole pairs gives an odd count; an even line would leave one digit without a
    // partner. An empty line also ends here, before line[0] is read.
    if (line.size() % 2 == 0) {
        *message = Message("line must have odd number of hex digits: ", line);
        return false;
    }
    if (line.size() > MAX_LINE_LENGTH) {
        *message = Message("line should be under 45 character long: ", line);
        return false;
    }
    if (line.size() < MIN_LINE_LENGTH) {
        *message = Message("line too short: ", line);
        return false;
    }
    if (line[0] != ':') {
        *message = Message("first character not a colon: ", line);
        return false;
    }
    // Every pair after the colon is a byte; the checksum makes them add up to 0.
    std::uint8_t sum = 0;
    for (std::size_t offset = LENGTH_OFFSET; offset + 1 < line.size(); offset += 2) {
        std::uint8_t value = 0;
        if (!ByteAt(line, offset, &value)) {
            *message = Message("line holds a character that is not a hex digit: ", line);
            return false;
        }
        // The cast keeps the sum modulo 256: in ":00000001FF" the bytes 00 00 00 01 FF add up to
        // 0x100, which becomes 0.
        sum = static_cast<std::uint8_t>(sum + value);
    }
    std::uint8_t length = 0;
    ByteAt(line, LENGTH_OFFSET, &length);
    if (length > MAX_RECORD_LENGTH) {
        char text[64];
        std::snprintf(text, sizeof(text), "record length 0x%02x greater than 16: ", length);
        *message = Message(text, line);
        return false;
    }
    // A length of 2 needs 11 + 4 = 15 characters. This equality keeps the data loop below inside
    // the line.
    if (line.size() != FRAME_CHARACTERS + 2u * length) {
        char text[64];
        std::snprintf(text, sizeof(text), "record length 0x%02x does not match the line: ", length);
        *message = Message(text, line);
        return false;
    }
    if (sum != 0) {
        *message = Message("checksum not zero: ", line);
        return false;
    }
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    ByteAt(line, ADDRESS_OFFSET, &high);
    ByteAt(line, ADDRESS_OFFSET + 2, &low);
    record->length = length;
    record->address = static_cast<std::uint16_t>(high << 8 | low);
    ByteAt(line, TYPE_OFFSET, &record->type);
    for (std::size_t i = 0; i < length; ++i)
        ByteAt(line, DATA_OFFSET + 2 * i, &record->data[i]);
    return true;
}
