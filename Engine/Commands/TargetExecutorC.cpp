#include "Engine/Commands/TargetExecutorC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Cues/CueBeforeValuesC.h"

TargetExecutorC::TargetExecutorC(ContextC& context)
    : m_context(&context)
    , m_runtime(dynamic_cast<RuntimeDataC*>(context.GetRuntimeData()))
{
}

TargetExecutorC::~TargetExecutorC() = default;
