#pragma once
// A target executor until the command executors exist: every step answers
// 0 and changes nothing.

#include "Engine/Context/ITargetExecutorC.h"

class StubTargetExecutorC : public ITargetExecutorC {
public:
    std::int32_t Dispatch(ParsedCommandC&) override { return 0; }
    std::int32_t ExecuteCueTarget(TextEventRecordC&) override { return 0; }
    std::int32_t ExecuteEvent(TextEventRecordC&, ParsedCommandC*) override { return 0; }
    std::int32_t BuildUpdateGroups(CommandActionC&) override { return 0; }
    std::int32_t ApplyPatchChanges(const ChannelLevelListC*) override { return 0; }
    std::int32_t RemoveChannelsFromPlayback(ChannelLevelListC&, std::int32_t) override { return 0; }
};
