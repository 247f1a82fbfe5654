#pragma once
// Makes the executors a command context owns, all four at once, so that the
// maker can hand each executor the siblings it works with (the command
// executors' target executors release levels through their action executor)
// without the context's seams being cast back. The command executors supply
// the real ones; StubExecutorFactoryC makes executors that answer 0.

#include <memory>

#include "Engine/Context/IActionExecutorC.h"
#include "Engine/Context/ITargetExecutorC.h"

class ContextC;

// The executors of one context: the action executor, and the target
// executors for targets, for the cue step and for playback events.
struct ExecutorSetC {
    std::unique_ptr<IActionExecutorC> action;
    std::unique_ptr<ITargetExecutorC> target;
    std::unique_ptr<ITargetExecutorC> cue;
    std::unique_ptr<ITargetExecutorC> event;
};

class IExecutorFactoryC {
public:
    virtual ~IExecutorFactoryC() = default;
    virtual ExecutorSetC MakeExecutors(ContextC& context) = 0;
};
