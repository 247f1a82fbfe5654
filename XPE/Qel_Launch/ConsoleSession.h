#pragma once
// Whose X display the shell runs on. On the console the shell is the
// session: it sets the keyboard layout and blocks the task keys for the
// whole display (and puts the display's settings back when it ends). On a
// display that belongs to a desktop session it changes nothing display-wide.
// "Shell\ConsoleSession" (REG_DWORD, written back) decides: 0 a desktop's
// display, 1 the console's own, 2 (the default) the console's own unless a
// desktop session is running (its session variables are set). GUI thread.

#include <cstdint>

namespace Platform {
struct ShellPlatformC;
}

enum class ConsoleSessionE : uint32_t { DESKTOP = 0, CONSOLE = 1, AUTO = 2 };

inline constexpr const char* CONSOLE_SESSION_SETTING = "Shell\\ConsoleSession";

// True when a desktop session runs on this display (XDG_CURRENT_DESKTOP or
// DESKTOP_SESSION set and not empty).
bool DesktopSessionRunning();

// True when the shell may change the display's keyboard.
bool ShellOwnsDisplay(uint32_t setting, bool desktopRunning);

// Reads the setting; on a display the shell does not own, replaces the
// platform's keyboard layout and task keys by ones that leave the display
// as it is, and logs it. "-terminate" (terminate true) only asks the running
// shell to close: it never changes the display either. True when the shell
// owns the display.
bool ClaimDisplayKeyboard(Platform::ShellPlatformC& platform, bool terminate);
