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
#include <functional>
#include <memory>
#include <set>

#include "Engine/Context/CommandResult.h"
#include "Engine/Context/ITargetExecutorC.h"
#include "Engine/Context/IPlaybackFiringC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelC;
class ContextC;
class CueBeforeValuesC;
class CueListC;
class EffectC;
class FaderStateC;
class ParamLevelC;
class SelectionListC;
class SourceCueMemoC;
class SubMasterC;
class SubPotC;
class TargetEffectListC;
class RuntimeDataC;
class TargetC;
class ActionExecutorC;
class TimingSlotC;

class TargetExecutorC : public ITargetExecutorC, public IPlaybackFiringC {
public:
    // runtime: the live playback state (null: none), not owned.
    TargetExecutorC(ContextC& context, RuntimeDataC* runtime);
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
    IPlaybackFiringC* GetFiring() override { return this; }

    ContextC& GetContext() const { return *m_context; }
    // Null when the context has no live state of its own (a detached context).
    RuntimeDataC* GetRuntime() const { return m_runtime; }
    // The action executor of the same context, which levels are released
    // and effects assigned through (null: none, those steps then do
    // nothing). Set by the maker; not owned.
    void SetActionExecutor(ActionExecutorC* action) { m_action = action; }

    // ---- recording: dispatch, collecting and storing levels, attributes ----------------------
    // Result codes: CommandResult.
    // Message override of a link or follow to a missing cue ("Cue Does Not
    // Exist, Continue?").
    static constexpr std::int32_t MESSAGE_CUE_MISSING_CONTINUE = RESULT_CUE_CONTINUE;
    // Internal operations: update into the named target, update from the
    // fade in progress, store from a second target, record into the
    // display's current target.
    static constexpr std::int32_t OP_UPDATE_INTO = 6;
    static constexpr std::int32_t OP_UPDATE_FADE = 7;
    static constexpr std::int32_t OP_RECORD_FROM_SOURCE = 8;
    static constexpr std::int32_t OP_RECORD_CURRENT = 9;
    // Entry refresh codes before a copy into a palette or preset.
    static constexpr int REFRESH_PALETTE_STORE = 3;
    static constexpr int REFRESH_PRESET_STORE = 4;
    // The record state of a live entry that a playback marked.
    static constexpr int RECORD_STATE_MARKED = 5;

    // A set of parameter types and categories (empty: every parameter).
    struct ParameterFilterC {
        std::set<int> types;
        std::set<int> categories;
        bool IsEmpty() const { return types.empty() && categories.empty(); }
    };

    // What a level collection reads besides the working levels.
    struct CollectArgsC {
        bool recordOnly = false;
        // The channels named in the command (null or empty: every channel).
        const ChannelLevelListC* channels = nullptr;
        ParameterFilterC filter;
        // Channels that receive the values instead of the source channels.
        const ChannelLevelListC* destination = nullptr;
        // The levels the result is completed against (null: none).
        ChannelLevelListC* base = nullptr;
        // When set, asked for a channel's levels to complete against in
        // place of base, and only for channels whose colour systems read
        // them (null: none for that channel).
        std::function<ChannelLevelC*(int channel)> baseOf;
        // Additive submasters whose values are replaced in Live (0: all).
        const SelectionListC* excludedSubs = nullptr;
        // Completes the result against the base (a store of channels alone
        // needs no levels brought into range).
        bool complete = true;
        // The user's excluded entries and record filter; CollectStoreLevels
        // fills them.
        const ChannelLevelListC* excluded = nullptr;
        ParameterFilterC recordFilter;
        // The playbacks' look-ups kept over the collection; CollectStoreLevels
        // sets it.
        SourceCueMemoC* sourceCues = nullptr;
    };

    // The command's parameter filter: its selection's types and categories.
    static ParameterFilterC CommandFilter(ParsedCommandC& command);
    // The lowest number of a part-less action with two numbers or more;
    // -1.0 otherwise.
    static double FirstOfRange(const CommandActionC& action);

    // Stores the collected levels into one numbered target of the
    // command's type: replaced when nothing narrows a "Record", else merged;
    // 22 before overwriting a target when the user's RecordConfirm asks for
    // it; otherwise the answer of the type's store. channels are the
    // channels named in the command.
    std::int32_t StoreTarget(const TObjectId& identity, ParsedCommandC& command, ChannelLevelListC* channels);
    // The group (made when missing) takes the channels of the levels, or
    // adds them; 1 when it cannot be had.
    std::int32_t StoreGroup(double number, const ChannelLevelListC& levels, bool replace);
    // Intensities only: a level above 0 goes in, one at 0 or below takes the
    // channel out; 1 when the sub cannot be had.
    std::int32_t StoreSubmaster(double number, const ChannelLevelListC& levels, bool replace);
    // Every entry, refreshed for a preset store; 1 when the preset cannot
    // be had.
    std::int32_t StorePreset(double number, const ChannelLevelListC& levels, bool replace);
    // The parameters of the palette class's category; 0.
    std::int32_t StorePalette(double number, double paletteClass, double part, const ChannelLevelListC& levels,
                              bool replace);
    // Through the cue list's record rule (the list made when missing); 1
    // for a cue number not above 0, then the Live follow-up.
    std::int32_t RecordCue(const TObjectId& identity, ChannelLevelListC& levels, bool replace, bool cueOnly,
                           bool trace);

    // The levels a store takes from the working levels (output cleared
    // first): the channels named, one channel onto many or a run of
    // destination channels, the filters, record-only, in Live the values
    // frozen where their fades stand and the excluded submasters' values
    // replaced; then completed against the base. 0.
    std::int32_t CollectStoreLevels(ChannelLevelListC& output, const CollectArgsC& args);
    // One working record's entries that pass onto the destination channel
    // (nothing above the show's channel count). 0.
    std::int32_t CopyChannelEntries(const ChannelLevelC* source, ChannelLevelListC& output, int destination,
                                    const CollectArgsC& args);
    // An entry never stored from Live: in the excluded list, or outside a
    // record filter that is set.
    bool IsEntryExcluded(const ChannelLevelListC* excluded, const ParameterFilterC& recordFilter,
                         const ParamLevelC& entry);
    // The list a collection reads, chosen by the context's kind (null: none).
    ChannelLevelListC* WorkingLevels();

    // The attribute words on every named cue (or the list alone when no
    // cue is named); 15 for a missing cue, 22 (override 40) for a link or
    // follow to a missing cue that is not confirmed.
    std::int32_t EditCueAttributes(const TObjectId& identity, ParsedCommandC& command);
    // Label, HTP and independent of the list; 20 when it is missing.
    std::int32_t EditCueListAttributes(double list, CommandActionC& action);
    // The size and rate of the effect the second identity names in the
    // cue's effect entries (0..2000; -2 stores 0); effect -2 re-tracks the
    // cue's effects with none. 0.
    std::int32_t EditCueEffectEntry(const TObjectId& identity, CommandActionC& action);
    // Flags, times and label of every named sub; 14 when the sub is missing,
    // 26 before any change when "Independent" meets an inhibitive sub.
    std::int32_t EditSubmasterAttributes(double number, CommandActionC& action);
    // Labels, snapshot parts, curve interpolation and palette modes of the
    // named targets (made when missing, snapshots only with input); a
    // snapshot named alone with input is recalled outside the snapshot
    // display. 0.
    std::int32_t EditTargetAttributes(CommandActionC& action, bool inputFlag);

    // ---- cue stores in Live and updates of the live sources -------------------------------------
    // (TargetLiveCueStores.cpp, TargetUpdate.cpp.)
    // In Live, after the cue list took the levels: the record modes of the
    // user's changed values (block, assert, make null, mark) are applied to
    // the cue and the playback re-evaluated; the folded values leave the
    // changed list (all of it with replace). 0.
    std::int32_t FoldManualIntoCue(const TObjectId& identity, ChannelLevelListC& levels, bool replace, bool cueOnly,
                                   double rangeEnd);
    // With the user's AutoPlayback setting, in Live: the playback that ran
    // the cue before a new one (or runs the cue, or holds its list) takes
    // the recorded values at once and, unless it already ran the cue, moves
    // onto it with the next cue pending. A playback on a later cue takes
    // only what it tracks from the recorded cue. 5 when a new cue's list
    // has gone, else what the playback update answers.
    std::int32_t AutoPlaybackAfterRecord(const TObjectId& identity, ChannelLevelListC& levels, bool replace,
                                         bool isNew);
    // The playback whose value is the best source of the entry; without
    // one, the list's playback when a list is named, else the one playback
    // in use (-1 with none or several).
    std::int32_t FindPlaybackForCue(const ParamLevelC& entry, double list);
    // The playback takes the entries as its values without a fade, owned
    // by its current item, re-tracked at its cue; the user lets them go.
    // 5 when the playback does not exist.
    std::int32_t UpdatePlaybackValues(std::int32_t playback, const ChannelLevelListC& entries);
    // The entries of the playback that runs the cue (those in the filter
    // when given) take the cue list's state at the cue.
    void ReevaluatePlaybackEntries(const TObjectId& cue, const ChannelLevelListC* filter);
    // The live values of the entries written into the cue; following cues
    // below the range end give the entries up; then the fold and the
    // playback (-1: found as after a record) follow. 0.
    std::int32_t UpdateCueInto(const TObjectId& identity, ChannelLevelListC& levels, bool cueOnly, bool trace,
                               std::int32_t updateMode, double rangeEnd);
    std::int32_t UpdateCueInto(const TObjectId& identity, ChannelLevelListC& levels, std::int32_t playback,
                               bool cueOnly, bool trace, std::int32_t updateMode, double rangeEnd);
    // Update without a target off stage: every changed value goes into the
    // cue or submaster that owns its channel; with no channels named and
    // effects running, the running effects are stored. 21 when nothing was
    // updated; else the first code a group answered (every group is tried).
    std::int32_t UpdateLiveSources(ParsedCommandC& command, ChannelLevelListC* channels);
    // The sub's share of each live value scaled back to full (clamped to
    // the parameter's maximum) into the pot and the submaster; entries of a
    // fader at 0 are skipped and logged. 14 without the pot.
    std::int32_t UpdateSubmasterLevels(std::int32_t number, ChannelLevelListC& entries);
    // The targets of fades in progress (live value / progress, clamped)
    // into the cue; entries at the start of their fade are skipped and
    // logged. 1 without the playback.
    std::int32_t UpdateCueFromFade(const TObjectId& cue, ChannelLevelListC& entries, std::int32_t playback,
                                   bool cueOnly, bool trace, std::int32_t mode);

    // ---- deleting, copying and moving targets, effect commands ---------------------------------
    // (TargetDelete.cpp, TargetCopyMove.cpp, TargetEffectCommands.cpp.)

    // Deletes the named numbers of the type: cues with the run of named
    // cues that follows each as the end of its tracking (a list left empty
    // goes too), whole cue or show-control lists named alone, the objects of
    // the other numbered types, effects, their steps and step entries. The
    // target check's code when the target does not exist (an effect step in
    // Live goes on regardless); 0 for a type that cannot be deleted.
    std::int32_t DeleteTargets(std::int32_t type, const TObjectId& identity, const SelectionListC& numbers,
                               bool cueOnly, CommandActionC& action);
    // Copies or moves the second target's numbers onto the command's target,
    // keeping their spacing: cues with their tracked levels, effects, record
    // modes and marks, cue lists, numbered objects, effects, steps and step
    // entries. 22 onto an existing target before confirmation; between two
    // types the store from a second target (27 with several sources); 15 for
    // a missing source cue; 5 for a type that cannot be copied. Copies made
    // before a failure stay.
    std::int32_t CopyOrMoveTargets(ParsedCommandC& command);
    // Stores the levels of the second target (a cue's full tracked levels)
    // into the command's target, replacing its content. 15 when the source
    // has no levels, 5 for a destination type that holds none, else the
    // store's answer. The channels passed in play no part.
    std::int32_t RecordFromSource(ParsedCommandC& command, ChannelLevelListC* channels);
    // Every reference of a cue's, submaster's or preset's levels and of an
    // effect step's entries to (type, old identity) points to the new one.
    void ReplaceTargetReferences(std::int32_t type, const TObjectId& oldIdentity, const TObjectId& newIdentity);

    // Edits the stored effect (its running copy outside the effect display)
    // or, with a step named, its steps: type (22 before confirmation, then
    // nothing else), flags, times, cycles, the running settings (rate, size,
    // forms, axis), scale and step entries; then refreshes the running
    // instance. 18 without the effect, 34 outside the effect display when
    // it does not run.
    std::int32_t EditEffect(double number, ParsedCommandC& command);
    // Stores into the destination effect: with no source the running copy of
    // the destination, else the source's running copy or stored definition.
    // 34 when there is nothing to store.
    std::int32_t RecordEffect(double source, double destination);
    // Stores the running instance of the effect: its settings into the
    // cue's effect entry (cue may be null; the instance's own then become
    // unset), its working copy into the stored effect. 34 when it does not
    // run.
    std::int32_t CopyRunningEffect(double number, TargetC* cue);
    // The same with the cue named by its identity (none when its number is
    // not above 0 or the cue does not exist).
    std::int32_t CopyRunningEffect(double number, const TObjectId& cue);

    // ---- cue firing and the cue-target step ---------------------------------------------------
    // Fire modes.
    static constexpr std::int32_t FIRE_GO = 1;          // the pending cue, own timing
    static constexpr std::int32_t FIRE_GO_OWN = 2;      // another cue with its own timing
    static constexpr std::int32_t FIRE_ASSERT = 3;      // the user's assert timing
    static constexpr std::int32_t FIRE_EMPTY = 4;       // off, release
    static constexpr std::int32_t FIRE_GO_TO = 5;       // Go To Cue, Clear
    static constexpr std::int32_t FIRE_BACK = 6;        // the user's back timing
    static constexpr std::int32_t FIRE_DARK_MOVES = 7;  // ApplyLevelsToPlayback only
    static constexpr std::int32_t FIRE_AFTER_LOOP = 8;  // stored after a looping cue; fires as 2
    // The empty state before the first cue of a list.
    static constexpr double OPENING_CUE = -4.0;
    // Answers.
    static constexpr std::int32_t NO_PLAYBACK = 1;
    static constexpr std::int32_t NO_CUE = 15;

    // See IPlaybackFiringC. The record carries the Go To Cue options (may be
    // null); report marks an operator's action.
    std::int32_t FireCue(TObjectId cue, std::int32_t playback, std::int32_t mode, std::int32_t time, bool report,
                         TextEventRecordC* record) override;
    // The playback's next Go fires the cue (number -1.0: the context's
    // current cue); nothing fades. 15 without the cue, 1 without the
    // playback.
    std::int32_t LoadCue(TObjectId cue, std::int32_t playback, TextEventRecordC* record);
    // Fires the cue with time (-2: the cue's own timing, -1: the user's
    // go-to-cue timing) on the resolved playback.
    std::int32_t GoToCue(TObjectId cue, std::int32_t playback, std::int32_t time, TextEventRecordC* record,
                         bool report = true);
    // Empties every playback and fades what the stage-2 output still holds
    // home on playback 0. 1 without playback 0.
    std::int32_t GoToCueOut(std::int32_t time);
    // The number itself unless it is -1; for -1 the playback that runs or
    // holds the cue's list, else a free one (0 when the cue names no list).
    std::int32_t ResolvePlayback(std::int32_t number, const TObjectId& cue);
    // See IPlaybackFiringC.
    std::int32_t ApplyLevelsToPlayback(ChannelLevelListC& levels, std::int32_t mode, std::int32_t playback,
                                       const PartTimingC* timing, const TObjectId& cue) override;

    // ---- channel ownership and timing ---------------------------------------------------------
    // The cue's part timing, rate and curve on a computed list; intensities
    // that another playback holds higher become fades down.
    std::int32_t ApplyCueTiming(ChannelLevelListC& levels, const TObjectId& cue, std::int32_t playback);
    // Back and the SingleParam / MultiParam options drop entries.
    void FilterComputedLevels(ChannelLevelListC& levels, std::int32_t mode, const TextEventRecordC* record,
                              std::int32_t playback);
    // Every stage-2 intensity the list lacks joins it at home with the slot's
    // time and delay.
    std::int32_t AddAllFadeLevels(ChannelLevelListC& levels, const TimingSlotC& down);
    // The level a new fade of the entry starts from.
    double LevelSource(const ParamLevelC& entry);
    // Other playbacks that run the cue list fade out (their intensities the
    // levels lack join the levels at home) and are reset.
    void ReleaseListOnOtherPlaybacks(double list, std::int32_t playback, ChannelLevelListC& levels,
                                     const TimingSlotC& down);
    // Registers the cue's timed references (and those of the linked lists)
    // with the playback's current item.
    std::int32_t ProcessCueReferences(FaderStateC* playback, TargetC* cue, CueListC* list);
    std::int32_t TakeOverChannels(const ChannelLevelListC& levels, std::int32_t playback, bool force);
    std::int32_t ReleaseManualLevels(const ChannelLevelListC& levels, bool force);
    std::int32_t TakeChannelsFromOtherPlaybacks(const ChannelLevelListC& levels, std::int32_t playback);
    std::int32_t ReleaseUnheldManualChannels(const PartTimingC* timing, bool back);
    // Drops entries from the user's excluded list that the playback (-1:
    // any) no longer needs kept.
    void ReleaseUserChannels(std::int32_t playback);
    bool IsHeldByUser(const ParamLevelC& entry, bool skipUsers);
    // The ended channels leave the playback (ITargetExecutorC); with null
    // every channel does.
    std::int32_t RemoveChannelsFromPlayback(ChannelLevelListC* list, std::int32_t playback);

    // ---- submasters and grand masters ---------------------------------------------------------
    // (TargetSubmasters.cpp.) Each answers 0, or 1 when the pot (or, where
    // the step needs it, the submaster) does not exist; nothing changes then.
    // Loads submaster n's levels into its pot (an unknown number loads an
    // empty additive sub); a pot whose inhibitive flag changes lets go of
    // its channels first and, with unloadOnChange, stays empty for a reload.
    std::int32_t AssertSub(std::int32_t n, bool unloadOnChange) override;
    // The fader of sub n moved (level -2: the rest level). Leaving the rest
    // level and coming back to it load the submaster again; during a bump
    // the fader scales the release or ends the bump once it reaches it.
    std::int32_t MoveSub(std::int32_t n, std::int32_t level, bool report, bool last);
    // The bump button went down (1) or up (0).
    std::int32_t BumpSub(std::int32_t n, std::int32_t pressed);
    // The bump phases: the fade to full (additive subs only), the timed
    // release to the fader's share, the release rescaled by a fader move,
    // the return to the fader, and the hold once the fade to full is done.
    std::int32_t BumpSubOn(std::int32_t n);
    std::int32_t BumpSubOff(std::int32_t n) override;
    std::int32_t ScaleSubBump(std::int32_t n, std::int32_t level, bool report);
    std::int32_t EndSubBump(std::int32_t n) override;
    std::int32_t HoldSubBump(std::int32_t n) override;
    // The pot's channels leave the stage; the pot reloads when its
    // submaster exists.
    std::int32_t UnloadSub(std::int32_t n);
    // Grand master n to level; in blackout only 0 reaches the output. With
    // last set the grand master's own level stays.
    std::int32_t MoveGrandmaster(std::int32_t n, std::int32_t level, bool report, bool last);
    // Blackout on or off; the grand master's level stays.
    std::int32_t ToggleBlackout(std::int32_t n);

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

    // ---- effect events and the attribute wheel --------------------------------------------------
    // (TargetEffectEvents.cpp.) Each answers 0; missing effects, steps or
    // instances change nothing.
    // The running effects of playback n (-1: all; with an effect command
    // only the effects it names) end on their parameters.
    std::int32_t StopEffects(std::int32_t playback, ParsedCommandC* command);
    // The running instances of the effects the command names reload their
    // edited definitions.
    std::int32_t SneakEffects(ParsedCommandC* command);
    // An effect attribute encoder (ids 462..571) turned by delta on the
    // current effect: the overrides (size, axis, rate, forms) of the running
    // instance in Live or of the cue's reference in the cue kind; the time,
    // scale and rotation of the current step in any kind.
    std::int32_t AdjustEffectAttribute(std::int32_t id, std::int32_t delta);

private:
    ContextC* m_context;
    RuntimeDataC* m_runtime;
    ActionExecutorC* m_action = nullptr;

    // ---- state of recording -------------------------------------------------------------------
    // Stage 2 of the target step: the attribute worker of the target type.
    std::int32_t EditAttributesByType(std::int32_t type, const TObjectId& identity, ParsedCommandC& command);
    // "Update": the live sources or, for a cue or sub that is not live with
    // channels named, a store into it.
    std::int32_t DispatchUpdate(const TObjectId& identity, ParsedCommandC& command, ChannelLevelListC* channels);
    // Operation 9: store into each number while stepping the context's
    // current target list.
    std::int32_t DispatchRecordCurrent(TObjectId identity, ParsedCommandC& command);
    // The soft-select number and the user's current target after a
    // successful step.
    void FinishDispatch(const TObjectId& identity, CommandActionC& action);
    std::int32_t StoreCueTarget(const TObjectId& identity, ParsedCommandC& command, ChannelLevelListC* channels,
                                bool replace, bool recordOnly);
    std::int32_t StoreGroupTarget(const TObjectId& identity, ParsedCommandC& command, ChannelLevelListC* channels,
                                  bool replace, bool recordOnly);
    // Copies the entries into a preset's or palette's levels (a palette
    // class above 0 keeps the parameters of its category only), each
    // refreshed with the code; replace empties the levels first.
    void StoreLevelEntries(ChannelLevelListC& stored, const ChannelLevelListC& levels, bool replace, int refreshCode,
                           int paletteClass);
    // The user's RecordConfirm setting.
    bool RecordNeedsConfirm();
    // Whether the filter, expanded for the entry's channel, holds the entry.
    bool FilterHolds(const ParameterFilterC& filter, const ParamLevelC& entry);
    // The channel and parameter test of a collection.
    bool PassesChannelAndFilter(const ParamLevelC& entry, const CollectArgsC& args);
    // Live: the additive-submaster values of the excluded subs replaced.
    void ReplaceSubmasterValues(ChannelLevelListC& levels, const SelectionListC& subs);
    // A collection's arguments from a command.
    CollectArgsC CollectArgsFor(ParsedCommandC& command, const ChannelLevelListC* channels, bool recordOnly,
                                ChannelLevelListC* base);
    // The list a cue store collects into, kept from one store to the next
    // so that its pool spares the allocations (made on first use; lent to
    // one store at a time, a store within a store collects into a new list).
    std::unique_ptr<ChannelLevelListC> m_keptCollection;
    bool m_keptCollectionLent = false;
    // The values before the cue that a cue store's record looked up, for
    // the states its playback takes afterwards; in use only while a cue
    // store runs (null otherwise), cleared when it ends, its room kept.
    std::unique_ptr<CueBeforeValuesC> m_recordedBefore;
    CueBeforeValuesC* m_recordedBeforeInUse = nullptr;

    // ---- state of deleting, copying and effect commands -------------------------------------
    // Types whose targets are plain objects of one numbered list
    // (submasters, palettes, presets, groups, macros, show-control events,
    // snapshots, curves).
    static bool IsNumberedObjectType(std::int32_t type);
    // The running instance of the effect takes the definition again
    // (reapply: spread afresh); held outside the effect display.
    void RefreshRunningEffect(const EffectC& effect, bool reapply);
    // The effect an effect command works on: the identity's, else the
    // context's current one (null when none).
    EffectC* CommandEffect(const TObjectId& identity);
    // One cue of a copy or move (see CopyOrMoveTargets): 0 or 15.
    std::int32_t CopyOrMoveCue(const TObjectId& source, const TObjectId& destination, bool move,
                               ParsedCommandC& command);
    // Effects, or steps (within an effect or from one effect into
    // another), of a copy or move: 0 or 18 (the destination effect is
    // missing).
    std::int32_t CopyOrMoveEffect(const TObjectId& source, const TObjectId& destination, bool move,
                                  CommandActionC& action);
    // The entries (pattern points) of an effect step that the second number
    // list names, to the working list's first number on, with their spacing:
    // within the step, or into another effect's step. 0 or 18.
    std::int32_t CopyOrMoveEffectEntries(const TObjectId& source, const TObjectId& destination, bool move,
                                         CommandActionC& action);
    // One effect number of an edit on the effect (its running copy or its
    // stored definition): 0, 22 or 34. stop is set when a type change ends
    // the walk.
    std::int32_t EditOneEffect(double number, double step, ParsedCommandC& command, bool& stop);

    // ---- state of cue firing and ownership ----------------------------------------------------
    // Scratch lists kept across calls (not re-entrant; the context lock
    // serialises the callers), made on first use.
    struct FiringScratchC;
    struct FiringScratchDeleterC {
        void operator()(FiringScratchC* scratch) const;
    };
    FiringScratchC& Scratch();
    // The end of every fire: the live state learns that the playback fired;
    // answers 0.
    std::int32_t Fired(std::int32_t playback);
    // The user's timing records by fire mode (null without settings).
    PartTimingC* UserTiming(std::int32_t kind);
    // Hands the effects the cue calls to the effect player under the
    // playback's key.
    void StartCueEffects(CueListC& list, const TObjectId& cue, std::int32_t playback, std::int32_t mode,
                         const PartTimingC& timing);
    // The moves of later cues that wait for a dark channel of the cue go to
    // the playback's mark levels (back: what the playback holds of such a
    // channel stops where it stands).
    void PrepareMarks(CueListC& list, TargetC& cue, const TObjectId& id, FaderStateC& state, bool back);
    std::unique_ptr<FiringScratchC, FiringScratchDeleterC> m_firing;

    // ---- state of Live cue stores and updates ----------------------------------------------------
    CueListC* FindLiveCueList(double list);
    // The entry takes its state at the cue (CueListC::EntryStateAt) and is
    // registered again when it changed.
    void RetrackPlaybackEntry(ParamLevelC& entry, int state, std::int32_t playback);
    void LogSkippedUpdate(const char* where, const ParamLevelC& entry);
    // Each effect group's channels take its effect from the cue on (up to
    // the range end), the running effect is stored, and the playback that
    // runs the cue (or holds its list) restarts the effects with the
    // settings tracked at the cue.
    void FoldEffectGroups(const TObjectId& identity, CueListC& list, TargetEffectListC& groups, bool cueOnly,
                          double rangeEnd);
    // The channels and filter of the update being grouped (null: all).
    const ChannelLevelListC* m_updateChannels = nullptr;
    ParameterFilterC m_updateFilter;

    // ---- state of submasters -------------------------------------------------------------------
    // Sub pot n with its level list (null: none).
    SubPotC* FindSubPot(std::int32_t n);
    // Submaster n of the show (null: none).
    SubMasterC* FindSubmaster(std::int32_t n);
    // Registers the list under the pot's kind (8, or 33 when inhibitive).
    void ApplySubPot(SubPotC& pot, const ChannelLevelListC& list);

    // ---- state of playback events -------------------------------------------------------------
};
