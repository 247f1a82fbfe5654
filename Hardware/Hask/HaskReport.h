#pragma once
// The Hask receivers' output reports and the drawing commands the screen
// model encodes into them.
//
// Every output report is 65 bytes, zero-filled before it is built; byte 0
// is the report id 0. Two layouts follow it: a command byte of 0xA0 or above
// with its parameters, or a packet whose byte 1 counts the bytes after it
// (from byte 2) and whose byte 2 is the packet code.
//
// | command       | reports, in order (bytes from byte 1)                                     |
// |---------------|---------------------------------------------------------------------------|
// | TEXT (3)      | {A5, a, b + 10}; {n, 91, text}: n = length + 1, at most 59 (58 characters) |
// | BOX (4)       | {A2 0F 00}; {C1, a >> 8, a, b >> 8, b}: x, y, width, height                |
// | LINE (5)      | {A2 0F 00}; {A5, a >> 8, a}; {A6, b >> 8, b}: from (x, y) to (x, y)        |
// | BITMAP (6)    | bracket: {A7 01 00}; per row and run of at most 64 pixels:                 |
// |               |   {29, 93, x, y, count, 01, 00, 00, 40, 0F, 32 data bytes}, two pixels     |
// |               |   a byte (high nibble first); bracket: {A7 00 00}                           |
// | UPDATE (10)   | {A7, a, b}                                                                 |
// | REGION (11)   | {09, 90, id, a >> 8, a, b >> 8, b, 03, 0F, 00}: id, x, y, width, height     |
// | REGION_FLAG   | {A1, id, 01}                                                               |
// | PEN (13)      | {A2, a, b}                                                                 |
//
// Other command codes produce nothing. Values are cut to their low byte.
// A bitmap is w = b >> 8 pixels wide and b & 0xFF rows high, one pixel a
// source byte; its rows must fit the data given and w must be even, or the
// command is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Hask {

constexpr std::size_t REPORT_SIZE = 65;
using Report = std::array<std::uint8_t, REPORT_SIZE>;

enum class HaskCommand : std::uint32_t {
    TEXT = 3,
    BOX = 4,
    LINE = 5,
    BITMAP = 6,
    UPDATE = 10,
    REGION = 11,
    REGION_FLAG = 12,
    PEN = 13,
};

enum class BitmapBracket { NONE, UPDATE };

// One drawing command. a and b usually carry two 8-bit values as high and
// low byte; data is the pixels of a bitmap or the 8-bit characters of a text.
struct DrawCommandC {
    HaskCommand command = HaskCommand::UPDATE;
    int a = 0;
    int b = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataLength = 0;
    BitmapBracket bracket = BitmapBracket::NONE;
    int id = 0;
};

constexpr std::size_t MAX_TEXT_CHARACTERS = 58;
constexpr std::size_t BITMAP_RUN_PIXELS = 64;

// A report with the given bytes from byte 1 on.
Report MakeReport(std::initializer_list<std::uint8_t> bytes);

// Appends the reports of one command; false (nothing appended) for a bitmap
// whose rows run past its data or whose width is odd.
bool EncodeCommand(const DrawCommandC& command, std::vector<Report>& out);

// The bitmap reports of the rows of an image (no bracket); false as above.
bool EncodeBitmapRows(int x, int y, int width, int rows, const std::uint8_t* pixels, std::size_t length,
                      std::vector<Report>& out);

} // namespace Hask
