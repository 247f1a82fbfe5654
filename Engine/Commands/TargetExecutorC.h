#pragma once
// The executor of a command context that works on the show's targets. A
// context owns three of them and calls one in each of its target steps:
// target executor A runs the target step (Record, Update, Delete, Copy,
// Move, the attribute commands), B the cue step of a target record, C the
// playback event step. The same class also holds the routines that fire
// cues on playbacks and decide which source owns a channel; the fade tick
// and the action executor call those.
//
// The sources are split by subject, one .cpp per subject (TargetExecutorC.cpp
// holds the construction and the steps that are not built yet).
//
// Locking: runs under the context lock (the folder rule); the parameter
// store takes its own lock inside its operations.

#include <cstdint>

#include "Engine/Context/ITargetExecutorC.h"

class ContextC;
class RuntimeDataC;

class TargetExecutorC : public ITargetExecutorC {
public:
    explicit TargetExecutorC(ContextC& context);
    ~TargetExecutorC() override;
    TargetExecutorC(const TargetExecutorC&) = delete;
    TargetExecutorC& operator=(const TargetExecutorC&) = delete;

    // ---- the steps the context calls ---------------------------------------------------------
    std::int32_t Dispatch(ParsedCommandC& command) override;
    std::int32_t ExecuteCueTarget(TextEventRecordC& record) override;
    std::int32_t ExecuteEvent(TextEventRecordC& record, ParsedCommandC* command) override;
    std::int32_t BuildUpdateGroups(CommandActionC& action) override;
    std::int32_t ApplyPatchChanges(const ChannelLevelListC* channels) override;
    std::int32_t RemoveChannelsFromPlayback(ChannelLevelListC& ended, std::int32_t playback) override;

    ContextC& GetContext() const { return *m_context; }
    // Null when the context has no live state of its own (a detached context).
    RuntimeDataC* GetRuntime() const { return m_runtime; }

    // ---- recording: dispatch, collecting and storing levels, attributes ----------------------

    // ---- cue firing and the cue-target step ---------------------------------------------------

    // ---- channel ownership and timing ---------------------------------------------------------

    // ---- playback events ----------------------------------------------------------------------

private:
    ContextC* m_context;
    RuntimeDataC* m_runtime;

    // ---- state of recording -------------------------------------------------------------------

    // ---- state of cue firing and ownership ----------------------------------------------------

    // ---- state of playback events -------------------------------------------------------------
};
