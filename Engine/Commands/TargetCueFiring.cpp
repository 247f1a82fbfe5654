// Cue firing and the cue step of the target executor.

#include "Engine/Commands/TargetExecutorC.h"

#include "ShowDataObjects/Core/ChannelLevelListC.h"

struct TargetExecutorC::FiringScratchC {
    ChannelLevelListC levels;
};

void TargetExecutorC::FiringScratchDeleterC::operator()(FiringScratchC* scratch) const
{
    delete scratch;
}

TargetExecutorC::FiringScratchC& TargetExecutorC::Scratch()
{
    if (!m_firing)
        m_firing.reset(new FiringScratchC);
    return *m_firing;
}

PartTimingC* TargetExecutorC::UserTiming(std::int32_t) { return nullptr; }
std::int32_t TargetExecutorC::ExecuteCueTarget(TextEventRecordC&) { return 0; }
std::int32_t TargetExecutorC::FireCue(TObjectId, std::int32_t, std::int32_t, std::int32_t, bool, TextEventRecordC*)
{
    return 0;
}
std::int32_t TargetExecutorC::LoadCue(TObjectId, std::int32_t, TextEventRecordC*) { return 0; }
std::int32_t TargetExecutorC::GoToCue(TObjectId, std::int32_t, std::int32_t, TextEventRecordC*, bool) { return 0; }
std::int32_t TargetExecutorC::GoToCueOut(std::int32_t) { return 0; }
std::int32_t TargetExecutorC::ResolvePlayback(std::int32_t number, const TObjectId&) { return number; }
std::int32_t TargetExecutorC::ApplyLevelsToPlayback(ChannelLevelListC&, std::int32_t, std::int32_t,
                                                    const PartTimingC*, const TObjectId&)
{
    return 0;
}
std::int32_t TargetExecutorC::AssertSub(std::int32_t, bool) { return 0; }
std::int32_t TargetExecutorC::HoldSubBump(std::int32_t) { return 0; }
std::int32_t TargetExecutorC::BumpSubOff(std::int32_t) { return 0; }
std::int32_t TargetExecutorC::EndSubBump(std::int32_t) { return 0; }
