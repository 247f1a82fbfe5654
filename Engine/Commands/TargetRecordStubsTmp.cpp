// Placeholder (replaced below).
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/ParsedCommandC.h"
// Gives the executor's filter, store, collect and edit methods bodies that do no work and return a
// neutral result: an empty filter, 0, false or null. No argument is read and no output list is
// filled. As 0 is also what the bodies in TargetRecordStore.cpp return after a completed store, a
// caller cannot tell from the result that nothing was stored. A program may hold just one
// definition of a method, so for the names both files define, only one of them can be linked.
TargetExecutorC::ParameterFilterC TargetExecutorC::CommandFilter(ParsedCommandC&) { return {}; }
std::int32_t TargetExecutorC::StoreTarget(const TObjectId&, ParsedCommandC&, ChannelLevelListC*) { return 0; }
std::int32_t TargetExecutorC::StoreGroup(double, const ChannelLevelListC&, bool) { return 0; }
std::int32_t TargetExecutorC::StoreSubmaster(double, const ChannelLevelListC&, bool) { return 0; }
std::int32_t TargetExecutorC::StorePreset(double, const ChannelLevelListC&, bool) { return 0; }
std::int32_t TargetExecutorC::StorePalette(double, double, double, const ChannelLevelListC&, bool) { return 0; }
std::int32_t TargetExecutorC::RecordCue(const TObjectId&, ChannelLevelListC&, bool, bool, bool) { return 0; }
std::int32_t TargetExecutorC::CollectStoreLevels(ChannelLevelListC&, const CollectArgsC&) { return 0; }
std::int32_t TargetExecutorC::CopyChannelEntries(const ChannelLevelC*, ChannelLevelListC&, int, const CollectArgsC&) { return 0; }
bool TargetExecutorC::IsEntryExcluded(const ChannelLevelListC*, const ParameterFilterC&, const ParamLevelC&) { return false; }
ChannelLevelListC* TargetExecutorC::WorkingLevels(ChannelLevelListC&) { return nullptr; }
std::int32_t TargetExecutorC::EditCueAttributes(const TObjectId&, ParsedCommandC&) { return 0; }
std::int32_t TargetExecutorC::EditCueListAttributes(double, CommandActionC&) { return 0; }
std::int32_t TargetExecutorC::EditCueEffectEntry(const TObjectId&, CommandActionC&) { return 0; }
std::int32_t TargetExecutorC::EditSubmasterAttributes(double, CommandActionC&) { return 0; }
std::int32_t TargetExecutorC::EditTargetAttributes(CommandActionC&, bool) { return 0; }
