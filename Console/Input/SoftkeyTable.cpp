// The soft-key modes as data: per mode and page the six keys, each a label
// (a catalogue text of category 29 unless another is given, a command
// keyword, or nothing) and the console key id it sends.

#include "Console/Input/SoftkeyManager.h"
#include "Text/CommandKeywords.h"

namespace {
using SkCell = SoftkeyManager::CellC;
using SkKind = SoftkeyManager::LabelKind;

// A catalogue text of the soft-key category.
constexpr SkCell SkText(int index, int keyId) { return {SkKind::TEXT, SoftkeyManager::TEXT_CATEGORY, index, keyId}; }
// A catalogue text of another category.
constexpr SkCell SkTextOf(int category, int index, int keyId) { return {SkKind::TEXT, category, index, keyId}; }
// A command keyword's text.
constexpr SkCell SkWord(CommandKeywordId keyword, int keyId) { return {SkKind::KEYWORD, 0, keyword, keyId}; }
// No label, but the key still sends.
constexpr SkCell SkBlank(int keyId) { return {SkKind::NONE, 0, 0, keyId}; }
// No key.
constexpr SkCell SkNone = {SkKind::NONE, 0, 0, -1};
} // namespace

// Read by the constructor, which appends one page per row to the row's mode. Rows of one mode must
// therefore stand in page order, since the page column is not consulted: the second row of mode 0
// becomes page index 1, where SkText(3, 473) on key 0 shows text 3 of category 29 and sends 473.
// The six cells are keys 0 to 5 from left to right. Modes 7, 25 and 43 must keep a row, because
// Refresh writes into their first page through at(), which throws when the mode is absent.
const std::vector<SoftkeyManager::TableRowC>& SoftkeyManager::Table()
{
    // Some rows must agree with the manager's starting flags, as Refresh rewrites slots only on a
    // change or request: mode 7 holds key 161 in its sixth slot because AutoMark starts as on, and
    // mode 25 holds the layout without a macro editor. A row of only SkNone still creates a mode
    // with one page, whose getters answer NO_KEY and whose page count is 0. SkBlank rows such as
    // mode 24 also count 0 pages, yet send 439, 440, 441, 144 and 802 from keys 1 to 5. Mode 21
    // has no row, so Key finds nothing for it.
    static const std::vector<TableRowC> table = {
        {0, 1, {SkText(60, 313), SkText(59, 312), SkText(61, 311), SkText(85, 169), SkText(73, 144), SkNone}},
        {0, 2, {SkText(3, 473), SkText(52, 438), SkNone, SkNone, SkText(15, 432), SkText(20, 794)}},
        {1, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {2, 1, {SkText(72, 147), SkText(32, 146), SkText(84, 407), SkText(80, 437), SkNone, SkNone}},
        {3, 1, {SkText(71, 154), SkText(41, 155), SkText(40, 156), SkText(9, 157), SkText(80, 437), SkNone}},
        {4, 1, {SkText(5, 243), SkText(65, 244), SkNone, SkNone, SkNone, SkNone}},
        {5, 1, {SkText(92, 486), SkText(70, 487), SkText(69, 247), SkNone, SkText(79, 488), SkNone}},
        {6, 1, {SkText(50, 162), SkText(51, 163), SkText(13, 164), SkText(14, 165), SkText(74, 574), SkNone}},
        {7, 1, {SkText(82, 72), SkText(4, 158), SkText(63, 237), SkText(54, 160), SkText(34, 393), SkText(7, 161)}},
        {7, 2, {SkText(24, 159), SkNone, SkNone, SkNone, SkText(67, 168), SkNone}},
        {8, 1, {SkText(44, 555), SkText(46, 67), SkNone, SkNone, SkText(67, 168), SkText(28, 554)}},
        {8, 2, {SkText(82, 72), SkText(4, 158), SkText(63, 237), SkText(34, 393), SkText(54, 160), SkText(7, 161)}},
        {9, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkText(17, 64)}},
        {10, 1, {SkText(99, 170), SkText(45, 67), SkText(42, 172), SkText(63, 237), SkText(67, 168), SkNone}},
        {11, 1, {SkText(99, 170), SkText(45, 67), SkText(42, 172), SkText(63, 237), SkText(67, 168), SkText(28, 554)}},
        {12, 1, {SkNone, SkText(59, 312), SkText(61, 311), SkText(85, 169), SkNone, SkText(16, 64)}},
        {13, 1, {SkNone, SkText(59, 312), SkText(61, 311), SkText(85, 169), SkText(67, 168), SkNone}},
        {14, 1, {SkNone, SkText(59, 312), SkText(61, 311), SkText(85, 169), SkText(67, 168), SkText(28, 554)}},
        {15, 1, {SkNone, SkNone, SkNone, SkText(85, 169), SkText(67, 168), SkText(61, 311)}},
        {16, 1, {SkNone, SkNone, SkNone, SkNone, SkText(67, 168), SkText(28, 554)}},
        {17, 1, {SkText(48, 381), SkText(47, 382), SkText(84, 407), SkText(80, 437), SkText(67, 168), SkText(73, 144)}},
        {18, 1, {SkText(3, 473), SkText(73, 144), SkNone, SkNone, SkNone, SkNone}},
        {19, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {20, 1, {SkText(29, 492), SkText(23, 397), SkText(75, 405), SkText(90, 531), SkTextOf(9, 129, 783), SkText(10, 398)}},
        {22, 1, {SkText(48, 381), SkText(47, 382), SkText(18, 425), SkText(73, 144), SkNone, SkText(83, 253)}},
        {23, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {24, 1, {SkNone, SkBlank(439), SkBlank(440), SkBlank(441), SkBlank(144), SkBlank(802)}},
        {25, 1, {SkText(67, 168), SkNone, SkNone, SkNone, SkNone, SkText(28, 213)}},
        {26, 1, {SkWord(KW_UpdateAll, 787), SkText(59, 312), SkWord(KW_BreakNested, 788), SkNone, SkNone, SkNone}},
        {27, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {28, 1, {SkTextOf(10, 1, 451), SkText(53, 422), SkText(1, 458), SkText(38, 220), SkText(22, 510), SkNone}},
        {29, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {30, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {31, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {32, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {33, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {34, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {35, 1, {SkText(91, 452), SkText(26, 453), SkText(87, 454), SkNone, SkNone, SkNone}},
        {36, 1, {SkNone, SkBlank(439), SkBlank(440), SkBlank(441), SkBlank(144), SkBlank(802)}},
        {37, 1, {SkNone, SkBlank(439), SkBlank(440), SkBlank(441), SkBlank(144), SkBlank(802)}},
        {38, 1, {SkNone, SkBlank(439), SkBlank(440), SkBlank(441), SkBlank(144), SkBlank(802)}},
        {39, 1, {SkNone, SkBlank(439), SkBlank(440), SkBlank(441), SkBlank(144), SkBlank(802)}},
        {40, 1, {SkNone, SkText(78, 439), SkText(76, 440), SkText(77, 441), SkText(73, 144), SkBlank(802)}},
        {41, 1, {SkText(33, 491), SkText(49, 516), SkText(35, 517), SkWord(KW_Type, 797), SkNone, SkText(97, 496)}},
        {41, 2, {SkText(98, 514), SkText(31, 515), SkWord(KW_Insert, 280), SkNone, SkText(39, 518), SkNone}},
        {42, 1, {SkText(6, 521), SkText(75, 801), SkText(91, 522), SkText(2, 523), SkText(68, 524), SkText(89, 525)}},
        {43, 1, {SkText(81, 72), SkText(93, 385), SkText(8, 520), SkText(43, 386), SkText(100, 519), SkText(28, 528)}},
        {44, 1, {SkNone, SkText(59, 312), SkText(61, 311), SkText(85, 169), SkText(73, 144), SkNone}},
        {45, 1, {SkTextOf(10, 1, 451), SkText(53, 422), SkText(1, 458), SkText(38, 220), SkText(22, 510), SkNone}},
        {46, 1, {SkText(66, 578), SkText(94, 579), SkText(30, 549), SkText(96, 580), SkText(37, 799), SkText(67, 168)}},
        {47, 1, {SkText(63, 237), SkText(58, 672), SkNone, SkNone, SkNone, SkNone}},
        {48, 1, {SkText(3, 473), SkTextOf(23, 23, 683), SkTextOf(23, 24, 684), SkNone, SkNone, SkNone}},
        {49, 1, {SkNone, SkNone, SkNone, SkNone, SkText(67, 168), SkNone}},
        {50, 1, {SkNone, SkNone, SkNone, SkNone, SkText(67, 168), SkWord(KW_Curve, 159)}},
        {51, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
        {52, 1, {SkWord(KW_SMPTE, 497), SkWord(KW_MIDI, 498), SkNone, SkNone, SkNone, SkNone}},
        {53, 1, {SkWord(KW_Cue, 26), SkWord(KW_Macro, 102), SkNone, SkNone, SkNone, SkWord(KW_Snapshot, 103)}},
        {54, 1, {SkText(33, 491), SkNone, SkText(35, 517), SkWord(KW_Type, 797), SkWord(KW_Address, 473), SkText(97, 496)}},
        {55, 1, {SkNone, SkNone, SkNone, SkText(11, 493), SkText(12, 494), SkNone}},
        {56, 1, {SkNone, SkNone, SkNone, SkNone, SkNone, SkNone}},
    };
    // The table is a function-local static, built on the first call and shared by reference with
    // later ones, so the reference stays valid after the return. It holds text indexes and keyword
    // ids rather than strings; the constructor looks the labels up, so each manager gets the texts
    // available when it is made. The manager works on its own copy in m_modes: slots changed by
    // Refresh, such as the effect keys of mode 43, leave these rows as they are, and a manager
    // made later starts from them again.
    return table;
}
