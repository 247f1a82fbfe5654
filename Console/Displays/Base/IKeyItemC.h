#pragma once
// A CIA page item that takes keys the workspace routes to it while it is
// shown: the effect page's pattern editor (arrows) and the patch page's
// fixture-type chooser (arrows, digits, Backspace, "-", Return and Enter).
// GUI thread.

class IKeyItemC {
public:
    virtual ~IKeyItemC() = default;
    // The item takes keys now (the chooser: while its own flag is set).
    virtual bool IsKeyItemActive() const { return true; }
    // A Qt key (a character key for typed text); true when it was used.
    virtual bool HandleItemKey(int qtKey) = 0;
};
