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
#include <set>

#include "Engine/Context/ITargetExecutorC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelC;
class ContextC;
class ParamLevelC;
class SelectionListC;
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
    // Result codes of the target step (text category 34).
    static constexpr std::int32_t RESULT_EMPTY_MESSAGE = 1;
    static constexpr std::int32_t RESULT_SUB_MISSING = 14;
    static constexpr std::int32_t RESULT_CUE_MISSING = 15;
    static constexpr std::int32_t RESULT_CUE_LIST_MISSING = 20;
    static constexpr std::int32_t RESULT_CONFIRM = 22;
    static constexpr std::int32_t RESULT_INHIBITIVE_SUB = 26;
    // Message override of a link or follow to a missing cue ("Cue Does Not
    // Exist, Continue?").
    static constexpr std::int32_t MESSAGE_CUE_MISSING_CONTINUE = 40;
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
        // Additive submasters whose values are replaced in Live (0: all).
        const SelectionListC* excludedSubs = nullptr;
        // Completes the result against the base (a store of channels alone
        // needs no levels brought into range).
        bool complete = true;
        // The user's excluded entries and record filter; CollectStoreLevels
        // fills them.
        const ChannelLevelListC* excluded = nullptr;
        ParameterFilterC recordFilter;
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

    // Workers of the other target commands (update, delete, copy, effects,
    // the Live follow-ups of cue stores). Not built yet: each answers 0 and
    // changes nothing.
    std::int32_t UpdateLiveSources(ParsedCommandC& command, ChannelLevelListC* channels);
    std::int32_t RecordFromSource(ParsedCommandC& command, ChannelLevelListC* channels);
    std::int32_t CopyOrMoveTargets(ParsedCommandC& command);
    std::int32_t DeleteTargets(std::int32_t type, const TObjectId& identity, const SelectionListC& numbers,
                               bool cueOnly, CommandActionC& action);
    std::int32_t EditEffect(double number, ParsedCommandC& command);
    std::int32_t RecordEffect(double source, double destination);
    std::int32_t FoldManualIntoCue(const TObjectId& identity, ChannelLevelListC& levels, bool replace, bool cueOnly,
                                   double rangeEnd);
    std::int32_t AutoPlaybackAfterRecord(const TObjectId& identity, ChannelLevelListC& levels, bool replace,
                                         bool isNew);
    std::int32_t UpdateCueInto(const TObjectId& identity, ChannelLevelListC& levels, bool cueOnly, bool trace,
                               std::int32_t updateMode, double rangeEnd);

    // ---- cue firing and the cue-target step ---------------------------------------------------

    // ---- channel ownership and timing ---------------------------------------------------------

    // ---- playback events ----------------------------------------------------------------------

private:
    ContextC* m_context;
    RuntimeDataC* m_runtime;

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

    // ---- state of cue firing and ownership ----------------------------------------------------

    // ---- state of playback events -------------------------------------------------------------
};
