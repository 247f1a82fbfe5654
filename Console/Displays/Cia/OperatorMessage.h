#pragma once
// A text for the console user on the message line, from a page or chooser
// that has no command to queue for it. GUI thread.

#include <QString>

class ContextWrapperC;

// Shows the text on the message line of the wrapper's user (null wrapper:
// the application's); nothing when there is no wrapper or message line.
void ShowOperatorMessage(ContextWrapperC* wrapper, const QString& text);

// The text that tells the operator a chooser's name cannot be typed into a
// command ("Spot CMY" of "Generic" has an empty or overlong word); the
// names are shown as given.
QString UntypeableNameMessage(const QString& what, const QString& name);
