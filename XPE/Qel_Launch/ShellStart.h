#pragma once
// The shell program's entry and what it does before its window exists: the
// command line, the single-instance rule, the palette and font, the shell's
// translation and keyboard layout, and "-terminate". GUI thread.

#include <QFont>
#include <QPalette>

#include <cstdint>
#include <string>

class IShellSettingsPageC;
class QCoreApplication;
class QTranslator;

namespace Platform {
class IInstanceGuardC;
}

struct ShellArgumentsC {
    bool terminate = false;
    bool noTouch = false;
};

// Only the first argument counts, without regard to case: "-terminate" or
// "-notouch"; anything else is ignored.
ShellArgumentsC ParseShellArguments(int argc, const char* const* argv);

// The application palette (set before any window exists).
QPalette BuildShellPalette();
// The application font: the screens' "Arial" (Liberation Sans), 12 points.
QFont ShellFont();

inline constexpr uint32_t DEFAULT_LANGUAGE = 1033;

// Reads "VEK\Language" (default 1033, written back); for any language but 0
// and 1033 loads "<id>.shell" from programDirectory (empty: the executable's
// folder) into the translator and installs it, or logs "Could not load
// translation file [%s]". True when a translation is installed.
bool LoadShellTranslation(QCoreApplication& application, QTranslator& translator,
                          const std::string& programDirectory = {});

// Reads "VEK\Keyboard" (default 1033, written back) and activates that
// layout; a failure is logged ("Error: Could not LoadKeyboardLayout(%s),
// error %u", the id as eight hex digits of its low 16 bits) and, for a
// layout other than 1033, 1033 is activated instead.
void LoadShellKeyboard(IShellSettingsPageC& settings);

// Terminate mode: asks the running shell to close (ended by force after
// 5000 ms). 0 when one was closed or ended, 1 otherwise.
int CloseRunningShell(Platform::IInstanceGuardC& guard);

// The whole program: main's body.
int QelLaunchMain(int argc, char** argv);
