#pragma once
// The message line of a console user as the input processor uses it (the
// message-line store implements it). GUI thread. Default: nothing shown.

#include <string>

class IMessageLineC {
public:
    virtual ~IMessageLineC() = default;
    // Shows the text (catalogue category and index) on the user's line.
    virtual void Show(int user, int category, int index) {}
    virtual void Clear(int user) {}
    // A composed text ("Learning Macro 12"); an empty text clears the line.
    virtual void ShowText(int user, const std::string& text) {}
    // The line blinks (or is steady).
    virtual void Blink(int user, bool on) {}
};
