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
#include "ShowDataObjects/Core/TObjectId.h"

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
    // (TargetPlaybackEvents.cpp.) Each handler takes a playback number and
    // answers 0, or 1 when that playback does not exist; the event step
    // ignores the answers. report: the new fader level goes to the console
    // core's callback (the motorised fader).
    std::int32_t GoPlayback(std::int32_t n, TObjectId cue);
    // A fader of playback n moved to level (0..100); virtual takes the fade
    // over at once, second is playback 0's second fader.
    std::int32_t MovePlayback(std::int32_t n, std::int32_t level, bool report, bool isVirtual, bool second);
    std::int32_t ClearPlayback(std::int32_t n);
    std::int32_t AssertPlayback(std::int32_t n);
    std::int32_t HaltPlayback(std::int32_t n);
    std::int32_t StopBackPlayback(std::int32_t n);
    std::int32_t BackPlayback(std::int32_t n);
    // n -1: every playback (or, with a cue, the playback of its list).
    std::int32_t StopPlayback(std::int32_t n, TObjectId cue);
    std::int32_t ResumePlayback(std::int32_t n, TObjectId cue);
    std::int32_t ReleasePlayback(std::int32_t n);
    // An effect command toggles the frozen flag of the named effects;
    // otherwise playback n stops, or resumes when it is stopped.
    std::int32_t FreezePlayback(std::int32_t n, ParsedCommandC* command);
    std::int32_t ManualOverridePlayback(std::int32_t n);
    std::int32_t SelectPlaybackRate(std::int32_t n, bool keepOthers);
    // Every rate-selected playback's rate by delta, within 1..2000.
    std::int32_t AdjustRate(std::int32_t delta);
    std::int32_t ToggleTimingDisable(std::int32_t n);
    std::int32_t OffPlayback(std::int32_t n);
    // Playback n's channels driven by fade item key item (every channel
    // for -1) are evaluated again by the parameter store.
    void RefreshPlaybackChannels(std::int32_t n, std::int32_t item);

private:
    ContextC* m_context;
    RuntimeDataC* m_runtime;

    // ---- state of recording -------------------------------------------------------------------

    // ---- state of cue firing and ownership ----------------------------------------------------

    // ---- state of playback events -------------------------------------------------------------
};
