// Channel ownership and timing routines of the target executor.

#include "Engine/Commands/TargetExecutorC.h"

std::int32_t TargetExecutorC::ApplyCueTiming(ChannelLevelListC&, const TObjectId&, std::int32_t) { return 0; }
void TargetExecutorC::FilterComputedLevels(ChannelLevelListC&, std::int32_t, const TextEventRecordC*, std::int32_t) {}
std::int32_t TargetExecutorC::AddAllFadeLevels(ChannelLevelListC&, const TimingSlotC&) { return 0; }
double TargetExecutorC::LevelSource(const ParamLevelC&) { return 0.0; }
void TargetExecutorC::ReleaseListOnOtherPlaybacks(double, std::int32_t, ChannelLevelListC&, const TimingSlotC&) {}
std::int32_t TargetExecutorC::ProcessCueReferences(FaderStateC*, TargetC*, CueListC*) { return 0; }
std::int32_t TargetExecutorC::TakeOverChannels(const ChannelLevelListC&, std::int32_t, bool) { return 0; }
std::int32_t TargetExecutorC::ReleaseManualLevels(const ChannelLevelListC&, bool) { return 0; }
std::int32_t TargetExecutorC::TakeChannelsFromOtherPlaybacks(const ChannelLevelListC&, std::int32_t) { return 0; }
std::int32_t TargetExecutorC::ReleaseUnheldManualChannels(const PartTimingC*, bool) { return 0; }
void TargetExecutorC::ReleaseUserChannels(std::int32_t) {}
bool TargetExecutorC::IsHeldByUser(const ParamLevelC&, bool) { return false; }
std::int32_t TargetExecutorC::RemoveChannelsFromPlayback(ChannelLevelListC& ended, std::int32_t playback)
{
    return RemoveChannelsFromPlayback(&ended, playback);
}
std::int32_t TargetExecutorC::RemoveChannelsFromPlayback(ChannelLevelListC*, std::int32_t) { return 0; }
