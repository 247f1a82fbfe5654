#pragma once
// The action executor of a command context, as the context and the parsed
// command call it: the level-item step and the wheel step of a command, and
// the clean-ups of the manual levels and parked addresses a command left.
// The command executors implement it; the default answers 0 and does
// nothing (StubActionExecutorC). Runs under the context lock.

#include <cstdint>

class ChannelLevelListC;
class ParsedCommandC;
class TextEventRecordC;

class IActionExecutorC {
public:
    virtual ~IActionExecutorC() = default;

    // The level items of the command.
    virtual std::int32_t ExecuteTokens(ParsedCommandC& command) = 0;
    // The wheel event of a target record.
    virtual std::int32_t ExecuteWheelEvent(TextEventRecordC& record) = 0;
    // Manual levels whose fades ended (a fade tick's queued change).
    virtual void ReleaseManualLevels(ChannelLevelListC& ended) = 0;
    // Puts back the manual levels a Check command saved.
    virtual void RestoreManualLevels() = 0;
    // Ends a remainder dim ("RemDim" typed again after a finished "RemDim"
    // command): the user's channels keep their levels, the levels the dim
    // left on every other channel go.
    virtual void EndRemainderDim() = 0;
    // Drops the parked-address entries an address command left unconfirmed.
    virtual void RemoveUnconfirmedAddresses(ParsedCommandC& command) = 0;
};
