#pragma once
// Makes the executors a command context owns. The command executors supply
// the real ones; StubExecutorFactoryC makes executors that answer 0.

#include <memory>

#include "Engine/Context/IActionExecutorC.h"
#include "Engine/Context/ITargetExecutorC.h"

class ContextC;

class IExecutorFactoryC {
public:
    virtual ~IExecutorFactoryC() = default;
    virtual std::unique_ptr<IActionExecutorC> MakeActionExecutor(ContextC& context) = 0;
    virtual std::unique_ptr<ITargetExecutorC> MakeTargetExecutor(ContextC& context) = 0;
};
