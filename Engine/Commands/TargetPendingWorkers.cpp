// Workers of the target step whose subjects are not built yet: deleting,
// copying and moving, and the effect commands. Each answers 0 and changes
// nothing.

#include "Engine/Commands/TargetExecutorC.h"

std::int32_t TargetExecutorC::RecordFromSource(ParsedCommandC&, ChannelLevelListC*) { return 0; }
std::int32_t TargetExecutorC::CopyOrMoveTargets(ParsedCommandC&) { return 0; }
std::int32_t TargetExecutorC::DeleteTargets(std::int32_t, const TObjectId&, const SelectionListC&, bool,
                                            CommandActionC&)
{
    return 0;
}
std::int32_t TargetExecutorC::EditEffect(double, ParsedCommandC&) { return 0; }
std::int32_t TargetExecutorC::RecordEffect(double, double) { return 0; }
std::int32_t TargetExecutorC::CopyRunningEffect(double, const TObjectId&) { return 0; }
