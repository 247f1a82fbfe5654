/*
 * Builds an executor set from one action stub and three separate target stubs, each a new object
 * held by its own pointer; the context is not used.
 */
#pragma once
// Makes the stub executors (every step answers 0).

#include "Engine/Context/IExecutorFactoryC.h"
#include "Engine/Context/StubActionExecutorC.h"
#include "Engine/Context/StubTargetExecutorC.h"

class StubExecutorFactoryC : public IExecutorFactoryC {
public:
    ExecutorSetC MakeExecutors(ContextC&) override
    {
        return {std::make_unique<StubActionExecutorC>(), std::make_unique<StubTargetExecutorC>(),
                std::make_unique<StubTargetExecutorC>(), std::make_unique<StubTargetExecutorC>()};
    }
};
