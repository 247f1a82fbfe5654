#pragma once
// A target executor of a command context, as the context calls it: the
// target step (Record, Update, Delete, attributes), the cue step and the
// playback event step of a command, and the upkeep the context asks of it.
// The command executors implement it; the default answers 0 and does
// nothing (StubTargetExecutorC). Runs under the context lock.

#include <cstdint>

class ChannelLevelListC;
class CommandActionC;
class IPlaybackFiringC;
class ParsedCommandC;
class TextEventRecordC;

class ITargetExecutorC {
public:
    virtual ~ITargetExecutorC() = default;

    // The target step of a command.
    virtual std::int32_t Dispatch(ParsedCommandC& command) = 0;
    // The cue step of a target record.
    virtual std::int32_t ExecuteCueTarget(TextEventRecordC& record) = 0;
    // The playback event step (command null when the event came as text).
    virtual std::int32_t ExecuteEvent(TextEventRecordC& record, ParsedCommandC* command) = 0;
    // Groups the user's changed levels by their sources into the action's
    // update groups (the key word "Update").
    virtual std::int32_t BuildUpdateGroups(CommandActionC& action) = 0;
    // Applies the pending patch changes (of the channels, or all with null).
    virtual std::int32_t ApplyPatchChanges(const ChannelLevelListC* channels) = 0;
    // Takes the channels whose fades ended out of the playback.
    virtual std::int32_t RemoveChannelsFromPlayback(ChannelLevelListC& ended, std::int32_t playback) = 0;
    // What the fade tick fires cues and loads playbacks through (null: this
    // executor does not play back).
    virtual IPlaybackFiringC* GetFiring() { return nullptr; }
};
