#pragma once
// How the shell's pages put a question to the operator: a Dialog with the
// title, the text and a button set (Dialog.h), run modally over the parent;
// the answer is the dialog's result. Owners hold an AskT so that tests can
// answer without a modal loop. GUI thread.

#include <QString>

#include <functional>

class QWidget;

using AskT = std::function<int(QWidget* parent, const QString& title, const QString& text, int buttonSet,
                               bool focusNo)>;

// The Dialog itself.
int AskWithDialog(QWidget* parent, const QString& title, const QString& text, int buttonSet, bool focusNo);
