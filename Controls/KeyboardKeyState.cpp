/*
 * Keeps a key's action within the known range, with one check shared by the label lookup and the
 * setter.
 */
#include "Controls/KeyboardKeyState.h"

#include "Common/AssertHandler.h"

namespace {

// The position is the action number, so reordering entries would relabel keys.
constexpr const char* ACTION_NAMES[KEY_ACTION_COUNT] = {"",      "Backspace", "Tab",   "Caps", "Enter",
                                                        "Shift", "",          "AltGr", "Esc"};

bool ValidAction(int action)
{
    return VEK_ASSERT_TEXT(action >= 0 && action < KEY_ACTION_COUNT, "action>=0 && action<KEY_ACTION_COUNT");
}

} // namespace

const char* GetKeyActionName(int action) { return ValidAction(action) ? ACTION_NAMES[action] : nullptr; }

void KeyboardKeyState::SetAction(int action) { m_Action = ValidAction(action) ? action : ACTION_NONE; }
