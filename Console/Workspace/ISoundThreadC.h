#pragma once
// The sound thread as the workspace manager starts and stops it (the sound
// thread class implements it). GUI thread.

class ISoundThreadC {
public:
    virtual ~ISoundThreadC() = default;
    // Starts the thread at the caller's priority.
    virtual void Start() = 0;
    // Asks the thread's event loop to end (exit code 0) and waits for it.
    virtual void Stop() = 0;
};
