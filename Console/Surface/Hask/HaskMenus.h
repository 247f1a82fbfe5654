#pragma once
// The remote's soft-key menus, its initial key map and the console keys and
// controller types it uses.
//
// A menu has up to two pages of six soft-key items (label: a text of the
// "Haskpad" category; key: a console key id, -1 for none). Soft key
// position k (0 to 5, top row first) is hardware key code 1, 2, 3, 5, 6, 7.

#include <array>
#include <string>
#include <vector>

namespace HaskMenus {

constexpr int TEXT_CATEGORY = 25;
constexpr int KEY_COUNT = 24;
constexpr int ITEMS_PER_PAGE = 6;
constexpr int MENU_COUNT = 7;

enum Menu : int { PARK = 0, LIVE = 1, PLAYBACK = 2, EMPTY3 = 3, PATCH = 4, EMPTY5 = 5, MODE = 6, NONE = -1 };

// Hardware key codes.
enum HardwareKey : int { MODE_KEY = 0 };
constexpr std::array<int, ITEMS_PER_PAGE> SOFT_KEY_CODES = {1, 2, 3, 5, 6, 7};

// Console key ids.
enum ConsoleKey : int {
    KEY_NONE = -1,
    KEY_AT = 10,
    KEY_OUT = 24,
    KEY_LEVEL = 31,
    KEY_CLEAR = 36,
    KEY_ENTER = 38,
    KEY_DOT = 39,
    KEY_LIVE = 44,
    KEY_PREVIEW = 45,
    KEY_PARK = 20,
    KEY_SLASH = 57,
    KEY_NEXT = 76,
    KEY_LAST = 77,
    KEY_LAMP_CONTROL = 234,
    KEY_PATCH = 433,
    KEY_RESET_COMMAND = 552,
};

// Controller types (the context kinds) the menus ask for.
enum ControllerType : int { CONTROLLER_LIVE = 6, CONTROLLER_PARK = 14, CONTROLLER_PATCH = 19 };

struct ItemC {
    int textIndex = 0;  // 0: empty label
    int key = KEY_NONE;
};

struct MenuC {
    std::vector<std::array<ItemC, ITEMS_PER_PAGE>> pages;
};

const std::array<MenuC, MENU_COUNT>& Menus();
// The label of an item (empty for text index 0).
std::string Label(const ItemC& item);
// The mode name of menus 0 to 5: the label at that position of the mode menu.
std::string ModeName(int menu);
// The key map before any soft-key page is drawn (-1 for unmapped codes).
std::array<int, KEY_COUNT> InitialKeyMap();
// The keys queued after _RESET_COMMAND when the user's controller type
// differs from the menu's; empty for a menu without a type.
std::vector<int> ModeKeys(int menu, int controllerType);

} // namespace HaskMenus
