#include "Engine/Commands/TargetExecutorC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"

TargetExecutorC::TargetExecutorC(ContextC& context)
    : m_context(&context)
    , m_runtime(dynamic_cast<RuntimeDataC*>(context.GetRuntimeData()))
{
}

TargetExecutorC::~TargetExecutorC() = default;

// Steps whose subjects are not built yet answer 0 and change nothing.
std::int32_t TargetExecutorC::BuildUpdateGroups(CommandActionC&) { return 0; }
