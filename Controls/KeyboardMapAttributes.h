#pragma once
// The attribute names of the on-screen keyboard map files (".keys"): a key's
// "Scale", a key state's "Name" and "Action".

constexpr const char* KEYBOARD_ATTRIBUTE_SCALE = "Scale";
constexpr const char* KEYBOARD_ATTRIBUTE_NAME = "Name";
constexpr const char* KEYBOARD_ATTRIBUTE_ACTION = "Action";
