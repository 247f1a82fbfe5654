/*
 * Turns drawing commands into the fixed-size output reports the receivers take. EncodeCommand
 * picks the layout by command code and appends the finished reports to the caller's vector,
 * passing text and bitmaps to helpers. EncodeBitmapRows also works alone, as for a splash image,
 * and then adds no bracket. No state is kept between calls, so reports come out in the order of
 * the calls.
 */
#include "Hardware/Hask/HaskReport.h"

#include <algorithm>
#include <cstring>

namespace Hask {

namespace {

constexpr std::uint8_t SET_POSITION = 0xA5;
constexpr std::uint8_t LINE_TO = 0xA6;
constexpr std::uint8_t SET_PEN = 0xA2;
constexpr std::uint8_t UPDATE_BRACKET = 0xA7;
constexpr std::uint8_t REGION_FLAG = 0xA1;
constexpr std::uint8_t BOX = 0xC1;
constexpr std::uint8_t TEXT_PACKET = 0x91;
constexpr std::uint8_t REGION_PACKET = 0x90;
constexpr std::uint8_t BITMAP_PACKET = 0x93;
constexpr std::uint8_t BITMAP_PACKET_LENGTH = 0x29;
constexpr std::uint8_t PEN_WHITE = 0x0F;
// Ten header bytes fill bytes 1 to 10, so pixel data starts at 11; a full run's 32 bytes end at
// 42, and bytes 2 to 42 are the 41 that 0x29 counts.
constexpr std::size_t BITMAP_DATA_OFFSET = 11;

std::uint8_t Low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t High(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

void EncodeText(const DrawCommandC& command, std::vector<Report>& out)
{
    out.push_back(MakeReport({SET_POSITION, Low(command.a), Low(command.b + 10)}));
    std::size_t length = 0;
    while (command.data && length < command.dataLength && command.data[length] != 0)
        ++length;
    length = std::min(length, MAX_TEXT_CHARACTERS);
    // The count covers the packet code and the characters: "abc" gives 4, with the text in bytes 3
    // to 5. An empty or null text still sends a packet, with count 1.
    Report text = MakeReport({static_cast<std::uint8_t>(length + 1), TEXT_PACKET});
    if (length)
        std::memcpy(text.data() + 3, command.data, length);
    out.push_back(text);
}

} // namespace

Report MakeReport(std::initializer_list<std::uint8_t> bytes)
{
    Report report{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), REPORT_SIZE - 1), report.begin() + 1);
    return report;
}

bool EncodeBitmapRows(int x, int y, int width, int rows, const std::uint8_t* pixels, std::size_t length,
                      std::vector<Report>& out)
{
    if (width < 0 || rows < 0 || width % 2 != 0)
        return false;
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) > length || (!pixels && width && rows))
        return false;
    for (int row = 0; row < rows; ++row) {
        const std::uint8_t* source = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
        // A width of 100 gives runs of 64 and 36 pixels per row, the second at x + 64. Width and
        // run limit are both even, so each run splits into whole pairs.
        for (int first = 0; first < width; first += static_cast<int>(BITMAP_RUN_PIXELS)) {
            const int count = std::min(width - first, static_cast<int>(BITMAP_RUN_PIXELS));
            Report report = MakeReport({BITMAP_PACKET_LENGTH, BITMAP_PACKET, Low(x + first), Low(y + row),
                                        Low(count), 0x01, 0x00, 0x00, 0x40, PEN_WHITE});
            // Pixels 0x0A and 0x03 pack to 0xA3. Values are expected to be 0 to 15, since a larger
            // right-hand pixel would add into its neighbour's nibble.
            for (int k = 0; k < count / 2; ++k)
                report[BITMAP_DATA_OFFSET + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>((source[first + 2 * k] << 4) + source[first + 2 * k + 1]);
            out.push_back(report);
        }
    }
    return true;
}

bool EncodeCommand(const DrawCommandC& command, std::vector<Report>& out)
{
    switch (command.command) {
    case HaskCommand::TEXT:
        EncodeText(command, out);
        return true;
    case HaskCommand::BOX:
        out.push_back(MakeReport({SET_PEN, PEN_WHITE, 0x00}));
        out.push_back(MakeReport({BOX, High(command.a), Low(command.a), High(command.b), Low(command.b)}));
        return true;
    case HaskCommand::LINE:
        out.push_back(MakeReport({SET_PEN, PEN_WHITE, 0x00}));
        out.push_back(MakeReport({SET_POSITION, High(command.a), Low(command.a)}));
        out.push_back(MakeReport({LINE_TO, High(command.b), Low(command.b)}));
        return true;
    case HaskCommand::BITMAP: {
        // Rows go to a vector of their own first, so a refused bitmap leaves out untouched, with
        // no opening bracket left unclosed. With b = 0x4010 the image is 64 wide and 16 high; the
        // mask keeps a negative b from giving a negative width.
        std::vector<Report> rows;
        if (!EncodeBitmapRows(command.a >> 8, command.a & 0xFF, (command.b >> 8) & 0xFFFFFF, command.b & 0xFF,
                              command.data, command.dataLength, rows))
            return false;
        if (command.bracket == BitmapBracket::UPDATE)
            out.push_back(MakeReport({UPDATE_BRACKET, 0x01, 0x00}));
        out.insert(out.end(), rows.begin(), rows.end());
        if (command.bracket == BitmapBracket::UPDATE)
            out.push_back(MakeReport({UPDATE_BRACKET, 0x00, 0x00}));
        return true;
    }
    case HaskCommand::UPDATE:
        out.push_back(MakeReport({UPDATE_BRACKET, Low(command.a), Low(command.b)}));
        return true;
    case HaskCommand::REGION:
        out.push_back(MakeReport({0x09, REGION_PACKET, Low(command.id), High(command.a), Low(command.a),
                                  High(command.b), Low(command.b), 0x03, PEN_WHITE, 0x00}));
        return true;
    case HaskCommand::REGION_FLAG:
        out.push_back(MakeReport({REGION_FLAG, Low(command.id), 0x01}));
        return true;
    case HaskCommand::PEN:
        out.push_back(MakeReport({SET_PEN, Low(command.a), Low(command.b)}));
        return true;
    }
    // Reached for codes outside the enumerators, which append nothing and still count as success.
    return true;
}

} // namespace Hask
