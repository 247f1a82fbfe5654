/*
 * Turns a fixed table of PC keys into five look-up maps: one from Qt key code to row index, and
 * four from row index to console key id, one for each modifier column. A look-up takes two steps:
 * KeyIndex gives the index, then KeyFor or a single-column getter gives the key id. A miss is a
 * value and not an error, 0 in the first step and -1 in the second. Index 0 leads to -1 in all
 * four columns, so the steps can be chained without a test between them.
 */
#include "Console/Input/ConsoleKeyboardMap.h"

#include "Console/Core/SingletonHolder.h"

#include <QtCore/qnamespace.h>

#include <array>

namespace {

SingletonHolder<ConsoleKeyboardMap> s_keyboardMap(NamedLock::ConsoleKeyboardMap);

// Has to differ from 0, because 0 is a real key id: the plain column of Qt::Key_0 holds it.
constexpr int NO_KEY = -1;

// Index i + 1 is row i. Columns: Qt key, plain, Shift, Ctrl, Alt.
constexpr std::array<ConsoleKeyboardMap::RowC, 74> kKeyboardRows = {{
    {Qt::Key_1, 1, NO_KEY, 373, 442},
    {Qt::Key_2, 2, NO_KEY, 374, 443},
    {Qt::Key_3, 3, NO_KEY, 375, 444},
    {Qt::Key_4, 4, NO_KEY, 376, NO_KEY},
    {Qt::Key_5, 5, NO_KEY, 377, NO_KEY},
    {Qt::Key_6, 6, NO_KEY, 378, NO_KEY},
    {Qt::Key_7, 7, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_8, 8, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_9, 9, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_0, 0, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_A, 10, 63, NO_KEY, NO_KEY},
    {Qt::Key_B, 11, 142, 80, 115},
    {Qt::Key_C, 12, 64, 90, 114},
    {Qt::Key_D, 13, 380, NO_KEY, 380},
    {Qt::Key_E, NO_KEY, 231, NO_KEY, 118},
    {Qt::Key_F, 15, 65, 89, 117},
    {Qt::Key_G, 16, 66, NO_KEY, NO_KEY},
    {Qt::Key_H, 17, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_I, 18, 384, 85, 116},
    {Qt::Key_J, 19, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_K, 20, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_L, 21, 70, 86, 120},
    {Qt::Key_M, 22, 69, 87, NO_KEY},
    {Qt::Key_N, 23, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_O, 24, 572, 88, NO_KEY},
    {Qt::Key_P, 25, 71, 81, NO_KEY},
    {Qt::Key_Q, 26, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_R, 27, 371, NO_KEY, NO_KEY},
    {Qt::Key_S, 28, 230, NO_KEY, 119},
    {Qt::Key_T, 29, 73, 92, NO_KEY},
    {Qt::Key_U, 30, 74, NO_KEY, NO_KEY},
    {Qt::Key_V, 31, NO_KEY, 93, NO_KEY},
    {Qt::Key_W, 32, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_X, 228, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Y, 34, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Z, 35, 75, NO_KEY, 68},
    {Qt::Key_F1, 78, 122, NO_KEY, NO_KEY},
    {Qt::Key_F2, 44, 123, 52, NO_KEY},
    {Qt::Key_F3, 45, 124, 50, NO_KEY},
    {Qt::Key_F4, 210, 125, NO_KEY, NO_KEY},
    {Qt::Key_F5, 472, 126, NO_KEY, NO_KEY},
    {Qt::Key_F6, 213, 127, NO_KEY, NO_KEY},
    {Qt::Key_F7, 398, 232, NO_KEY, 363},
    {Qt::Key_F8, 211, 102, NO_KEY, 365},
    {Qt::Key_F9, 354, 103, NO_KEY, 366},
    {Qt::Key_F10, 215, NO_KEY, NO_KEY, 364},
    {Qt::Key_F11, 379, NO_KEY, NO_KEY, 367},
    {Qt::Key_F12, NO_KEY, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_PageUp, 76, 104, NO_KEY, NO_KEY},
    {Qt::Key_PageDown, 77, 105, NO_KEY, NO_KEY},
    {Qt::Key_Delete, 37, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Insert, NO_KEY, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Home, 608, NO_KEY, 608, NO_KEY},
    {Qt::Key_End, NO_KEY, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_QuoteLeft, NO_KEY, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_BracketLeft, 43, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_BracketRight, 353, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Backslash, NO_KEY, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Slash, 57, NO_KEY, 106, NO_KEY},
    {Qt::Key_Period, 39, NO_KEY, 39, 39},
    {Qt::Key_Comma, NO_KEY, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Minus, 40, NO_KEY, 40, 40},
    {Qt::Key_Equal, 41, NO_KEY, 41, 41},
    {Qt::Key_Semicolon, 573, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Apostrophe, 83, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Tab, 209, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Escape, 355, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Space, 62, 62, 62, 62},
    {Qt::Key_Left, 58, 58, 58, 58},
    {Qt::Key_Right, 59, 59, 59, 59},
    {Qt::Key_Up, 60, 60, 60, 60},
    {Qt::Key_Down, 61, 61, 61, 61},
    {Qt::Key_Backspace, 36, NO_KEY, NO_KEY, NO_KEY},
    {Qt::Key_Return, 38, 38, 38, 38},
}};

} // namespace

ConsoleKeyboardMap::ConsoleKeyboardMap()
{
    m_plain[0] = m_shift[0] = m_ctrl[0] = m_alt[0] = NO_KEY;
    // Starts at 1 because KeyIndex answers 0 for an unmapped key. The index is simply the row's
    // position: Key_1 gets 1, Key_0 gets 10, Key_A gets 11. A row inserted in the middle therefore
    // shifts the indexes of all rows after it.
    int index = 1;
    for (const RowC& row : kKeyboardRows) {
        // A Qt key listed twice would keep only the later index here.
        m_index[row.qtKey] = index;
        m_plain[index] = row.plain;
        m_shift[index] = row.shift;
        m_ctrl[index] = row.ctrl;
        m_alt[index] = row.alt;
        ++index;
    }
}

ConsoleKeyboardMap::~ConsoleKeyboardMap() = default;

ConsoleKeyboardMap* ConsoleKeyboardMap::Instance() { return s_keyboardMap.Instance(); }

void ConsoleKeyboardMap::Shutdown() { s_keyboardMap.Shutdown(); }

std::span<const ConsoleKeyboardMap::RowC> ConsoleKeyboardMap::Rows() { return kKeyboardRows; }

int ConsoleKeyboardMap::KeyIndex(int qtKey) const
{
    // Uses find and not operator[], which would insert an entry on a miss and so break lock-free
    // reading.
    const auto found = m_index.find(qtKey);
    return found != m_index.end() ? found->second : 0;
}

int ConsoleKeyboardMap::Find(const std::map<int, int>& map, int index)
{
    const auto found = map.find(index);
    return found != map.end() ? found->second : NO_KEY;
}

int ConsoleKeyboardMap::KeyFor(int index, bool shift, bool ctrl, bool alt) const
{
    // The first held modifier decides alone; an empty cell does not fall back to another column.
    // With Shift and Ctrl held, Key_1 gives -1 from the Shift column, although its Ctrl column
    // holds 373.
    if (shift) {
        return ShiftKey(index);
    }
    if (ctrl) {
        return CtrlKey(index);
    }
    // Reached only without Shift and Ctrl: Ctrl and Alt with Key_F give 89, not 117.
    if (alt) {
        return AltKey(index);
    }
    return PlainKey(index);
}
