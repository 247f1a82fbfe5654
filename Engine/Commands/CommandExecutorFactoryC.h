#pragma once
// Makes the command executors of a context: the action executor and the
// three target executors, over the live playback state its owner hands in
// (the one the contexts' user list runs on; null: none, the executors then
// leave the live state alone). The target executors get the action
// executor they release levels and assign effects through, and the action
// executor the cue executor that knows which levels a user holds.
// Tests override MakeAction or MakeTarget to put a recording executor in.

#include <memory>

#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/IExecutorFactoryC.h"

class RuntimeDataC;

class CommandExecutorFactoryC : public IExecutorFactoryC {
public:
    explicit CommandExecutorFactoryC(RuntimeDataC* runtime) : m_runtime(runtime) {}

    ExecutorSetC MakeExecutors(ContextC& context) override
    {
        std::unique_ptr<ActionExecutorC> action = MakeAction(context);
        std::unique_ptr<TargetExecutorC> target = MakeTarget(context);
        std::unique_ptr<TargetExecutorC> cue = MakeTarget(context);
        std::unique_ptr<TargetExecutorC> event = MakeTarget(context);
        for (TargetExecutorC* each : {target.get(), cue.get(), event.get()})
            each->SetActionExecutor(action.get());
        action->SetCueExecutor(cue.get());
        return {std::move(action), std::move(target), std::move(cue), std::move(event)};
    }
    RuntimeDataC* Runtime() const { return m_runtime; }

protected:
    virtual std::unique_ptr<ActionExecutorC> MakeAction(ContextC& context)
    {
        return std::make_unique<ActionExecutorC>(context, m_runtime);
    }
    virtual std::unique_ptr<TargetExecutorC> MakeTarget(ContextC& context)
    {
        return std::make_unique<TargetExecutorC>(context, m_runtime);
    }

private:
    RuntimeDataC* m_runtime;
};
