/*
 * Runs a fader wing with two rows of cells, each showing a submaster or, in page mode, the page
 * keys: it draws the display, lights the bump keys and turns fader and key input into queued
 * commands. Place sets the module handle and each row's first submaster and redraws everything;
 * DoRefresh then keeps LEDs, arrows and picture in step. Cells are drawn into one image that
 * SendBitmap sends whole, one write at a time; changes made while a write is under way wait in
 * m_writePending. A fader has to meet its submaster's level before FaderMoved queues anything.
 */
#include "Console/Surface/SubwingDeviceC.h"

#include "Console/Core/SubmasterCacheC.h"
#include "Console/Surface/LedValue.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

namespace {

using LedValue::S;
using LedValue::X;

constexpr int FULL = 100;
constexpr int FADER_MAX = 255;
// The picture is drawn in black and white, so a single colour channel compared with this threshold
// decides whether a pixel is lit.
constexpr int PIXEL_THRESHOLD = 126;
constexpr int FONT_POINTS = 7;
constexpr int LINE_TOP[] = {1, 10, 19};
constexpr int LINE_HEIGHT = 9;
constexpr int ARROW_X = 36;
constexpr int ARROW_HALF_BASE = 4;
constexpr int ARROW_STEM_TOP = 10;
constexpr int ARROW_STEM_BOTTOM = 26;
constexpr int ARROW_UP_BASE = 16;
constexpr int ARROW_DOWN_BASE = 20;
constexpr int NO_NUMBER = -1;
const char* const PAGE_TEXT = "Page";
const char* const INDEPENDENT_TEXT = "Indep.";

// The wing's splash until the first layout: its frame and the word "Wing".
QImage SplashImage()
{
    QImage image(SubwingDeviceC::WIDTH, SubwingDeviceC::HEIGHT, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawRect(0, 0, SubwingDeviceC::WIDTH - 1, SubwingDeviceC::HEIGHT - 1);
    return image;
}

} // namespace

SubwingDeviceC::SubwingDeviceC(ServicesC services)
    : DataObserverC(REFRESH_DIVIDER), m_services(services)
{
    if (m_services.link == nullptr)
        m_services.link = &ISurfaceLinkC::None();
    if (m_services.console == nullptr)
        m_services.console = &ISurfaceConsoleC::None();
    if (m_services.clock == nullptr)
        m_services.clock = &Platform::SystemClockC::Instance();
    // NO_VALUE marks a fader position or LED state that is not known yet; SendLed then leaves out
    // the clearing command.
    m_lastFader.fill(NO_VALUE);
    m_lastLED.fill(NO_VALUE);
}

SubwingDeviceC::~SubwingDeviceC()
{
    // Sends only while the module is still there. X0 clears the second nibble and S0 the first,
    // which puts out a key whatever state it was in.
    if (m_handle != 0 && m_services.link->HandleForLocation(LOCATION) != 0) {
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            Send(HardwareEvent::EV_LEDBLINKSET, FIRST_KEY + cell, X(LedValue::OFF));
            Send(HardwareEvent::EV_LEDBLINKSET, FIRST_KEY + cell, S(LedValue::OFF));
        }
        DisplayBlockC fill;
        fill.fields[3] = WIDTH;
        fill.fields[4] = HEIGHT;
        // The fill's block stays in the table: the module thread reads it
        // after the wing is gone.
        Send(HardwareEvent::EV_LCDGRAPHICSFILL, DISPLAY, m_services.link->AddBlock(fill));
    }
    ReleaseBlock();
}

// Made on first use, so a wing that never draws never creates the image.
QImage& SubwingDeviceC::Picture() const
{
    if (m_image.isNull())
        m_image = SplashImage();
    return m_image;
}

// Gives the zero-based submaster index; the console and the commands count from 1, hence the + 1
// at their calls. The two rows have independent starts and may overlap.
int SubwingDeviceC::CellSubmaster(int cell) const
{
    return cell < ROW_CELLS ? m_leftFirst + cell : m_rightFirst + cell - ROW_CELLS;
}

void SubwingDeviceC::Send(std::int32_t eventKind, std::int32_t code, std::int32_t value)
{
    HardwareEvent command;
    command.moduleHandle = m_handle;
    command.location = LOCATION;
    command.eventKind = eventKind;
    command.code = code;
    command.value = value;
    m_services.link->SendHardwareCommand(command);
}

// Remembers the value only if each command needed was taken. If X0 passes and the second command
// is refused, the X value stays remembered and the next refresh sends both.
void SubwingDeviceC::SendLed(int cell, std::int32_t value)
{
    HardwareEvent command;
    command.moduleHandle = m_handle;
    command.location = LOCATION;
    command.eventKind = HardwareEvent::EV_LEDBLINKSET;
    command.code = FIRST_KEY + cell;
    bool taken = true;
    if (m_lastLED[cell] != NO_VALUE && LedValue::NeedsClearFirst(m_lastLED[cell], value)) {
        command.value = X(LedValue::OFF);
        taken = m_services.link->SendHardwareCommand(command);
    }
    command.value = value;
    // A dropped send keeps the old value, so the next refresh repeats it.
    if (taken && m_services.link->SendHardwareCommand(command))
        m_lastLED[cell] = value;
}

// Lays the wing out anew. The handle is stored first because every Send below uses it.
void SubwingDeviceC::Place(int leftFirst, int rightFirst, std::int32_t handle)
{
    m_leftFirst = leftFirst;
    m_rightFirst = rightFirst;
    m_handle = handle;
    if (!IsLaidOut()) {
        // The module is gone, so no echo will come: the open write is forgotten and its block
        // released. The LED states are unknown from here on.
        if (handle == 0) {
            m_lastLED.fill(NO_VALUE);
            m_writeInFlight = false;
            m_writePending = false;
            ReleaseBlock();
        }
        return;
    }
    Send(HardwareEvent::EV_LCDTEXTCLEAR, DISPLAY, WHOLE_TEXT_AREA);
    QImage& picture = Picture();
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        painter.drawLine(0, CELL_HEIGHT, WIDTH - 1, CELL_HEIGHT);
    }
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        // Each fader has to be picked up again, as its cell may now stand for another submaster.
        m_caught[cell] = false;
        m_seen[cell] = false;
        m_arrow[cell] = ArrowE::NONE;
        Send(HardwareEvent::EV_LEDBLINKSET, FIRST_KEY + cell, X(LedValue::OFF));
        Send(HardwareEvent::EV_LEDBLINKSET, FIRST_KEY + cell, S(LedValue::OFF));
        m_lastLED[cell] = S(LedValue::OFF);
    }
    // Runs after the LEDs were put out and recorded as off, so only keys that should be lit are
    // sent.
    DoLEDRefresh();
    DrawAllCells();
    // Asked for last, when m_seen is already cleared: the first position FaderMoved gets for a
    // cell is only noted and moves no submaster.
    Send(HardwareEvent::EV_REQUESTFADERPOSITIONS, 0, 0);
}

void SubwingDeviceC::SetPageMode(bool pageMode, int selectedPage)
{
    m_pageMode = pageMode;
    m_selectedPage = selectedPage;
    // With the arrows reset, the cells are first drawn without them. When page mode ends,
    // DoLEDRefresh finds the arrows that are due and draws those cells again.
    m_arrow.fill(ArrowE::NONE);
    if (!IsLaidOut())
        return;
    DrawAllCells();
    DoLEDRefresh();
}

void SubwingDeviceC::DrawAllCells()
{
    std::vector<int> all;
    all.reserve(CELL_COUNT);
    for (int cell = 0; cell < CELL_COUNT; ++cell)
        all.push_back(CellSubmaster(cell));
    DrawCells(all);
}

// Matches by submaster, not by cell, so a submaster shown in both rows is redrawn in both. However
// many cells change, the bitmap goes out once, and not at all when none matched.
void SubwingDeviceC::DrawCells(const std::vector<int>& submasterIndexes)
{
    if (!IsLaidOut())
        return;
    bool drawn = false;
    for (const int index : submasterIndexes) {
        for (int cell = 0; cell < CELL_COUNT; ++cell) {
            if (CellSubmaster(cell) != index)
                continue;
            DrawCell(cell);
            drawn = true;
        }
    }
    if (drawn)
        SendBitmap();
}

void SubwingDeviceC::DrawCell(int cell)
{
    const int x = CELL_WIDTH * (cell % ROW_CELLS);
    const int y = CELL_HEIGHT * (cell / ROW_CELLS);
    QString lines[3];
    if (m_pageMode) {
        if (cell < ROW_CELLS) {
            lines[0] = PAGE_TEXT;
            lines[1] = QString("%1").arg(cell + 1);
        }
    } else {
        const int index = CellSubmaster(cell);
        const SubmasterCacheC::RecordC* record =
            m_services.submasters != nullptr ? m_services.submasters->GetRecord(index) : nullptr;
        const std::string label = record != nullptr ? record->m_label : std::string();
        // A submaster without a label, or without a cache record, shows its number: index 4 reads
        // 5.
        lines[0] = label.empty() ? QString("%1").arg(index + 1) : QString::fromStdString(label);
        if (record != nullptr && !record->m_noLevels)
            lines[1] = QString("%1%").arg(record->m_levelPercent);
        if (record != nullptr && record->m_independent)
            lines[2] = INDEPENDENT_TEXT;
        // Drawing a submaster's cell also releases its fader, which must meet the level again
        // before it moves anything.
        m_caught[cell] = false;
    }
    QPainter painter(&Picture());
    // Starts one pixel in and is one pixel short in height, so the line Place drew between the
    // rows is not wiped out.
    painter.fillRect(x + 1, y + 1, CELL_WIDTH, CELL_HEIGHT - 1, Qt::black);
    painter.setPen(Qt::white);
    // Texts need the fonts of a QGuiApplication: a console without one (the
    // headless program) shows the arrows only.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        QFont font = painter.font();
        font.setPointSize(FONT_POINTS);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        for (int line = 0; line < 3; ++line)
            painter.drawText(QRect(x + 2, y + LINE_TOP[line], CELL_WIDTH - 2, LINE_HEIGHT), Qt::AlignCenter,
                             lines[line]);
    }
    if (m_pageMode || m_arrow[cell] == ArrowE::NONE)
        return;
    // The tip sits at one end of the stem and the base six pixels inwards: up has its tip at 10
    // and base at 16, down its tip at 26 and base at 20, counted from the top of the cell.
    const bool up = m_arrow[cell] == ArrowE::UP;
    const int tip = y + (up ? ARROW_STEM_TOP : ARROW_STEM_BOTTOM);
    const int base = y + (up ? ARROW_UP_BASE : ARROW_DOWN_BASE);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({QPoint(x + ARROW_X, tip), QPoint(x + ARROW_X - ARROW_HALF_BASE, base),
                                  QPoint(x + ARROW_X + ARROW_HALF_BASE, base)}));
    painter.drawLine(x + ARROW_X, y + ARROW_STEM_TOP, x + ARROW_X, y + ARROW_STEM_BOTTOM);
}

// Can be called at any time: the handle is reset afterwards, so a second call releases nothing.
void SubwingDeviceC::ReleaseBlock()
{
    if (m_block != BlockTableC::NO_BLOCK)
        m_services.link->ReleaseBlock(m_block);
    m_block = BlockTableC::NO_BLOCK;
}

// Frees the display for a new write when no echo came within WRITE_TIMEOUT_MS. It requests no new
// write itself; that happens only if m_writePending is set.
void SubwingDeviceC::GiveUpLostWrite()
{
    if (!m_writeInFlight || m_services.clock->Milliseconds() - m_writeSentAt <= WRITE_TIMEOUT_MS)
        return;
    m_writeInFlight = false;
    ReleaseBlock();
}

void SubwingDeviceC::SendBitmap()
{
    GiveUpLostWrite();
    // Any number of changes during a write collapse into one later write, which packs the picture
    // as it is by then.
    if (m_writeInFlight) {
        m_writePending = true;
        return;
    }
    DisplayBlockC block;
    block.fields[3] = WIDTH;
    block.fields[4] = HEIGHT;
    block.bytes.assign(BITMAP_BYTES, 0);
    const QImage& picture = Picture();
    // Packs eight pixels to a byte, leftmost in the highest bit: x = 10 lands in byte 1 of its row
    // as 0x80 >> 2, which is 0x20. WIDTH has to be a multiple of 8, or the rows would overlap.
    for (int y = 0; y < HEIGHT; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < WIDTH; ++x)
            if (qBlue(row[x]) > PIXEL_THRESHOLD)
                block.bytes[y * (WIDTH / 8) + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
    // The previous block goes before the new one is added, so the wing holds at most one bitmap
    // block.
    ReleaseBlock();
    m_block = m_services.link->AddBlock(block);
    m_writePending = false;
    HardwareEvent command;
    command.moduleHandle = m_handle;
    command.location = LOCATION;
    command.eventKind = HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP;
    command.code = DISPLAY;
    command.value = m_block;
    if (!m_services.link->SendHardwareCommand(command)) {
        // Not taken: no echo will come; the next refresh tries again.
        ReleaseBlock();
        m_writePending = true;
        return;
    }
    m_writeInFlight = true;
    m_writeSentAt = m_services.clock->Milliseconds();
}

// The echo ends the write, so its block can be released and a waiting picture sent at once.
void SubwingDeviceC::OnBitmapEcho()
{
    m_writeInFlight = false;
    ReleaseBlock();
    if (m_writePending)
        SendBitmap();
}

std::int32_t SubwingDeviceC::SubmasterLevel(int index) const
{
    const SubmasterCacheC::RecordC* record =
        m_services.submasters != nullptr ? m_services.submasters->GetRecord(index) : nullptr;
    return record != nullptr ? record->m_levelPercent : 0;
}

// Falls back to the cache when the lock is not obtained or the submaster does not exist. The state
// is a copy, so it is used after the unlock.
std::int32_t SubwingDeviceC::PickUpLevel(int index) const
{
    // The cache's level percent follows a fade's progress (0 for a
    // submaster that holds no levels), not where the submaster stands.
    ISurfaceConsoleC& console = *m_services.console;
    if (!console.LockContext("SubwingDeviceC FaderMoved"))
        return SubmasterLevel(index);
    const SurfaceSubmasterC sub = console.Submaster(index + 1);
    console.UnlockContext();
    return sub.exists ? sub.level : SubmasterLevel(index);
}

// Works out LED value and arrow for each cell, sends the LEDs that changed and redraws the cells
// whose arrow changed, all in one bitmap.
void SubwingDeviceC::DoLEDRefresh()
{
    if (!IsLaidOut())
        return;
    std::vector<int> redraw;
    for (int cell = 0; cell < CELL_COUNT; ++cell) {
        std::int32_t value = S(LedValue::OFF);
        ArrowE arrow = ArrowE::NONE;
        if (m_pageMode) {
            if (cell == m_selectedPage)
                value = S(LedValue::BLINK);
            else if (cell < ROW_CELLS)
                value = S(LedValue::ON);
        } else {
            ISurfaceConsoleC& console = *m_services.console;
            // Without the lock this cell keeps its LED and arrow until a later refresh.
            if (!console.LockContext("SubwingDeviceC DoLEDRefresh"))
                continue;
            const SurfaceSubmasterC sub = console.Submaster(CellSubmaster(cell) + 1);
            console.UnlockContext();
            if (sub.exists) {
                const bool offRest = sub.changed && sub.level != sub.RestLevel();
                // Flashes when the submaster is off its rest level, or when a fader that has not
                // caught it stands elsewhere. In the first case the arrow points to the rest
                // level, up to 100 with bump or down to 0 without. In the second it shows which
                // way to push the fader: last position 30 and level 60 gives UP.
                if (offRest || (sub.level != m_lastFader[cell] && !m_caught[cell])) {
                    value = sub.bump ? X(LedValue::FLASH) : S(LedValue::FLASH);
                    if (offRest || m_lastFader[cell] == sub.level)
                        arrow = sub.bump ? ArrowE::UP : ArrowE::DOWN;
                    else
                        arrow = m_lastFader[cell] < sub.level ? ArrowE::UP : ArrowE::DOWN;
                } else if (sub.bump) {
                    value = X(LedValue::ON);
                } else if (!sub.hidden) {
                    value = sub.fadeRunning ? S(LedValue::BLINK) : sub.holdsLevels ? S(LedValue::ON) : value;
                }
            }
        }
        if (value != m_lastLED[cell])
            SendLed(cell, value);
        if (arrow != m_arrow[cell] || m_forceLabels) {
            // Stored before DrawCells runs, because DrawCell reads the arrow from here.
            m_arrow[cell] = arrow;
            redraw.push_back(CellSubmaster(cell));
        }
    }
    DrawCells(redraw);
    m_forceLabels = false;
}

// Takes a fader counted from 1 and a raw position of 0 to 255; anything outside, or a wing not
// laid out, is ignored.
void SubwingDeviceC::FaderMoved(int fader, int value)
{
    const int cell = fader - 1;
    if (cell < 0 || cell >= CELL_COUNT || !IsLaidOut() || value < 0 || value > FADER_MAX)
        return;
    // Integer division rounds down: 128 gives 50, 254 gives 99, and only 255 reaches 100.
    const int level = value * FULL / FADER_MAX;
    const int index = CellSubmaster(cell);
    if (!m_seen[cell]) {
        m_seen[cell] = true;
    } else if (!m_caught[cell]) {
        const int target = PickUpLevel(index);
        const int previous = m_lastFader[cell];
        // Caught when the fader already stood at the target or this move reached or crossed it.
        // With target 50, a move from 40 to 55 catches; one from 70 to 55 does not.
        m_caught[cell] =
            previous == target || (previous <= target && level >= target) || (previous >= target && level <= target);
    }
    // Noted even when not caught: the next move compares against it, and DoLEDRefresh picks the
    // arrow from it.
    m_lastFader[cell] = level;
    if (!m_caught[cell])
        return;
    CommandItemListC items;
    items.AddKey(KEY_SUB_MOVE, false, 0);
    items.AddNumber(index + 1, false, 0);
    items.AddNumber(level, false, 0);
    m_services.console->QueueCommands(items);
}

// Queues bump key, submaster number and Enter. Any edge other than EDGE_UP counts as a press.
void SubwingDeviceC::BumpKey(int key, int edge)
{
    if (key < FIRST_KEY || key > LAST_KEY)
        return;
    CommandItemListC items;
    items.AddKey(edge == HardwareEvent::EDGE_UP ? KEY_SUB_BUMP_UP : KEY_SUB_BUMP_DOWN, false, 0);
    int number = NO_NUMBER;
    // Both rows give numbers counted from 1: FIRST_KEY gives m_leftFirst + 1, and the key after
    // LAST_UPPER_KEY gives m_rightFirst + 1. Keys beyond the lower row up to LAST_KEY are queued
    // without a number.
    if (key <= LAST_UPPER_KEY)
        number = m_leftFirst + key - FIRST_KEY + 1;
    else if (key <= LAST_LOWER_KEY)
        number = m_rightFirst + key - LAST_UPPER_KEY;
    if (number != NO_NUMBER)
        items.AddNumber(number, false, 0);
    items.AddKey(KEY_ENTER, false, 0);
    m_services.console->QueueCommands(items);
}

void SubwingDeviceC::DoRefresh()
{
    if (!IsLaidOut())
        return;
    // Once only: the first refresh of a laid-out wing makes DoLEDRefresh redraw the cells even
    // where no arrow changed.
    if (!m_labelsDrawn) {
        m_labelsDrawn = true;
        m_forceLabels = true;
    }
    // Comes before the pending check, so a write whose echo was lost cannot hold back the waiting
    // picture for good.
    GiveUpLostWrite();
    if (!m_writeInFlight && m_writePending)
        SendBitmap();
    DoLEDRefresh();
}
