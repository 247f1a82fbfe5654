// The key-help stage. Help held, the first key pressed is looked up in the
// key help (KeyHelpManager) and shown on the CIA's key help page instead of
// acting; its release is swallowed. Only keys with the extra flag are
// explained: the surface and the PC keyboard set it, keys a macro replays
// carry it clear. The state lives in Help's key-state entry: down (held),
// used (the first key has been answered, or Help is not held) and
// accumulator (the key whose release is swallowed; -2 none). GUI thread,
// inside the drain.

#include "Console/Input/ConsoleInputProcessorC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/ICIAManagerC.h"
#include "Console/Input/IMessageLineC.h"
#include "Text/KeyHelpEntryC.h"
#include "Text/KeyHelpManager.h"

namespace {

constexpr int KH_SOFTKEY_FIRST = 122;
constexpr int KH_SOFTKEY_LAST = 129;
constexpr int KH_NONE = -2;
constexpr int KH_MSG_CATEGORY = 31;
constexpr int KH_MSG_HOLD_HELP = 4;
constexpr int KH_MSG_NO_HELP = 5;

} // namespace

int ConsoleInputProcessorC::HandleHelpKey(ItemsC&, CommandItemC&, int) { return HANDLED; }

void ConsoleInputProcessorC::ExplainKey(int key)
{
    KeyHelpManager* manager = KeyHelpManager::Instance();
    const int previous = manager->m_CurrentKey;
    manager->m_CurrentKey = key;
    KeyHelpEntryC entry;
    if (manager->GetEntry(entry)) {
        m_cia.ShowPage(DT_KEY_HELP, true, 0, true, 0, "", nullptr);
        m_messageLine.Clear(m_lastUser);
    } else {
        manager->m_CurrentKey = previous;
        m_messageLine.Show(m_lastUser, KH_MSG_CATEGORY, KH_MSG_NO_HELP);
    }
    KeyStateC& help = State(HELP_KEY);
    help.accumulator = key;
    help.used = true;
    manager->m_ScrollOffset = 0;
}

bool ConsoleInputProcessorC::HandleKeyHelp(ItemsC& items, int edge)
{
    KeyStateC& help = State(HELP_KEY);
    for (const CommandItemC& item : items) {
        if (item.GetKind() != CommandItemC::KIND_KEY || item.GetNumber() < 0 || item.GetNumber() >= KEY_COUNT) {
            continue;
        }
        int key = item.GetNumber();
        if (key == HELP_KEY) {
            if (edge == EDGE_DOWN || edge == EDGE_DOUBLE_TAP) {
                if (help.down && help.used) {
                    return true;
                }
                help.used = false;
                help.down = true;
                m_messageLine.Show(m_lastUser, KH_MSG_CATEGORY, KH_MSG_HOLD_HELP);
                return true;
            }
            m_messageLine.Clear(m_lastUser);
            help.down = false;
            if (help.used) {
                return true;
            }
            // Pressed and released alone: Help explains itself (not when a
            // macro replays it).
            if (item.GetExtra()) {
                ExplainKey(HELP_KEY);
            } else {
                help.used = true;
            }
            return true;
        }
        if (key >= KH_SOFTKEY_FIRST && key <= KH_SOFTKEY_LAST) {
            // Softkey_7 and Softkey_8 stand for no key.
            key = key < KH_SOFTKEY_FIRST + 6 ? KeyOfSoftkeySlot(key - KH_SOFTKEY_FIRST) : -1;
        }
        if (!help.used) {
            if (item.GetExtra()) {
                ExplainKey(key);
                return true;
            }
            continue;
        }
        const bool swallow = key == help.accumulator && edge == EDGE_UP;
        help.accumulator = KH_NONE;
        if (swallow) {
            return true;
        }
    }
    return false;
}
