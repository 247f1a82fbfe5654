#pragma once
// Makes the command executors of a context: the action executor and the
// three target executors, over the live playback state its owner hands in
// (the one the contexts' user list runs on; null: none, the executors then
// leave the live state alone).

#include <memory>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/IExecutorFactoryC.h"

class RuntimeDataC;

class CommandExecutorFactoryC : public IExecutorFactoryC {
public:
    explicit CommandExecutorFactoryC(RuntimeDataC* runtime) : m_runtime(runtime) {}

    std::unique_ptr<IActionExecutorC> MakeActionExecutor(ContextC& context) override
    {
        return std::make_unique<ActionExecutorC>(context, m_runtime);
    }
    std::unique_ptr<ITargetExecutorC> MakeTargetExecutor(ContextC& context) override
    {
        return std::make_unique<TargetExecutorC>(context, m_runtime);
    }
    RuntimeDataC* Runtime() const { return m_runtime; }

private:
    RuntimeDataC* m_runtime;
};
