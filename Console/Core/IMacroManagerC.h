#pragma once
// The macro player as the input processor uses it (the macro manager
// implements it). GUI thread. Default: no macro runs.

class IMacroManagerC {
public:
    virtual ~IMacroManagerC() = default;
    // Stops the macro running for the user (-1: the console's own user).
    virtual void StopMacro(int user) {}
};
