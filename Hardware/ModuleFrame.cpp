/*
 * Builds outgoing frames of the module link and supplies the checksum, serial and name helpers
 * that go with them. Build lays out the whole frame with a zero checksum and fills that byte in
 * last, since it depends on everything after it. Crc8 belongs to the serial number and plays no
 * part in the frame's checksum. The functions share no changing state.
 */
#include "Hardware/ModuleFrame.h"

#include <cstdio>

namespace ModuleFrame {

namespace {

// Indexed by message type, so the order must follow the enum values; a name inserted in the middle
// would mislabel every later type.
const char* const MESSAGE_NAMES[] = {
    "MSG_IDENT_REQUEST",        "MSG_IDENT_REPLY",         "MSG_NOP",
    "MSG_ECHO_REQUEST",         "MSG_ECHO_REPLY",          "MSG_BUTTON_STATE128",
    "MSG_ENCODER_DELTA8",       "MSG_FADER_VAL16",         "MSG_SEND_ALL_FADERS",
    "MSG_SET_POLL_PERIOD",      "MSG_SET_REPORT_PERIOD",   "MSG_SET_LED_INFO32",
    "MSG_SET_LCD_TEXT2X8",      "MSG_SET_TRACKBALL_RGBW",  "MSG_SET_LCD_BACKLIGHT",
    "MSG_DESCRIPTION_REQUEST",  "MSG_DESCRIPTION_REPLY",   "MSG_JUMP_TO_FIRMWARE_UPDATE",
    "MSG_GET_ENCODER_RESOLUTION8", "MSG_RESET_INDICATION", "MSG_ENCODER_DELTA16",
    "MSG_ENCODER_TRACKBALL",    "MSG_SET_FADER_POSITIONS", "MSG_HAPTIC_STATE",
    "MSG_HAPTIC_REGISTER_RW",   "MSG_LED_MS_CLOCK",        "MSG_SET_LCD_CONTRAST",
    "MSG_LCD_GRAPHICS_PAGE",    "MSG_LCD_GRAPHICS_FILL",   "MSG_LCD_GRAPHICS_WRITE_BITMAP",
    "MSG_LCD_TEXT_WRITE",       "MSG_LCD_TEXT_CLEAR",      "MSG_SEND_ALL_SWITCHES",
};
constexpr int MESSAGE_NAME_COUNT = sizeof(MESSAGE_NAMES) / sizeof(MESSAGE_NAMES[0]);
constexpr std::uint8_t CRC_POLYNOMIAL = 0x8C;

} // namespace

const char* MessageName(int type)
{
    return type >= 0 && type < MESSAGE_NAME_COUNT ? MESSAGE_NAMES[type] : "unknown";
}

std::uint8_t Crc8(const std::uint8_t* data, std::size_t size)
{
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Least significant bit first: the single byte 0x01 gives 0x5E after its eight shifts.
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ CRC_POLYNOMIAL) : static_cast<std::uint8_t>(crc >> 1);
    }
    return crc;
}

std::string SerialText(const SerialC& serial)
{
    std::string text;
    char digits[3];
    for (std::uint8_t byte : serial) {
        std::snprintf(digits, sizeof(digits), "%02x", byte);
        text += digits;
    }
    return text;
}

// The length is stored in one byte, so the caller must keep payloadSize small enough for it. Two
// payload bytes give a length of 15, a count of 3 and a frame of 22 bytes.
std::vector<std::uint8_t> Build(const SerialC& serial, std::uint8_t type, const std::uint8_t* payload,
                                std::size_t payloadSize)
{
    std::vector<std::uint8_t> frame(MAGIC, MAGIC + MAGIC_SIZE);
    frame.push_back(static_cast<std::uint8_t>(HEAD_SIZE + payloadSize));
    frame.push_back(0); // checksum, below
    frame.push_back(HEADER_VERSION);
    frame.push_back(0);
    frame.insert(frame.end(), serial.begin(), serial.end());
    frame.push_back(static_cast<std::uint8_t>(payloadSize + 1));
    frame.push_back(type);
    frame.insert(frame.end(), payload, payload + payloadSize);
    std::uint8_t sum = 0;
    for (std::size_t i = MAGIC_SIZE + 1; i < frame.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + frame[i]);
    // The negated sum brings the total to 0 modulo 256. With a zero serial, type 0 and no payload,
    // version 1 and count 1 add up to 2, so the checksum is 0xFE.
    frame[MAGIC_SIZE + 1] = static_cast<std::uint8_t>(-sum);
    return frame;
}

} // namespace ModuleFrame
