#pragma once

// A command-line display as the tab control tells it whether its control
// is the active one: while inactive it paints in its dimmed colours. The
// command-line display implements it. GUI thread.
class ICommandLineLookC {
public:
    virtual ~ICommandLineLookC() = default;
    virtual void SetInactive(bool inactive) = 0;
};
