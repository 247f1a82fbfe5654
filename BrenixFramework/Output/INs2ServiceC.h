#pragma once
// A service of the older network line's node (the node-status service, the
// output-level service): started on a node, then attached to it. Released
// through its deleting destructor.

class INs2NodeC;

class INs2ServiceC {
public:
    virtual ~INs2ServiceC() = default;
    // flags: always 0 here. name: the console's name. True when started.
    virtual bool Start(int flags, const char* name, INs2NodeC* node) = 0;
    virtual void Stop() = 0;
};
