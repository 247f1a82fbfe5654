#pragma once
// What the learn network dialog calls once per run, just before the learn
// program starts (the network tab saves itself, so the address server's
// program reads the settings on the screen). GUI thread.

class LearnNetworkHook {
public:
    virtual ~LearnNetworkHook() = default;
    virtual void PrepareLearn() = 0;
};
