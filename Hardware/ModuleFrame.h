#pragma once
// The frame of the module link, both directions (multi-byte fields
// little-endian):
//
//   offset size  field
//   0      6     magic "QelUSB"
//   6      1     length L: bytes after this one, 13 + n
//   7      1     checksum: bytes 7 .. 6 + L add up to 0 (mod 256)
//   8      1     header version: 1 when sent; 0 and 1 accepted
//   9      1     0
//   10     8     module serial (zeros before the identity reply)
//   18     1     count: n + 1
//   19     1     message type
//   20     n     payload (p0 = offset 20)
//
// A frame is L + 7 bytes; the receiver keeps 37 bytes from the length byte
// on, so the longest frame it accepts has L = 36 (a payload of 23 bytes).
// The module serial's byte 7 is the 1-Wire CRC-8 (reflected polynomial 0x8C,
// initial value 0) of bytes 0 to 6.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ModuleFrame {

constexpr char MAGIC[] = "QelUSB";
constexpr std::size_t MAGIC_SIZE = 6;
constexpr std::size_t HEAD_SIZE = 13;         // length byte excluded: checksum .. type
constexpr std::size_t RECEIVE_SIZE = 37;      // from the length byte on
constexpr std::size_t MAX_PAYLOAD = 23;
constexpr std::size_t TX_PAYLOAD_ROOM = 36;
constexpr std::uint8_t HEADER_VERSION = 1;
// Positions within the bytes from the length byte on.
constexpr std::size_t POS_LENGTH = 0;
constexpr std::size_t POS_CHECKSUM = 1;
constexpr std::size_t POS_VERSION = 2;
constexpr std::size_t POS_SERIAL = 4;
constexpr std::size_t POS_COUNT = 12;
constexpr std::size_t POS_TYPE = 13;
constexpr std::size_t POS_PAYLOAD = 14;
constexpr std::size_t SERIAL_SIZE = 8;
// p0..p3 (a 32-bit field the module fills) and p4 (an index or flag byte).
constexpr std::size_t PAYLOAD_HEAD = 5;

using SerialC = std::array<std::uint8_t, SERIAL_SIZE>;

// Message types.
enum MessageType : std::uint8_t {
    MSG_IDENT_REQUEST = 0,
    MSG_IDENT_REPLY = 1,
    MSG_NOP = 2,
    MSG_ECHO_REQUEST = 3,
    MSG_ECHO_REPLY = 4,
    MSG_BUTTON_STATE128 = 5,
    MSG_ENCODER_DELTA8 = 6,
    MSG_FADER_VAL16 = 7,
    MSG_SEND_ALL_FADERS = 8,
    MSG_SET_POLL_PERIOD = 9,
    MSG_SET_REPORT_PERIOD = 10,
    MSG_SET_LED_INFO32 = 11,
    MSG_SET_LCD_TEXT2X8 = 12,
    MSG_SET_TRACKBALL_RGBW = 13,
    MSG_SET_LCD_BACKLIGHT = 14,
    MSG_DESCRIPTION_REQUEST = 15,
    MSG_DESCRIPTION_REPLY = 16,
    MSG_JUMP_TO_FIRMWARE_UPDATE = 17,
    MSG_GET_ENCODER_RESOLUTION8 = 18,
    MSG_RESET_INDICATION = 19,
    MSG_ENCODER_DELTA16 = 20,
    MSG_ENCODER_TRACKBALL = 21,
    MSG_SET_FADER_POSITIONS = 22,
    MSG_HAPTIC_STATE = 23,
    MSG_HAPTIC_REGISTER_RW = 24,
    MSG_LED_MS_CLOCK = 25,
    MSG_SET_LCD_CONTRAST = 26,
    MSG_LCD_GRAPHICS_PAGE = 27,
    MSG_LCD_GRAPHICS_FILL = 28,
    MSG_LCD_GRAPHICS_WRITE_BITMAP = 29,
    MSG_LCD_TEXT_WRITE = 30,
    MSG_LCD_TEXT_CLEAR = 31,
    MSG_SEND_ALL_SWITCHES = 32,
    MSG_DRAW_LOGO = 34,
};

// The type's name for log lines; "unknown" beyond 32 (MSG_DRAW_LOGO too).
const char* MessageName(int type);

std::uint8_t Crc8(const std::uint8_t* data, std::size_t size);

// The serial's text form: 16 lower-case hex digits.
std::string SerialText(const SerialC& serial);

// A whole frame (magic included) with the header version 1.
std::vector<std::uint8_t> Build(const SerialC& serial, std::uint8_t type, const std::uint8_t* payload,
                                std::size_t payloadSize);

} // namespace ModuleFrame
