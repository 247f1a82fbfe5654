#pragma once
// The module bootloader's byte-stuffed messages: DLE STX, the address (low
// byte first), the data, an XOR check byte, DLE ETX; every address, data or
// check byte equal to DLE is sent twice, the start and end pairs never. The
// start, end and run commands are DLE STX c c DLE ETX. The bootloader answers
// each with ACK ('*') or an error letter.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace BootloaderMessage {

constexpr std::uint8_t DLE = 0x10;
constexpr std::uint8_t STX = 0x02;
constexpr std::uint8_t ETX = 0x03;
constexpr std::uint8_t ACK = '*';
constexpr char START_COMMAND = 'S';
constexpr char END_COMMAND = 'E';
constexpr char RUN_COMMAND = 'R';

// The stuffed message for data at address.
std::vector<std::uint8_t> Data(std::uint16_t address, const std::uint8_t* data, std::size_t length);
// The six bytes of a command.
std::vector<std::uint8_t> Command(char command);
// The name of an answer byte ("USB_EXPECTING_DLE" ... "DATA_EEPROM_WRITE_FAILED",
// else "UNKNOWN").
const char* AnswerName(std::uint8_t answer);

} // namespace BootloaderMessage
