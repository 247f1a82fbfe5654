#pragma once
// Makes the stub executors (every step answers 0).

#include "Engine/Context/IExecutorFactoryC.h"
#include "Engine/Context/StubActionExecutorC.h"
#include "Engine/Context/StubTargetExecutorC.h"

class StubExecutorFactoryC : public IExecutorFactoryC {
public:
    std::unique_ptr<IActionExecutorC> MakeActionExecutor(ContextC&) override
    {
        return std::make_unique<StubActionExecutorC>();
    }
    std::unique_ptr<ITargetExecutorC> MakeTargetExecutor(ContextC&) override
    {
        return std::make_unique<StubTargetExecutorC>();
    }
};
