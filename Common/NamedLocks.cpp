/*
 * Keeps one tracked lock per NamedLock value, in a table built as a whole on first use. The
 * enumerator's number is the index into both the name list and the lock array, so the three must
 * stay in the same order.
 */
#include "Common/NamedLocks.h"

#include "Common/TrackedMutexC.h"

namespace {

// Row n names enumerator n: NamedLock::Sound is 22 and finds "Sound" here. A name added in the
// wrong place would shift the names of the locks after it.
constexpr const char* LOCK_NAMES[NAMED_LOCK_COUNT] = {
    "Blink Manager",
    "ConsoleInputProcessor Commands",
    "ConsoleKeyboardMap",
    "ContextWrapper",
    "TessaryWrapper",
    "EncoderManager",
    "ErrorMessage",
    "FontManager",
    "HumanInterfaceManager",
    "InputProcessorMessageManager",
    "LEDManager",
    "MacroManager",
    "MessageLogWrapper",
    "ParameterKeyManager",
    "HaskManager",
    "ShowAndNetworkInfo",
    "SliderManager",
    "SoftkeyManager",
    "SubwingManagerC",
    "SystemTime",
    "TimeInformation",
    "VekVersion",
    "Sound",
    "KeyHelpManager",
};

// Built on first use (at the latest by the first singleton holder's static
// initialiser, before the entry), destroyed after the entry returns; the
// rows are made in table order.
struct NamedLockTableC {
    // A new enumerator needs its own entry here as well as a name above.
    TrackedMutexC locks[NAMED_LOCK_COUNT] = {
        TrackedMutexC(LOCK_NAMES[0]),  TrackedMutexC(LOCK_NAMES[1]),  TrackedMutexC(LOCK_NAMES[2]),
        TrackedMutexC(LOCK_NAMES[3]),  TrackedMutexC(LOCK_NAMES[4]),  TrackedMutexC(LOCK_NAMES[5]),
        TrackedMutexC(LOCK_NAMES[6]),  TrackedMutexC(LOCK_NAMES[7]),  TrackedMutexC(LOCK_NAMES[8]),
        TrackedMutexC(LOCK_NAMES[9]),  TrackedMutexC(LOCK_NAMES[10]), TrackedMutexC(LOCK_NAMES[11]),
        TrackedMutexC(LOCK_NAMES[12]), TrackedMutexC(LOCK_NAMES[13]), TrackedMutexC(LOCK_NAMES[14]),
        TrackedMutexC(LOCK_NAMES[15]), TrackedMutexC(LOCK_NAMES[16]), TrackedMutexC(LOCK_NAMES[17]),
        TrackedMutexC(LOCK_NAMES[18]), TrackedMutexC(LOCK_NAMES[19]), TrackedMutexC(LOCK_NAMES[20]),
        TrackedMutexC(LOCK_NAMES[21]), TrackedMutexC(LOCK_NAMES[22]), TrackedMutexC(LOCK_NAMES[23]),
    };
};

// A local static is built once even when threads race for it, and other static initialisers can
// call this in whatever order they run.
NamedLockTableC& Table()
{
    static NamedLockTableC table;
    return table;
}

} // namespace

TrackedMutexC& GetNamedLock(NamedLock which) { return Table().locks[static_cast<int>(which)]; }

// Reads only the constant names, so it doesn't build the lock table.
const char* NamedLockName(NamedLock which) { return LOCK_NAMES[static_cast<int>(which)]; }
