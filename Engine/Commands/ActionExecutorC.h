#pragma once
// The executor of a command context that changes levels. It runs two steps
// of a command: the token-list step (ExecuteTokens), which applies the
// command's level items to every current target in ascending order, and
// the wheel step (ExecuteWheelEvent), which turns an encoder movement into
// level changes of the selected channels.
//
// The item workers never write levels themselves: they compute into the
// work list, which is applied once per target by ApplyChannelList. Where the
// levels land depends on the context's kind: Live and park write manual
// levels, parks or scaled parks of the live state; the cue kind records into
// the edited cue with tracking; submaster, preset and palette kinds write
// the target's level list.
//
// Several targets are handled in ascending number order. The first target
// of an unbroken run of consecutive targets is handled with the command's
// Trace flag and without continuation, the rest of the run without Trace
// and with continuation, so that tracking is computed once per run; the run
// end (m_stepEnd) tells the cue recording how far the run reaches.
//
// Results are parser-error codes (0 goes on); the first non-zero code ends
// the step and nothing done before is undone.
//
// The sources are split by subject: ActionExecutorC.cpp (the two steps and
// the item dispatch), ActionLevelWriting.cpp,
// ActionLevelItems.cpp, ActionParameterAttributes.cpp, ActionWheel.cpp,
// ActionLiveLevels.cpp, ActionChannelOrder.cpp, ActionEffectAssignment.cpp,
// ActionPatchCommands.cpp.
//
// Locking: runs under the context lock (the folder rule); the parameter
// store takes its own lock inside its operations.

#include <cstdint>
#include <memory>
#include <set>

#include "Engine/Commands/LevelOptions.h"
#include "Engine/Context/CommandResult.h"
#include "Engine/Context/IActionExecutorC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelC;
class ChannelLevelListC;
class ContextC;
class EffectC;
class IShowDataC;
class ParamLevelC;
class PatchDefC;
class PartTimingC;
class RuntimeDataC;
class SelectionListC;
class SelectionSetC;
class TargetExecutorC;
class TokenItemC;

class ActionExecutorC : public IActionExecutorC {
public:
    // Result codes: CommandResult.
    // Message override of a missing mark cue ("Create New Cue to Mark In?").
    static constexpr std::int32_t MESSAGE_CREATE_MARK_CUE = RESULT_MARK_NEW_CUE;

    // Record modes of a command.
    static constexpr std::int32_t RECORD_ASSERT = 4;
    static constexpr std::int32_t RECORD_MARK = 6;
    static constexpr std::int32_t RECORD_BLOCK = 7;
    static constexpr std::int32_t RECORD_MAKE_NULL = 8;

    // Level states: a manual level handed back to the background, a level
    // that refers to a stored target.
    static constexpr std::int32_t LEVEL_STATE_RELEASED = 1;
    static constexpr std::int32_t LEVEL_STATE_REFERENCE = 2;

    // What CollectParams reads.
    struct CollectParamsArgs {
        ChannelLevelListC* output = nullptr;
        const ChannelLevelListC* source = nullptr;
        const ChannelLevelListC* selection = nullptr;
        const TokenItemC* item = nullptr;
        ParsedCommandC* command = nullptr;
        // A colour parameter of the item's set brings every parameter of its
        // colour system on the channel (built-in systems included).
        bool expand = false;
        // Kept for the callers; the expansion has no modes.
        std::int32_t expandMode = 0;
    };

    // runtime: the live playback state (null: none), not owned.
    ActionExecutorC(ContextC& context, RuntimeDataC* runtime);
    ~ActionExecutorC() override;
    ActionExecutorC(const ActionExecutorC&) = delete;
    ActionExecutorC& operator=(const ActionExecutorC&) = delete;

    // ---- the two steps ------------------------------------------------------------------
    std::int32_t ExecuteTokens(ParsedCommandC& command) override;
    // Always 0: a wheel never reports an error.
    std::int32_t ExecuteWheelEvent(TextEventRecordC& record) override;
    // One item by its kind; kinds without a worker answer 0.
    virtual std::int32_t ApplyItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command);

    // ---- level writing ------------------------------------------------------------------
    // Every channel record of the list through ApplyChannelLevels. Answers
    // the first non-zero code of a channel (logged); the other channels are
    // still written.
    std::int32_t ApplyChannelList(const ChannelLevelListC* list, const LevelOptions* options);
    // One channel's levels to where the context works; 1 when a live list
    // refused an entry.
    std::int32_t ApplyChannelLevels(ChannelLevelC& record, const LevelOptions* options);
    // Of a new channel record that sets both colour groups (three entries or
    // more), one group stays, chosen by the present parameter 7 entry.
    void ResolveColourConflict(ChannelLevelC& record, const ParamLevelC* current);
    // Submasters and effects give up an entry that just became manual.
    void TakeOverFromSources(const ParamLevelC& entry);
    void ReactivateSubmasters(const ChannelLevelListC& list);
    // Of the manual levels whose fades ended, those handed back to the
    // background leave the manual list.
    void ReleaseManualLevels(ChannelLevelListC& ended) override;
    void RestoreManualLevels() override;
    void EndRemainderDim() override;
    void RemoveUnconfirmedAddresses(ParsedCommandC& command) override;
    static void CopyListWithFlags(ChannelLevelListC& destination, const ChannelLevelListC& source);

    // ---- level items --------------------------------------------------------------------
    void CollectParams(const CollectParamsArgs& args);
    std::int32_t ApplyLevelItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command);
    std::int32_t ApplySourceItem(TokenItemC& item, LevelOptions& options, ParsedCommandC* command);
    std::int32_t ApplyFromTarget(const ChannelLevelListC& list, std::int32_t type, const TObjectId& identity,
                                 LevelOptions& options, bool keepReference);
    // Home with release: released colour parameters whose system on the
    // channel's manual levels is not released whole are set to their home
    // value instead.
    void KeepColourSystemsTogether(ChannelLevelListC& release, const ChannelLevelListC& current);
    std::int32_t ApplyMakeNull(const ChannelLevelListC* selection, TokenItemC& item, LevelOptions& options);
    std::int32_t NullLiveLevels(const ChannelLevelListC& list);
    std::int32_t ApplyFlip(const ChannelLevelListC* selection, LevelOptions& options);
    std::int32_t ApplyHomeRelease(TokenItemC& item, LevelOptions& options, ParsedCommandC* command);
    std::int32_t ApplyCurveItem(const TokenItemC* item);

    // ---- attributes and record modes ----------------------------------------------------------
    std::int32_t ApplyParameterAttributes(ParsedCommandC& command);
    std::int32_t ApplyRecordModes(ParsedCommandC& command);
    std::int32_t MarkParameters(ChannelLevelListC& list, TObjectId markTarget, bool confirmed);

    // ---- wheel -------------------------------------------------------------------------------
    // 5 without a level scaler, else 0.
    std::int32_t ApplyWheel(std::int32_t user, std::int32_t parameter, std::int32_t steps, LevelOptions& options,
                            bool fine);

    // ---- live level commands (ActionLiveLevels.cpp) --------------------------------------------
    // "ReplaceWith": the parameters of the selection whose present level
    // matches item 0 become the command's matched parameters; 25 when none
    // match, 1 without present levels or item 0, 0 without ReplaceWith.
    std::int32_t MatchReplaceLevels(ParsedCommandC& command);
    // Every other channel's intensity above 0 (not a submaster's) goes to 0.
    std::int32_t ApplyRemainderDim(ChannelLevelListC* selection);
    // Captures the selection's parameters as manual levels, or releases
    // them when some are captured; an empty selection releases everything.
    std::int32_t CaptureSelection(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters);
    // Hands the selection's manual levels back to the background over the
    // time (a negative time: the user's sneak time).
    std::int32_t Sneak(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters, std::int32_t time);
    std::int32_t MakeManualSelection(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters);
    // The present level of every entry becomes a manual level (Live only).
    std::int32_t MakeManual(const ChannelLevelListC& list);
    std::int32_t MakeAbsolute(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters,
                              LevelOptions& options);
    // The present levels become plain levels, references to palettes and
    // presets dropped.
    std::int32_t MakeListAbsolute(const ChannelLevelListC& list, LevelOptions& options);
    // "Park" without a level: parks the present output of the parameters,
    // or unparks them when any is parked.
    std::int32_t ToggleParkSelection(ChannelLevelListC* selection, const std::set<std::int32_t>& parameters);
    // "Address" n "At" level: parked with Park (or in the park kind), else
    // held only until the command is reset; level -1 removes.
    std::int32_t ApplyAddressLevels(ParsedCommandC& command);
    // The address levels without Park go.
    void DropTemporaryAddressLevels();
    // Sends the command word to every selected fixture that knows it; 33
    // when the selection is empty or no fixture knows the word.
    std::int32_t SendFixtureCommand(ParsedCommandC& command);
    // The manual levels of the list fade to what the playbacks and
    // submasters behind them give (intensity to its home value without
    // one, other parameters only with forceTarget), in the timing (null:
    // the user's sneak time) by the parameter's category; the fade engine
    // removes them when the fade ends. Levels a user holds are skipped, or
    // with selectionOnly taken only from the calling user's selection.
    // 21 for an empty list.
    std::int32_t ReleaseToBackground(ChannelLevelListC& list, const PartTimingC* timing, bool forceTarget,
                                     bool selectionOnly);

    // ---- effect assignment (ActionEffectAssignment.cpp) -------------------------------------------
    // "Effect" n on the selected parameters (nothing without an effect
    // number): 25 when a step-based effect yields no parameters for the
    // selection, else 0.
    std::int32_t ApplyEffect(ParsedCommandC& command);
    // Gives the parameters the effect (-2: the one the current cue tracks
    // for each; 0 stops): in Live as references on the changed list (a
    // parameter whose effect the command line started loses its reference
    // instead), started under the command line's key; in the cue kind
    // stored into the current cue with tracking up to the run end.
    void AssignEffect(const ChannelLevelListC& parameters, double number, bool cueOnly, std::int32_t kind);
    // The effect the current cue (in Live playback 0's) tracks for the
    // parameter; 0.0 when none.
    double GetCueEffect(const ParamLevelC& entry);

    // ---- channel order (ActionChannelOrder.cpp) ----------------------------------------------------
    // The order operation of the command on each current target's channel
    // list (the effect's steps for a step-based effect given the selection):
    // 22 before "Clear" and before replacing a non-empty list, unless
    // confirmed; 0 otherwise (a target without a channel list ends the walk).
    std::int32_t ApplyChannelOrder(ParsedCommandC& command);
    // The selection spread over the effect's steps (the working parts when
    // the identity names a part; a part the effect lacks is skipped): one
    // channel per step in turn, or one group per step when several groups
    // are selected; "-" takes the channels out of every step, "+" keeps
    // what the steps hold.
    void AssignEffectSteps(EffectC& effect, const TObjectId& identity, SelectionSetC& selectionSet,
                           const ChannelLevelListC& selection);

    // ---- patch commands (ActionPatchCommands.cpp) -------------------------------------------------
    // Message override "Address already in use, overwrite?".
    static constexpr std::int32_t MESSAGE_ADDRESS_IN_USE = RESULT_ADDRESS_IN_USE;
    // The highest output address a patch command gives.
    static constexpr std::int32_t MAX_PATCH_ADDRESS = 32767;
    // In the patch and address kinds, with the patch fields changed: the
    // selected channels (one address or none) or the addresses named (several,
    // or no selection) are patched, deleted (22 unless confirmed), their
    // pan/tilt flags toggled over all of them, their doubling undone, and a
    // user-made wheel description renamed or deleted. The first non-zero
    // answer of PatchEntry ends the command; entries changed before stay.
    std::int32_t ApplyPatchCommand(ParsedCommandC& command);
    // Makes or changes one patch entry (existing may be null) for the channel
    // (-1 keeps the entry's) at the address (-1 none, 0 or less unpatches),
    // and moves the address on past the entry (or by the offset). 11 when
    // the end would pass the highest address (nothing changed); 22 with
    // message 43 when the range overlaps another channel's entry outside the
    // pending selection and the command is not confirmed.
    std::int32_t PatchEntry(PatchDefC* existing, ParsedCommandC& command, std::int32_t channel,
                            std::int32_t& address);

    // ---- state ---------------------------------------------------------------------------------
    double GetStepEnd() const { return m_stepEnd; }
    // The cue executor of the same context, which knows the levels a user
    // holds (null: none holds any). Set by the maker; not owned.
    void SetCueExecutor(TargetExecutorC* cue) { m_cueExecutor = cue; }
    ChannelLevelListC& GetWorkList() { return *m_workList; }

private:
    // Moves the context to target n of the current list and computes the
    // run end from there; identity is the copy the loop keeps.
    void EnterTarget(double n, TObjectId& identity, SelectionListC& list);
    // The context back to the first target of the list.
    void ReturnToFirstTarget(SelectionListC& list);
    // The current value of an entry as the relative items start from it;
    // false when the entry is to be skipped.
    bool CurrentValue(const ParamLevelC& entry, const ChannelLevelListC* current, const LevelOptions& options,
                      double& value, bool* found);
    // The entries leave the manual and changed-channel lists; submasters
    // take them back.
    void ReleaseEntries(const ChannelLevelListC& list);
    // Puts the user's saved manual levels back and releases the manual
    // entries they lack, leaving alone every channel keep holds (null: none).
    void RestoreManualLevelsExcept(const ChannelLevelListC* keep);
    std::int32_t WriteLive(ChannelLevelC& record, std::int32_t listKind, std::int32_t time);
    void WriteCue(ParamLevelC& entry, const LevelOptions& options);
    void RegisterChange(const ChannelLevelListC& list, std::int32_t kind, std::int32_t number);
    IShowDataC* Show() const;

    ContextC* m_context;
    RuntimeDataC* m_runtime;
    TargetExecutorC* m_cueExecutor = nullptr;
    double m_stepEnd;
    std::unique_ptr<ChannelLevelListC> m_workList;
};
