/*
 * Decides which key accepts a dialog: Key_Return at once, Key_F6 only if the caller's callback is
 * set and returns true; the keypad's Key_Enter does not count.
 */
#include "Console/Displays/Dialogs/DialogKeys.h"

#include "Console/Input/ConsoleInputProcessorC.h"

#include <QKeyEvent>

namespace DialogKeys {
bool ProcessorScrollLock()
{
    const ConsoleInputProcessorC* processor = ConsoleInputProcessorC::Existing();
    return processor != nullptr && processor->IsScrollLockOn();
}

bool Accepts(const QKeyEvent& event, const std::function<bool()>& scrollLockOn)
{
    if (event.key() == Qt::Key_Return)
        return true;
    return event.key() == Qt::Key_F6 && scrollLockOn && scrollLockOn();
}
} // namespace DialogKeys
