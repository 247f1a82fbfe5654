#pragma once
// The dialogs the input processor opens (the workspace's dialogs implement
// it): each runs modally and returns when it closes. GUI thread, from the
// event loop after the main pass (never inside it: the passes stop while a
// modal loop runs in one). Default:
// no dialog, nothing happens (a question is never answered: what it would
// start does not happen).

#include <string>

class IConsoleDialogsC {
public:
    virtual ~IConsoleDialogsC() = default;
    // The credits dialog, placed over the main window above the CIA.
    virtual void RunCredits() {}
    // The edit-label dialog with its prompt, shown under the CIA with the
    // focus on it; true when the operator accepted it, with the text
    // entered.
    virtual bool RunEditLabel(const std::string& prompt, std::string& entered)
    {
        (void)prompt;
        (void)entered;
        return false;
    }
};
