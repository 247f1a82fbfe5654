#pragma once
// The show-control status texts of the text catalogue (category 27), in the
// current language. Lookups take no lock (the catalogue's rule).

#include <string>

enum ShowControlTextIndex : int {
    SHOW_CONTROL_TEXT_MANUAL = 20,
    SHOW_CONTROL_TEXT_PAUSE = 21,
    SHOW_CONTROL_TEXT_CLOCK_DISABLED = 22,
    SHOW_CONTROL_TEXT_WAITING_FOR_INPUT = 23,
    SHOW_CONTROL_TEXT_LEARNING = 24,
    SHOW_CONTROL_TEXT_ENABLED = 25,
    SHOW_CONTROL_TEXT_DISABLED = 26,
};

// The text as UTF-8.
std::string ShowControlStatusText(ShowControlTextIndex index);
