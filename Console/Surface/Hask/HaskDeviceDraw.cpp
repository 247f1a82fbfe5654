// The drawing of a remote's screen areas. Device 0 (the image receiver):
// every area is painted into the 128 x 64 screen image and only its
// rectangle is sent, as a 4-bit bitmap. Device 1 (the text receiver): texts
// and lines go into the receiver's numbered regions:
//
// | region | x  | y  | width | height | area                |
// |--------|----|----|-------|--------|---------------------|
// | 0-2    | 0, 43, 85 | 41 | 43, 42, 43 | 23 | soft-key columns |
// | 3      | 0  | 21 | 128   | 10     | command line        |
// | 4      | 0  | 31 | 128   | 10     | status line         |
// | 5      | 0  | 0  | 86    | 10     | top line            |
// | 6      | 0  | 11 | 86    | 10     | second line         |
// | 7      | 86 | 0  | 32    | 21     | right column        |
//
// Nothing is drawn while the screen is absent.

#include "Console/Surface/Hask/HaskDevice.h"

#include "Console/Surface/Hask/HaskImages.h"
#include "Console/Surface/Hask/HaskTextWidth.h"
#include "Hardware/Hask/HaskReceiverIds.h"
#include "Text/TextCatalogueC.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

using namespace HaskMenus;
using Hask::DrawCommandC;
using Hask::HaskCommand;

namespace {

// Regions 0 to 2 have no names because DrawSoftKeys uses the column number as the region number.
enum Region : int {
    REGION_COMMAND_LINE = 3,
    REGION_STATUS_LINE = 4,
    REGION_TOP_LINE = 5,
    REGION_SECOND_LINE = 6,
    REGION_RIGHT_COLUMN = 7,
};

struct RegionC {
    int id, x, y, width, height;
};
constexpr RegionC REGIONS[] = {
    {0, 0, 41, 43, 23}, {1, 43, 41, 42, 23},  {2, 85, 41, 43, 23},  {3, 0, 21, 128, 10},
    {4, 0, 31, 128, 10}, {5, 0, 0, 86, 10}, {6, 0, 11, 86, 10}, {7, 86, 0, 32, 21},
};

constexpr int SCREEN_TEXT_WIDTH = 128;
constexpr int LINE_TEXT_WIDTH = 86;
constexpr int COLUMN_TEXT_WIDTH = 34;
constexpr int LOWER_ROW_Y = 11;
constexpr int PAGE_TEXT_X = 100;
constexpr int PEN_DIM = 7;
constexpr int PEN_BRIGHT = 15;
constexpr int TEXT_NO_CONTROLS = 36;

// Rows 10 and 11 lie in both TOP_LINE (rows 0 to 11) and SECOND_LINE (rows 10 to 20), so the area
// painted last blackens them. Methods that draw both lines draw the top one first.
const QRect TOP_LINE(0, 0, 86, 12);
const QRect SECOND_LINE(0, 10, 86, 11);
const QRect RIGHT_UPPER(86, 1, 34, 10);
const QRect RIGHT_LOWER(86, 11, 34, 10);
// Starts at column 120, just past the right-hand areas, which end at 119, so their repaints do not
// erase the battery.
const QRect BATTERY(120, 1, 8, 16);
const QRect COMMAND_LINE(0, 21, 128, 10);
const QRect STATUS_LINE(0, 31, 128, 10);
// The key rectangles leave the frame untouched: they cover columns 1 to 40, 44 to 83 and 87 to 126
// and rows 42 to 51 and 53 to 62, while the dividing lines are at columns 43 and 86 and row 52.
constexpr int SOFT_KEY_X[] = {1, 44, 87};
constexpr int SOFT_KEY_Y[] = {42, 53};
constexpr int SOFT_KEY_WIDTH = 40;
constexpr int SOFT_KEY_HEIGHT = 10;
const QColor GREY(100, 100, 100);
const QColor BATTERY_GREY(80, 80, 80);

// Puts two values into one command argument, the first above the low byte. Pack(128, 23) gives
// 0x8017. The second value must fit in 0 to 255, since its higher bits are cut off.
int Pack(int high, int low) { return (high << 8) | (low & 0xFF); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// ---- sending ---------------------------------------------------------------------------------

void HaskDevice::Send(const DrawCommandC& command) { (void)m_draw.SendCommand(m_device, command); }

void HaskDevice::SendText(const std::string& text, int x, int y)
{
    DrawCommandC command;
    command.command = HaskCommand::TEXT;
    command.a = x;
    command.b = y;
    // The command only points at the caller's characters, which stay alive until this method
    // returns. The length is passed separately and leaves out the terminating zero.
    command.data = reinterpret_cast<const std::uint8_t*>(text.data());
    command.dataLength = text.size();
    Send(command);
}

void HaskDevice::SendRegionFlag(int region)
{
    DrawCommandC command;
    command.command = HaskCommand::REGION_FLAG;
    command.id = region;
    Send(command);
}

void HaskDevice::SendLine(int x1, int y1, int x2, int y2)
{
    DrawCommandC command;
    command.command = HaskCommand::LINE;
    command.a = Pack(x1, y1);
    command.b = Pack(x2, y2);
    Send(command);
}

// Sends one rectangle of the screen image as it stands now. Callers end their painter first, so
// that the drawing is finished when the pixels are copied.
void HaskDevice::SendArea(const QRect& area)
{
    if (m_screenAbsent)
        return;
    // Clipping keeps the position and size in the command in step with the pixels that are really
    // in the image.
    const QRect clipped = area.intersected(m_screen.rect());
    const std::vector<unsigned char> grey = HaskImages::ToGrey(m_screen.copy(clipped));
    DrawCommandC command;
    command.command = HaskCommand::BITMAP;
    command.a = Pack(clipped.x(), clipped.y());
    command.b = Pack(clipped.width(), clipped.height());
    // The vector owns the pixels and must outlive the Send call below.
    command.data = grey.data();
    command.dataLength = grey.size();
    command.bracket = Hask::BitmapBracket::UPDATE;
    Send(command);
}

// Region 0 is first defined as the whole screen and flagged, then defined again by the table as
// the first soft-key column. In the reverse order it would stay as large as the screen, and the
// first column's keys would be placed from the wrong origin.
void HaskDevice::DefineRegions()
{
    DrawCommandC whole;
    whole.command = HaskCommand::REGION;
    whole.id = 0;
    whole.a = Pack(0, 0);
    whole.b = Pack(Hask::SCREEN_WIDTH, Hask::SCREEN_ROWS);
    Send(whole);
    SendRegionFlag(0);
    for (const RegionC& region : REGIONS) {
        DrawCommandC command;
        command.command = HaskCommand::REGION;
        command.id = region.id;
        command.a = Pack(region.x, region.y);
        command.b = Pack(region.width, region.height);
        Send(command);
    }
}

// ---- texts of the areas ----------------------------------------------------------------------

std::string HaskDevice::TopLineText() const
{
    // Fixture control takes over the top line in every menu. The empty case comes first so that
    // the user sees a text instead of a blank line.
    if (m_fixtureControl) {
        if (m_controls.empty())
            return GetText(TEXT_CATEGORY, TEXT_NO_CONTROLS).toStdString();
        if (m_selectedControl >= 0 && m_selectedControl < static_cast<int>(m_controls.size()))
            return m_controls[static_cast<std::size_t>(m_selectedControl)]->displayName;
        return {};
    }
    return m_menu == PLAYBACK ? m_currentCue : m_channelLine;
}

std::string HaskDevice::SecondLineText() const
{
    switch (m_menu) {
    case PLAYBACK:
        return m_pendingCue;
    case PARK:
    case LIVE:
    case EMPTY3:
    case PATCH:
        return m_typeLine;
    // Covers the mode menu and the state before a menu is chosen, where the second line stays
    // blank.
    default:
        return {};
    }
}

// ---- the areas -------------------------------------------------------------------------------

void HaskDevice::DrawSoftKeyFrame()
{
    // SendLine and Send do not check for an absent screen themselves, so the check has to be made
    // here.
    if (m_screenAbsent)
        return;
    DrawCommandC box;
    box.command = HaskCommand::BOX;
    // Both values are packed as in Pack: position 0, 41 and size 128 by 23, which is the soft-key
    // block down to the last row.
    box.a = 0x0029;
    box.b = 0x8017;
    Send(box);
    SendLine(1, 52, 126, 52);
    SendLine(43, 41, 43, 64);
    SendLine(86, 41, 86, 64);
}

// Does two jobs: it assigns the keys of the current page to the soft-key codes and then draws
// their labels. The assignment comes before the screen check, so the keys can follow a page change
// without a screen. m_page must be valid for m_menu, which SelectMenu and NextPage see to.
void HaskDevice::DrawSoftKeys()
{
    if (m_menu < 0)
        return;
    const auto& page = Menus()[static_cast<std::size_t>(m_menu)].pages[static_cast<std::size_t>(m_page)];
    for (std::size_t position = 0; position < page.size(); ++position)
        m_keyMap[static_cast<std::size_t>(SOFT_KEY_CODES[position])] = page[position].key;
    if (m_screenAbsent)
        return;
    if (ImageDevice()) {
        // The six key bitmaps are enclosed by one update command with 1 and one with 0.
        DrawCommandC update;
        update.command = HaskCommand::UPDATE;
        update.a = 1;
        Send(update);
        for (std::size_t position = 0; position < page.size(); ++position) {
            // Positions run along the upper row first: position 4 is column 1, row 1, which puts
            // its corner at 44, 53.
            const QRect area(SOFT_KEY_X[position % 3], SOFT_KEY_Y[position / 3], SOFT_KEY_WIDTH, SOFT_KEY_HEIGHT);
            QPainter painter(&m_screen);
            painter.fillRect(area, Qt::black);
            painter.setFont(m_font9);
            painter.setPen(Qt::white);
            painter.drawText(area, Qt::AlignCenter, Q(Label(page[position])));
            painter.end();
            SendArea(area);
        }
        update.a = 0;
        Send(update);
        return;
    }
    // Last pixel column of each region, one less than its width, because coordinates here count
    // from the region's own corner.
    constexpr int COLUMN_WIDTHS[] = {42, 41, 42};
    for (int column = 0; column < 3; ++column) {
        const int width = COLUMN_WIDTHS[column];
        SendRegionFlag(column);
        SendLine(0, 0, width, 0);
        SendLine(0, 11, width, 11);
        SendLine(0, 22, width, 22);
        SendLine(0, 0, 0, 22);
        // The other columns get their right edge from the left line of the next column; the last
        // one has no neighbour and draws its own.
        if (column == 2)
            SendLine(42, 0, 42, 22);
        SendText(Label(page[static_cast<std::size_t>(column)]), 2, 0);
        // The second row of keys starts three positions later, so column 0 shows positions 0 and
        // 3.
        SendText(Label(page[static_cast<std::size_t>(column + 3)]), 2, LOWER_ROW_Y);
    }
}

// An input message replaces prefix, command and end mark altogether. A message from the command
// line itself appears in the status line, and here only dims the text.
void HaskDevice::DrawCommandLine()
{
    if (m_screenAbsent)
        return;
    const bool dim = !m_line.message.empty();
    if (!ImageDevice()) {
        SendRegionFlag(REGION_COMMAND_LINE);
        DrawCommandC pen;
        pen.command = HaskCommand::PEN;
        pen.a = dim ? PEN_DIM : PEN_BRIGHT;
        Send(pen);
        std::string text = m_inputMessage;
        // A complete line ends in "*", an open one in a cursor that alternates between "_" and a
        // space with the blink phase.
        if (text.empty())
            text = m_line.prefix + m_line.commandText + (m_line.complete ? "*" : m_blinkPhase ? "_" : " ");
        // Keeps the end of a long line, where the latest input and the cursor are.
        SendText(HaskText::ElideToWidth(text, SCREEN_TEXT_WIDTH, HaskText::KeepEnd::END), 0, 0);
        return;
    }
    QPainter painter(&m_screen);
    painter.fillRect(COMMAND_LINE, Qt::black);
    painter.setFont(m_font9);
    painter.setPen(dim ? GREY : QColor(Qt::white));
    const QFontMetrics metrics(m_font9);
    const bool showMessage = !m_inputMessage.empty();
    const QString prefix = showMessage ? QString() : Q(m_line.prefix);
    const QString text = showMessage ? Q(m_inputMessage) : Q(m_line.commandText);
    const bool icon = m_line.complete && !showMessage;
    const int prefixWidth = metrics.horizontalAdvance(prefix);
    const int textWidth = metrics.horizontalAdvance(text);
    const int top = COMMAND_LINE.y();
    // The 6 pixels are room for the icon or cursor. Prefix 20 and text 100 make 126 and are drawn
    // from the left; one pixel more makes 127 and takes the other branch.
    if (prefixWidth + textWidth + 6 < 127) {
        painter.drawText(QRect(0, top, prefixWidth, COMMAND_LINE.height()), Qt::AlignLeft | Qt::AlignVCenter, prefix);
        painter.drawText(QRect(prefixWidth, top, textWidth, COMMAND_LINE.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        const int end = prefixWidth + textWidth;
        if (icon)
            painter.drawImage(QRect(end, top + 1, 6, 8), m_completeIcon);
        else if (m_blinkPhase)
            painter.drawLine(end + 1, top + 9, end + 5, top + 9);
    } else {
        // A long line is placed against the right edge, so its beginning runs off the left side
        // and its end stays visible. With the icon, a text of 130 pixels starts at 119 - 130 =
        // -11. The icon needs columns 121 to 126, hence the smaller limit.
        const int right = icon ? 119 : 125;
        painter.drawText(QRect(right - textWidth, top, textWidth, COMMAND_LINE.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
        // The prefix ends 2 pixels before the text and is the first part to leave the screen.
        painter.drawText(QRect(right - textWidth - 2 - prefixWidth, top, prefixWidth, COMMAND_LINE.height()),
                         Qt::AlignRight | Qt::AlignVCenter, prefix);
        if (icon)
            painter.drawImage(QRect(121, top + 1, 6, 8), m_completeIcon);
    }
    painter.end();
    SendArea(COMMAND_LINE);
}

void HaskDevice::DrawStatusLine()
{
    if (m_screenAbsent)
        return;
    // The command line's message has priority over mode name and page number. With the mode menu
    // open and no message, neither is written.
    const std::string mode = ModeName(m_menu);
    const std::string pages =
        m_menu < 0 ? std::string()
                   : std::to_string(m_page + 1) + "/" +
                         std::to_string(Menus()[static_cast<std::size_t>(m_menu)].pages.size());
    if (!ImageDevice()) {
        SendRegionFlag(REGION_STATUS_LINE);
        // Keeps the beginning of a long message, unlike the command line, which keeps its end.
        if (!m_line.message.empty())
            SendText(HaskText::ElideToWidth(m_line.message, SCREEN_TEXT_WIDTH, HaskText::KeepEnd::START), 0, 0);
        else if (!m_modeMenuOpen) {
            SendText(mode, 0, 0);
            SendText(pages, PAGE_TEXT_X, 0);
        }
        return;
    }
    QPainter painter(&m_screen);
    painter.fillRect(STATUS_LINE, Qt::black);
    painter.setFont(m_font9);
    painter.setPen(Qt::white);
    if (!m_line.message.empty())
        painter.drawText(STATUS_LINE, Qt::AlignLeft | Qt::AlignVCenter, Q(m_line.message));
    else if (!m_modeMenuOpen) {
        painter.drawText(STATUS_LINE, Qt::AlignLeft | Qt::AlignVCenter, Q(mode));
        painter.drawText(STATUS_LINE, Qt::AlignRight | Qt::AlignVCenter, Q(pages));
    }
    painter.end();
    SendArea(STATUS_LINE);
}

void HaskDevice::DrawTopLine()
{
    if (m_screenAbsent)
        return;
    const std::string text = TopLineText();
    if (!ImageDevice()) {
        SendRegionFlag(REGION_TOP_LINE);
        SendText(HaskText::ElideToWidth(text, LINE_TEXT_WIDTH, HaskText::KeepEnd::START), 0, 0);
        return;
    }
    QPainter painter(&m_screen);
    painter.fillRect(TOP_LINE, Qt::black);
    painter.setFont(m_font11);
    painter.setPen(Qt::white);
    // The box starts one row above the screen, which moves the larger font up a little within the
    // 12 rows.
    const QRect box(0, -1, LINE_TEXT_WIDTH, 12);
    // Text up to 85 pixels wide is centred. From 86 on it is left-aligned, so that the beginning
    // is what remains visible.
    const bool narrow = QFontMetrics(m_font11).horizontalAdvance(Q(text)) < LINE_TEXT_WIDTH;
    painter.drawText(box, (narrow ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, Q(text));
    painter.end();
    SendArea(TOP_LINE);
}

void HaskDevice::DrawSecondLine()
{
    if (m_screenAbsent)
        return;
    const std::string text = SecondLineText();
    if (!ImageDevice()) {
        SendRegionFlag(REGION_SECOND_LINE);
        SendText(HaskText::ElideToWidth(text, LINE_TEXT_WIDTH, HaskText::KeepEnd::START), 0, 0);
        return;
    }
    QPainter painter(&m_screen);
    painter.fillRect(SECOND_LINE, Qt::black);
    painter.setFont(m_font9);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 10, 86, 11), Qt::AlignLeft | Qt::AlignTop, Q(text));
    painter.end();
    SendArea(SECOND_LINE);
}

// The image device has separate upper and lower areas, while the text device has one region for
// both rows. There is no endless recursion with DrawRightUpper and DrawRightLower: this method
// calls them only for the image device, and they call back only for the other one.
void HaskDevice::DrawRightColumn()
{
    if (ImageDevice()) {
        DrawRightUpper();
        DrawRightLower();
        return;
    }
    if (m_screenAbsent)
        return;
    SendRegionFlag(REGION_RIGHT_COLUMN);
    const auto column = [](const std::string& text) {
        return HaskText::ElideToWidth(text, COLUMN_TEXT_WIDTH, HaskText::KeepEnd::START);
    };
    // Fixture control hides levels and addresses, so only an empty text is sent.
    if (m_fixtureControl) {
        SendText("", 0, 0);
        return;
    }
    switch (m_menu) {
    case PARK:
    case LIVE:
        SendText(column(m_levelText), 0, LOWER_ROW_Y);
        break;
    case PLAYBACK:
        SendText(column(m_cueNumber), 0, LOWER_ROW_Y);
        break;
    case EMPTY3:
        SendText("", 0, 0);
        SendText(column(m_levelText), 0, LOWER_ROW_Y);
        break;
    case PATCH:
        SendText(column(m_startAddress), 0, 0);
        SendText(column(m_endAddress), 0, LOWER_ROW_Y);
        break;
    default:
        break;
    }
}

// For the text device a change in the upper half redraws the whole column, since both rows share a
// region.
void HaskDevice::DrawRightUpper()
{
    if (!ImageDevice()) {
        DrawRightColumn();
        return;
    }
    // In the Park menu the area is left as it is on the remote.
    if (m_screenAbsent || m_menu == PARK)
        return;
    std::string text;
    // Parked text and address belong to selected channels, so without a selection the area is
    // painted black with no text.
    if (!m_fixtureControl && !m_channelLine.empty()) {
        if (m_menu == LIVE || m_menu == PLAYBACK)
            text = m_parkedText;
        else if (m_menu == PATCH)
            text = m_startAddress;
    }
    QPainter painter(&m_screen);
    painter.fillRect(RIGHT_UPPER, Qt::black);
    painter.setFont(m_font9);
    painter.setPen(Qt::white);
    painter.drawText(RIGHT_UPPER, Qt::AlignRight | Qt::AlignVCenter, Q(text));
    painter.end();
    SendArea(RIGHT_UPPER);
}

void HaskDevice::DrawRightLower()
{
    if (!ImageDevice()) {
        DrawRightColumn();
        return;
    }
    if (m_screenAbsent)
        return;
    std::string text;
    if (!m_fixtureControl) {
        // The cue number does not depend on a selection, so it is tested before the cases that
        // need a channel line.
        if (m_menu == PLAYBACK)
            text = m_cueNumber;
        else if (!m_channelLine.empty() && (m_menu == PARK || m_menu == LIVE || m_menu == EMPTY3))
            text = m_levelText;
        else if (!m_channelLine.empty() && m_menu == PATCH)
            text = m_endAddress;
    }
    QPainter painter(&m_screen);
    painter.fillRect(RIGHT_LOWER, Qt::black);
    painter.setFont(m_font9);
    painter.setPen(Qt::white);
    painter.drawText(RIGHT_LOWER, Qt::AlignRight | Qt::AlignVCenter, Q(text));
    painter.end();
    SendArea(RIGHT_LOWER);
}

// Clears the area, paints the outline and then a bar that grows upwards from row 14. Only the
// image device shows a battery.
void HaskDevice::DrawBattery()
{
    if (m_screenAbsent || !ImageDevice())
        return;
    QPainter painter(&m_screen);
    // Both corners are included, so 122 to 125 is four pixels wide.
    const auto fill = [&painter](int x1, int y1, int x2, int y2, const QColor& colour) {
        painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), colour);
    };
    fill(120, 1, 127, 16, Qt::black);
    // In states 5 and 6 one blink phase leaves the area black, which makes the whole symbol flash.
    const bool blinkedOff = (m_battery == 5 || m_battery == 6) && m_blinkPhase;
    if (!blinkedOff) {
        // A grey body and cap are filled first and then hollowed out in black. The last black
        // rectangle joins the inside of the cap to the body, so the two read as one outline.
        fill(120, 2, 127, 16, BATTERY_GREY);
        fill(122, 1, 125, 2, BATTERY_GREY);
        fill(121, 3, 126, 15, Qt::black);
        fill(123, 2, 124, 3, Qt::black);
        // First row of the bar, or -1 for none. State 2 starts at row 6 and fills nine rows, state
        // 4 starts at row 12 and fills three, and state 6 shows the outline alone.
        int top = -1;
        switch (m_battery) {
        case 0: top = 4; break;
        case 1: top = m_batteryAnimation + 4; break;
        case 2: top = 6; break;
        case 3: top = 9; break;
        case 4: top = 12; break;
        case 5: top = 14; break;
        default: break;
        }
        // The upper limit matters for state 1, whose animation begins at 11 + 4 = 15, below the
        // last bar row, and so starts with an empty battery.
        if (top >= 0 && top <= 14)
            fill(122, top, 125, 14, Qt::white);
    }
    painter.end();
    SendArea(BATTERY);
}
