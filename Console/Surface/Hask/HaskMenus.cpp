/*
 * Supplies the fixed tables behind the remote's keys: which console key and label each soft key
 * has per menu page, what the other hardware keys mean, and which keys bring a user to the
 * controller type a menu needs. The menu tables are built once and shared read-only, while
 * InitialKeyMap and ModeKeys return a fresh copy on each call. Menu numbers double as array
 * indexes and as positions in the mode menu, so the enum, the tables and the mode page have to
 * change together.
 */
#include "Console/Surface/Hask/HaskMenus.h"

#include "Text/TextCatalogueC.h"

namespace HaskMenus {

namespace {

// Console key ids like those of the ConsoleKey enum, kept here because only the menu tables below
// use them.
constexpr int KEY_FULL = 15;
constexpr int KEY_GROUP = 16;
constexpr int KEY_REMDIM = 17;
constexpr int KEY_TIME = 18;
constexpr int KEY_TRACE = 19;
constexpr int KEY_SNEAK = 23;
constexpr int KEY_RECORD = 27;
constexpr int KEY_SUB = 28;
constexpr int KEY_THRU = 29;
constexpr int KEY_UPDATE = 30;
constexpr int KEY_MINUS = 40;
constexpr int KEY_PLUS = 41;
constexpr int KEY_STOP_BACK = 50;
constexpr int KEY_LOAD_CUE = 52;
constexpr int KEY_GO = 62;
constexpr int KEY_GOTO_CUE = 66;
constexpr int KEY_MACRO = 102;
constexpr int KEY_OPEN_DMX_PATCH = 405;
constexpr int KEY_OPEN_FP_PREVIEW = 417;
constexpr int KEY_OPEN_PARK_PREVIEW = 420;
constexpr int KEY_CHAN = 460;
constexpr int KEY_ADDRESS = 473;
constexpr int KEY_TRACK = 536;
constexpr int KEY_HOME = 608;
constexpr int KEY_DIMMER_A = 683;
constexpr int KEY_DIMMER_B = 684;

using Page = std::array<ItemC, ITEMS_PER_PAGE>;
// Every item has its defaults, an empty label and no key. Menus without content still get this one
// page, so reading their first page is valid.
constexpr Page EMPTY_PAGE = {};

std::array<MenuC, MENU_COUNT> MakeMenus()
{
    std::array<MenuC, MENU_COUNT> menus;
    // An item's place in the page decides its hardware key through SOFT_KEY_CODES: KEY_FULL at
    // position 3 is on code 5, not 4.
    menus[PARK].pages = {Page{{{1, KEY_ADDRESS}, {2, KEY_CHAN}, {3, KEY_LAST}, {4, KEY_FULL}, {5, KEY_OUT}, {6, KEY_NEXT}}}};
    menus[LIVE].pages = {
        Page{{{7, KEY_HOME}, {8, KEY_GROUP}, {9, KEY_SNEAK}, {4, KEY_FULL}, {5, KEY_OUT}, {10, KEY_REMDIM}}},
        Page{{{11, KEY_RECORD}, {12, KEY_UPDATE}, {13, KEY_TIME}, {14, KEY_TRACK}, {15, KEY_TRACE}, {16, KEY_MACRO}}}};
    menus[PLAYBACK].pages = {Page{
        {{17, KEY_SUB}, {18, KEY_LOAD_CUE}, {19, KEY_STOP_BACK}, {16, KEY_MACRO}, {20, KEY_GOTO_CUE}, {21, KEY_GO}}}};
    menus[EMPTY3].pages = {EMPTY_PAGE};
    menus[PATCH].pages = {Page{
        {{1, KEY_ADDRESS}, {22, KEY_DIMMER_A}, {23, KEY_DIMMER_B}, {0, KEY_NONE}, {24, KEY_LAMP_CONTROL}, {0, KEY_NONE}}}};
    menus[EMPTY5].pages = {EMPTY_PAGE};
    // The items must stay in the order of menus 0 to 5, because ModeName takes a menu's name from
    // the same position: PLAYBACK is 2 and gets text 27. Positions 3 and 5 have text index 0, so
    // EMPTY3 and EMPTY5 have an empty name.
    menus[MODE].pages = {Page{{{25, KEY_OPEN_PARK_PREVIEW},
                               {26, KEY_LIVE},
                               {27, KEY_LIVE},
                               {0, KEY_OPEN_FP_PREVIEW},
                               {28, KEY_OPEN_DMX_PATCH},
                               {0, KEY_NONE}}}};
    return menus;
}

} // namespace

const std::array<MenuC, MENU_COUNT>& Menus()
{
    // Built on the first call; the returned reference stays valid until the program ends.
    static const std::array<MenuC, MENU_COUNT> menus = MakeMenus();
    return menus;
}

std::string Label(const ItemC& item)
{
    return item.textIndex == 0 ? std::string() : GetText(TEXT_CATEGORY, item.textIndex).toStdString();
}

std::string ModeName(int menu)
{
    // MODE (6) and NONE (-1) have no position in the mode page and get an empty name.
    if (menu < 0 || menu >= ITEMS_PER_PAGE)
        return {};
    return Label(Menus()[MODE].pages[0][static_cast<std::size_t>(menu)]);
}

std::array<int, KEY_COUNT> InitialKeyMap()
{
    std::array<int, KEY_COUNT> map;
    // The array starts with indeterminate values, and 0 is a real key, the digit, so unmapped
    // codes need an explicit -1.
    map.fill(KEY_NONE);
    // Digits are their own key ids: code 9 gives 7 and code 22 gives 0. The mode key and the six
    // soft-key codes are left out and stay unmapped. The size 17 must match the list; a larger one
    // would add {0, 0} pairs and map code 0 to digit 0.
    const std::array<std::pair<int, int>, 17> fixed = {{{4, KEY_AT},
                                                        {8, KEY_THRU},
                                                        {9, 7},
                                                        {10, 8},
                                                        {11, 9},
                                                        {12, KEY_MINUS},
                                                        {13, 4},
                                                        {14, 5},
                                                        {15, 6},
                                                        {16, KEY_PLUS},
                                                        {17, 1},
                                                        {18, 2},
                                                        {19, 3},
                                                        {20, KEY_ENTER},
                                                        {21, KEY_CLEAR},
                                                        {22, 0},
                                                        {23, KEY_DOT}}};
    for (const auto& [code, key] : fixed)
        map[static_cast<std::size_t>(code)] = key;
    return map;
}

std::vector<int> ModeKeys(int menu, int controllerType)
{
    // No keys are needed when the user already has the right controller: PATCH with type 19 gives
    // an empty list, with type 6 preview, patch and enter. LIVE, PLAYBACK and EMPTY3 share the
    // live controller, so a change among them queues no mode keys.
    switch (menu) {
    case PARK:
        return controllerType == CONTROLLER_PARK ? std::vector<int>{} : std::vector<int>{KEY_PREVIEW, KEY_PARK, KEY_ENTER};
    case LIVE:
    case PLAYBACK:
    case EMPTY3:
        return controllerType == CONTROLLER_LIVE ? std::vector<int>{} : std::vector<int>{KEY_LIVE, KEY_ENTER};
    case PATCH:
        return controllerType == CONTROLLER_PATCH ? std::vector<int>{}
                                                  : std::vector<int>{KEY_PREVIEW, KEY_PATCH, KEY_ENTER};
    default:
        return {};
    }
}

} // namespace HaskMenus
