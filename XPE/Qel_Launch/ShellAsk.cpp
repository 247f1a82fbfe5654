/*
 * Keeps the dialog on the stack, so it is gone once its result is returned.
 */
#include "XPE/Qel_Launch/ShellAsk.h"

#include "XPE/Qel_Launch/Dialog.h"

int AskWithDialog(QWidget* parent, const QString& title, const QString& text, int buttonSet, bool focusNo)
{
    Dialog dialog(title, text, buttonSet, parent, focusNo);
    return dialog.exec();
}
