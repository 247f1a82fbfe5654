/*
 * Constructs the executor around a borrowed context and an optional runtime.
 */
#include "Engine/Commands/TargetExecutorC.h"

#include "Engine/Context/ContextC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Cues/CueBeforeValuesC.h"

TargetExecutorC::TargetExecutorC(ContextC& context, RuntimeDataC* runtime)
    : m_context(&context)
    , m_runtime(runtime)
{
}

// Defaulted here because the header only forward-declares types its unique_ptr members delete.
TargetExecutorC::~TargetExecutorC() = default;
