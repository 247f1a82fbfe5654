/*
 * Decides from a stored setting and the session's environment variables whether the shell may
 * change the display's keyboard. When it may not, the platform's two keyboard services are
 * replaced by desktop ones.
 */
#include "XPE/Qel_Launch/ConsoleSession.h"

#include "Common/VekAppHelper.h"
#include "Platform/Desktop/ShellPlatform.h"

#include <cstdlib>
#include <memory>

namespace {

bool VariableSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

bool DesktopSessionRunning() { return VariableSet("XDG_CURRENT_DESKTOP") || VariableSet("DESKTOP_SESSION"); }

bool ShellOwnsDisplay(uint32_t setting, bool desktopRunning)
{
    switch (static_cast<ConsoleSessionE>(setting)) {
    case ConsoleSessionE::DESKTOP:
        return false;
    case ConsoleSessionE::CONSOLE:
        return true;
    // AUTO and numbers outside the enum, such as 7, both end at the desktop test below.
    case ConsoleSessionE::AUTO:
        break;
    }
    return !desktopRunning;
}

bool ClaimDisplayKeyboard(Platform::ShellPlatformC& platform, bool terminate)
{
    // When terminating, the setting is neither read nor logged; control goes straight to the
    // replacement.
    if (!terminate) {
        const char* names[] = {CONSOLE_SESSION_SETTING};
        SettingValue records[] = {{REG_DWORD, static_cast<uint32_t>(ConsoleSessionE::AUTO)}};
        ReadSettingList(names, records, 1, nullptr, true);
        if (ShellOwnsDisplay(records[0].Dword(), DesktopSessionRunning()))
            return true;
        ReportError("The display belongs to a desktop session: its keyboard layout and task keys stay as they are "
                    "(Shell\\ConsoleSession=1 makes it the console's own)");
    }
    // The assignments let go of the services held before, so take references to them only after
    // this call.
    platform.keyboardLayout = std::make_unique<Platform::DesktopKeyboardLayoutC>();
    platform.taskKeys =
        std::make_unique<Platform::DesktopTaskKeysC>([](const std::string& line) { ReportError("%s", line.c_str()); });
    return false;
}
