#pragma once
// The console command of a show-control action: the command items of its
// kind (keywords of the current language, console keys, whole numbers). A
// bump down and up (kind 14) yields two commands: build, hand on, build
// again while the builder says it made one.

#include <cstdint>

class CommandItemListC;
struct ShowControlAction;

// Clears the items and fills them with the action's command; true when the
// action has one. Afterwards the action's kind is 0 (no further command),
// or 13 after a kind 14 (the bump up follows).
bool BuildShowControlCommand(ShowControlAction& action, CommandItemListC& items);

// A number cut to a whole number (towards zero), held within the int range
// (0 for a value that is no number).
std::int32_t ShowControlWholeNumber(double value);
