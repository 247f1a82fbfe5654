#pragma once
// The keys the warning and credits dialogs share: Return accepts, and so
// does F6 while Scroll Lock is on (the console's keys then come from the PC
// keyboard).

#include <functional>

class QKeyEvent;

namespace DialogKeys {
// Scroll Lock as the console input processor reports it (false without one).
bool ProcessorScrollLock();
// True when the key accepts the dialog.
bool Accepts(const QKeyEvent& event, const std::function<bool()>& scrollLockOn);
} // namespace DialogKeys
