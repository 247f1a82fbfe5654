#pragma once
// Makes the command executors of a context: the action executor, and the
// stub target executors until those are built.

#include <memory>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Context/IExecutorFactoryC.h"
#include "Engine/Context/StubTargetExecutorC.h"

class CommandExecutorFactoryC : public IExecutorFactoryC {
public:
    std::unique_ptr<IActionExecutorC> MakeActionExecutor(ContextC& context) override
    {
        return std::make_unique<ActionExecutorC>(context);
    }
    std::unique_ptr<ITargetExecutorC> MakeTargetExecutor(ContextC&) override
    {
        return std::make_unique<StubTargetExecutorC>();
    }
};
