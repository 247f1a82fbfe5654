// Workers of the target step whose subjects are not built yet: updating the
// live sources and the Live follow-ups of a cue store. Each answers 0 and
// changes nothing.

#include "Engine/Commands/TargetExecutorC.h"

std::int32_t TargetExecutorC::UpdateLiveSources(ParsedCommandC&, ChannelLevelListC*) { return 0; }
std::int32_t TargetExecutorC::FoldManualIntoCue(const TObjectId&, ChannelLevelListC&, bool, bool, double) { return 0; }
std::int32_t TargetExecutorC::AutoPlaybackAfterRecord(const TObjectId&, ChannelLevelListC&, bool, bool) { return 0; }
std::int32_t TargetExecutorC::UpdateCueInto(const TObjectId&, ChannelLevelListC&, bool, bool, std::int32_t, double)
{
    return 0;
}
