// The service codes: digits typed while Clear is held never reach the
// command line; four of them in a row that make a code act at once. A
// digit typed before the code makes the number five digits long when the
// code's last digit arrives, so that code is not taken; pressing Clear again
// starts afresh (HandleClearKey resets the code). GUI thread, inside the
// drain.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/IConsoleDialogsC.h"
#include "Console/Input/IWorkspaceManagerC.h"

namespace {

constexpr int SC_CLEAR = 36;
constexpr int SC_FLIP_TOGGLE = 9317;
constexpr int SC_APPLY_TOGGLE = 8527;
constexpr int SC_CREDITS = 7529;
constexpr int SC_DIGITS_LIMIT = 10000;

} // namespace

bool ConsoleInputProcessorC::ServiceCodeStage(const CommandItemC& item)
{
    const int digit = item.GetNumber();
    KeyStateC& clear = State(SC_CLEAR);
    if (!clear.down || digit < 0 || digit > 9) {
        return false;
    }
    m_serviceCode = m_serviceCode * 10 + digit;
    switch (m_serviceCode) {
    case SC_FLIP_TOGGLE:
        m_workspace.SetGlobalToggle(!m_workspace.GetGlobalToggle(), false);
        m_serviceCode = 0;
        break;
    case SC_APPLY_TOGGLE:
        m_workspace.SetGlobalToggle(m_workspace.GetGlobalToggle(), true);
        m_serviceCode = 0;
        break;
    case SC_CREDITS:
        AfterPass([this] {
            m_workspace.SetModalMode(true, true, 0);
            m_dialogs.RunCredits();
            m_workspace.SetModalMode(false, false, 0);
        });
        clear.down = false;
        m_serviceCode = 0;
        break;
    default:
        if (m_serviceCode > SC_DIGITS_LIMIT) {
            m_serviceCode %= SC_DIGITS_LIMIT;
        }
        break;
    }
    return true;
}
