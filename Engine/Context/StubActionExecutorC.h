#pragma once
// The action executor until the command executors exist: every step
// answers 0 and changes nothing.

#include "Engine/Context/IActionExecutorC.h"

class StubActionExecutorC : public IActionExecutorC {
public:
    std::int32_t ExecuteTokens(ParsedCommandC&) override { return 0; }
    std::int32_t ExecuteWheelEvent(TextEventRecordC&) override { return 0; }
    void ReleaseManualLevels(ChannelLevelListC&) override {}
    void RestoreManualLevels() override {}
    void EndRemainderDim() override {}
    void RemoveUnconfirmedAddresses(ParsedCommandC&) override {}
};
