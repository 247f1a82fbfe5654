#pragma once
// The multi-console dialogs as the context wrapper opens them; the
// workspace implements it (null: a console without screens, whose operator
// answers through the wrapper's own calls). Each call runs on the GUI thread
// from the event loop, never inside a main pass: a modal loop started in the
// pass would hold the pass's timer, so no pass would run while it is open.

class IMultiConsoleDialogsC {
public:
    virtual ~IMultiConsoleDialogsC() = default;
    // Creates the connection dialog, keeps it, and runs it modally when the
    // console has no master.
    virtual void OpenConnectionDialog() = 0;
    // Runs the show-request confirmation modally; true when the operator
    // chose to synchronise.
    virtual bool ConfirmShowRequest() = 0;
    // Runs the Network Mode dialog modally.
    virtual void OpenNetworkMode() = 0;
};
