// Workers of the target step whose subjects are not built yet: updating the
// live sources, deleting, copying and moving, effect commands and the Live
// follow-ups of a cue store. Each answers 0 and changes nothing.

#include "Engine/Commands/TargetExecutorC.h"

std::int32_t TargetExecutorC::UpdateLiveSources(ParsedCommandC&, ChannelLevelListC*) { return 0; }
std::int32_t TargetExecutorC::RecordFromSource(ParsedCommandC&, ChannelLevelListC*) { return 0; }
std::int32_t TargetExecutorC::CopyOrMoveTargets(ParsedCommandC&) { return 0; }
std::int32_t TargetExecutorC::DeleteTargets(std::int32_t, const TObjectId&, const SelectionListC&, bool,
                                            CommandActionC&)
{
    return 0;
}
std::int32_t TargetExecutorC::EditEffect(double, ParsedCommandC&) { return 0; }
std::int32_t TargetExecutorC::RecordEffect(double, double) { return 0; }
std::int32_t TargetExecutorC::FoldManualIntoCue(const TObjectId&, ChannelLevelListC&, bool, bool, double) { return 0; }
std::int32_t TargetExecutorC::AutoPlaybackAfterRecord(const TObjectId&, ChannelLevelListC&, bool, bool) { return 0; }
std::int32_t TargetExecutorC::UpdateCueInto(const TObjectId&, ChannelLevelListC&, bool, bool, std::int32_t, double)
{
    return 0;
}
