#pragma once
// Makes the command executors of a context: the action executor and the
// three target executors.

#include <memory>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/IExecutorFactoryC.h"

class CommandExecutorFactoryC : public IExecutorFactoryC {
public:
    std::unique_ptr<IActionExecutorC> MakeActionExecutor(ContextC& context) override
    {
        return std::make_unique<ActionExecutorC>(context);
    }
    std::unique_ptr<ITargetExecutorC> MakeTargetExecutor(ContextC& context) override
    {
        return std::make_unique<TargetExecutorC>(context);
    }
};
