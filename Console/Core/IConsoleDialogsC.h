#pragma once
// The dialogs the input processor opens (the workspace's dialogs implement
// it): each runs modally and returns when it closes. GUI thread. Default:
// no dialog, nothing happens.

class IConsoleDialogsC {
public:
    virtual ~IConsoleDialogsC() = default;
    // The credits dialog, placed over the main window above the CIA.
    virtual void RunCredits() {}
};
