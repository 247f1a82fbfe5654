#pragma once
// The node of the older network line (its NS2 node): the console's presence
// on that line, carrying the services attached to it. Released through its
// deleting destructor.

class INs2ServiceC;

class INs2NodeC {
public:
    virtual ~INs2NodeC() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool Attach(INs2ServiceC* service) = 0;
    virtual void Detach(INs2ServiceC* service) = 0;
    // The node's periodic work; called after every fade tick.
    virtual void Poll() = 0;
};
