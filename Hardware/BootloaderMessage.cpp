/*
 * Builds the framed messages sent to a module's bootloader and names its error answers.
 */
#include "Hardware/BootloaderMessage.h"

namespace BootloaderMessage {

namespace {

void PutStuffed(std::vector<std::uint8_t>& out, std::uint8_t byte)
{
    out.push_back(byte);
    if (byte == DLE)
        out.push_back(byte);
}

} // namespace

std::vector<std::uint8_t> Data(std::uint16_t address, const std::uint8_t* data, std::size_t length)
{
    std::vector<std::uint8_t> out = {DLE, STX};
    const auto low = static_cast<std::uint8_t>(address & 0xFF);
    const auto high = static_cast<std::uint8_t>(address >> 8);
    // The check covers the address and data before stuffing, so a doubled DLE counts once. Address
    // 0x1000 with the data byte 0x05 gives 0x00 ^ 0x10 ^ 0x05 = 0x15, sent as 10 02 00 10 10 05 15
    // 10 03.
    std::uint8_t check = low ^ high;
    PutStuffed(out, low);
    PutStuffed(out, high);
    for (std::size_t i = 0; i < length; ++i) {
        PutStuffed(out, data[i]);
        check ^= data[i];
    }
    PutStuffed(out, check);
    // Pushed without stuffing: a single DLE before ETX is what tells the end from data.
    out.push_back(DLE);
    out.push_back(ETX);
    return out;
}

std::vector<std::uint8_t> Command(char command)
{
    const auto c = static_cast<std::uint8_t>(command);
    // The second c is the check byte, as the XOR of a single byte is that byte. The command
    // letters differ from DLE, so nothing needs stuffing.
    return {DLE, STX, c, c, DLE, ETX};
}

const char* AnswerName(std::uint8_t answer)
{
    switch (answer) {
    case 'd':
        return "USB_EXPECTING_DLE";
    case 'e':
        return "USB_EXPECTING_STX";
    case 'f':
        return "USB_BAD_CHECKSUM";
    case 'g':
        return "USB_EXPECTING_ETX";
    case 'h':
        return "USB_BAD_STATE";
    case 'i':
        return "USB_MSG_TOO_BIG";
    case 'j':
        return "BAD_FLASH_WRITE";
    case 'k':
        return "ADDR_TOO_BIG";
    case 'l':
        return "DATA_EEPROM_WRITE_FAILED";
    default:
        return "UNKNOWN";
    }
}

} // namespace BootloaderMessage
