/*
 * Checks the table that turns a Qt key and its modifiers into a console key number. A lookup takes
 * two steps: KeyIndex gives a position from 1 to 74, with 0 for an unmapped key, and that position
 * then selects an entry in the plain, Shift, Ctrl or Alt map. An entry of -1 means that the key
 * does nothing, which is different from not being mapped. The shared instance is checked last.
 */
#include "Console/Input/ConsoleKeyboardMap.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ConsoleKeyboardMap, IndexMapHoldsTheSeventyFourKeysInOrder)
{
    ConsoleKeyboardMap map;
    // A set drops repeats, so 74 entries also prove that no Qt key has two rows.
    std::set<int> qtKeys;
    for (const ConsoleKeyboardMap::RowC& row : ConsoleKeyboardMap::Rows()) {
        qtKeys.insert(row.qtKey);
    }
    EXPECT_EQ(qtKeys.size(), 74u) << "a Qt key appears twice";
    EXPECT_EQ(map.KeyIndex(Qt::Key_1), 1);
    EXPECT_EQ(map.KeyIndex(Qt::Key_0), 10) << "the digits run 1..9 then 0";
    EXPECT_EQ(map.KeyIndex(Qt::Key_Return), 74);
    EXPECT_EQ(map.KeyIndex(0), 0);
    EXPECT_FALSE(map.Contains(0));
    EXPECT_FALSE(map.Contains(Qt::Key_Enter)) << "only the main Return key is mapped";
    EXPECT_TRUE(map.Contains(Qt::Key_E)) << "mapped although its plain key does nothing";
    // These lie just outside 1 to 74 on either side, or are negative; each map must answer -1
    // instead of reading past its ends.
    for (int index : {0, 75, -1}) {
        EXPECT_EQ(map.PlainKey(index), -1);
        EXPECT_EQ(map.ShiftKey(index), -1);
        EXPECT_EQ(map.CtrlKey(index), -1);
        EXPECT_EQ(map.AltKey(index), -1);
    }
}

TEST(ConsoleKeyboardMap, ModifierPrecedenceAndSampleKeys)
{
    ConsoleKeyboardMap map;
    struct Row {
        int qtKey;
        bool shift, ctrl, alt;
        int expected;
    };
    // Shift is looked at first, then Ctrl, then Alt. B with Shift and Ctrl gives the Shift entry
    // 142, and B with Ctrl and Alt gives the Ctrl entry 80.
    const Row rows[] = {
        {Qt::Key_B, true, true, false, 142},  // Shift wins over Ctrl: Block
        {Qt::Key_B, false, true, true, 80},   // Ctrl wins over Alt: Beam
        {Qt::Key_B, false, false, true, 115}, // Beam Palette
        {Qt::Key_E, false, true, false, -1},
        {Qt::Key_E, false, false, true, 118},
        {Qt::Key_E, false, false, false, -1},
        {Qt::Key_1, false, true, false, 373}, // Module_1_Connected
        {Qt::Key_1, false, false, true, 442}, // SliderModule_1_Connected
        {Qt::Key_1, false, false, false, 1},
        {Qt::Key_V, false, false, false, 31}, // Level, then Enter
        {Qt::Key_X, false, false, false, 228},
        {Qt::Key_F1, true, false, false, 122}, // Softkey_1
        {Qt::Key_F8, true, false, false, 102}, // Macro
        {Qt::Key_Home, false, true, false, 608},
        {Qt::Key_Slash, false, true, false, 106}, // About
        {Qt::Key_Semicolon, false, false, false, 573},
        {Qt::Key_Tab, false, false, false, 209},
        {Qt::Key_Backspace, false, false, false, 36},
        {Qt::Key_Backspace, true, false, false, -1},
    };
    for (const Row& row : rows) {
        const int index = map.KeyIndex(row.qtKey);
        // An unmapped key would also give -1, so without this check the rows that expect -1 could
        // pass for the wrong reason.
        ASSERT_NE(index, 0) << row.qtKey;
        EXPECT_EQ(map.KeyFor(index, row.shift, row.ctrl, row.alt), row.expected)
            << "Qt key " << row.qtKey << " shift " << row.shift << " ctrl " << row.ctrl << " alt " << row.alt;
    }
}

TEST(ConsoleKeyboardMap, KeysThatIgnoreModifiersAndKeysThatDoNothing)
{
    ConsoleKeyboardMap map;
    // Same console key under every modifier.
    for (int qtKey : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}) {
        const int index = map.KeyIndex(qtKey);
        EXPECT_EQ(map.ShiftKey(index), map.PlainKey(index)) << qtKey;
        EXPECT_EQ(map.CtrlKey(index), map.PlainKey(index)) << qtKey;
        EXPECT_EQ(map.AltKey(index), map.PlainKey(index)) << qtKey;
    }
    // The same on the Ctrl and Alt maps, nothing with Shift.
    for (int qtKey : {Qt::Key_Period, Qt::Key_Minus, Qt::Key_Equal}) {
        const int index = map.KeyIndex(qtKey);
        EXPECT_EQ(map.CtrlKey(index), map.PlainKey(index)) << qtKey;
        EXPECT_EQ(map.AltKey(index), map.PlainKey(index)) << qtKey;
        // Unlike the group above, these keys have no Shift entry and don't fall back to the plain
        // one.
        EXPECT_EQ(map.ShiftKey(index), -1) << qtKey;
    }
    // Mapped keys with no console key at all.
    for (int qtKey : {Qt::Key_F12, Qt::Key_Insert, Qt::Key_End, Qt::Key_QuoteLeft, Qt::Key_Backslash, Qt::Key_Comma}) {
        const int index = map.KeyIndex(qtKey);
        ASSERT_NE(index, 0) << qtKey;
        for (int m = 0; m < 4; ++m) {
            // m picks at most one modifier: 0 none, 1 Shift, 2 Ctrl, 3 Alt.
            EXPECT_EQ(map.KeyFor(index, m == 1, m == 2, m == 3), -1) << qtKey << " map " << m;
        }
    }
}

TEST(ConsoleKeyboardMap, InstanceIsOneObjectUntilShutdown)
{
    ConsoleKeyboardMap* first = ConsoleKeyboardMap::Instance();
    EXPECT_EQ(ConsoleKeyboardMap::Instance(), first);
    EXPECT_EQ(first->KeyIndex(Qt::Key_F12), 48);
    ConsoleKeyboardMap::Shutdown();
    // A second call finds no instance and must do nothing. The pointer taken above must not be
    // used after the first call.
    ConsoleKeyboardMap::Shutdown();
}

} // namespace
