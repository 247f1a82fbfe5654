#pragma once
// One line of an Intel HEX file as the module bootloader's sender reads it:
// ":LLAAAATT<data>CC", checked in a fixed order, each failure with its own
// message that quotes the line. The line must be exactly as long as its
// record length says, so decoding never reads past it; every character after
// the colon must be a hex digit.
//
// No state: safe from any thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class IntelHexLineC {
public:
    enum RecordTypeE : std::uint8_t {
        RECORD_DATA = 0,
        RECORD_END = 1,
        RECORD_EXTENDED_LINEAR_ADDRESS = 4
    };
    static constexpr std::size_t MAX_LINE_LENGTH = 45;
    static constexpr std::size_t MIN_LINE_LENGTH = 11;
    static constexpr std::size_t MAX_RECORD_LENGTH = 16;

    struct RecordC {
        std::uint8_t length = 0;
        std::uint16_t address = 0;
        std::uint8_t type = 0;
        std::array<std::uint8_t, MAX_RECORD_LENGTH> data{};
    };

    // True when the line (without its line end) is a well-formed record,
    // which is then in *record; else false with the failure's message.
    static bool Decode(std::string_view line, RecordC* record, std::string* message);

private:
    // The byte of the two hex digits at offset; false when one is not a hex
    // digit. The caller keeps offset + 1 inside the line.
    static bool ByteAt(std::string_view line, std::size_t offset, std::uint8_t* value);
};
