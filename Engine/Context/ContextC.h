#pragma once
// The command context of one console user.
//
// A context holds where the user works (its kind: Live, 6, or the target
// type the user edits blind), the current target with its number lists, the
// user's command line and the executors that carry a command out. The
// command line hands each completed command to Execute, which runs the
// executor chain in a fixed order against the show data and the live state
// and answers 0, 22 (the command waits for a confirming Enter) or the
// parser-error code that ended it; nothing an earlier step did is undone.
// The context keeps its current target valid when objects are deleted,
// answers the executors' questions about the current target, logs every
// command ("USER n: text") and appends every executed one to the command
// history.
//
// Target types (shared by the context, the parsed command and the
// executors): 1 cue, 2 submaster, 3 palette (list = class 1..4), 4 preset,
// 5 group, 6 Live, 7/8 a playback's / submaster's live levels, 10/11
// effect, 13 macro, 14 park, 19 patch, 20 setup, 24 output address, 27
// show-control event, 34 snapshot, 36 curve, 37 relay. Types 6, 14, 19, 20
// and 24 always exist.
//
// Locking: a context has no lock of its own. Every call (commands from the
// command line, queries of displays and caches, OnRuntimeChange from the
// fade tick) needs the console core's context lock held by the caller.

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Context/CommandResult.h"
#include "ShowDataObjects/ChannelData/IContextC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class ChannelLevelListC;
class ChannelRuntimeDataC;
class EffectC;
class IActionExecutorC;
class ICommandLineC;
class ITargetExecutorC;
class MessageLog;
class ParamLevelC;
class ParsedCommandC;
class RandomSourceC;
class SelectionExecutorC;
class SelectionListC;
class TambFile;
class TextEventRecordC;
class UserC;
class UserListC;
class UserSettingsC;
class LevelScalerC;

class ContextC : public IContextC {
public:
    // Kinds and types the context itself looks at.
    static constexpr std::int32_t KIND_CUE = 1;
    static constexpr std::int32_t KIND_PALETTE = 3;
    static constexpr std::int32_t KIND_LIVE = 6;
    static constexpr std::int32_t KIND_MANUAL = 23;
    static constexpr std::int32_t KIND_PLAYBACK = 7;
    static constexpr std::int32_t OBJECT_NUMBER = 301; // the log's object

    // History kinds.
    static constexpr std::int32_t HISTORY_PLAIN = 0;
    static constexpr std::int32_t HISTORY_CHANGE = 1;
    static constexpr std::int32_t HISTORY_DELETE = 2;
    static constexpr std::int32_t HISTORY_UNDO = 4;

    // runtime, showRoot and users may be null; the user list's services
    // supply the command line, the executors and the random generator.
    ContextC(std::int32_t userNumber, ChannelRuntimeDataC* runtime, IShowDataC* showRoot, UserListC* users);
    ~ContextC() override;
    ContextC(const ContextC&) = delete;
    ContextC& operator=(const ContextC&) = delete;

    // ---- what the channel data reads ---------------------------------------------
    int GetKind() const override { return m_kind; }
    IShowDataC* GetShowData() override { return m_showRoot; }
    ColorModelC* GetColorModel() override;
    ChannelRuntimeDataC* GetRuntimeData() override { return m_runtime; }
    IUserC* GetUserRecord() override;

    // ---- the current target ----------------------------------------------------------
    TObjectId GetCurrentTarget() const override { return m_current; }
    // The part numbers when the current identity has a part, else the target
    // numbers (never null, as the other lists).
    SelectionListC* GetCurrentList() override;
    SelectionListC* GetTargetList() override { return m_targetNumbers.get(); }
    SelectionListC* GetPartList() override { return m_partNumbers.get(); }
    // The working list of the command in progress (not a Delete, not empty),
    // else the context's own.
    SelectionListC* GetWorkingList() override;
    // The target numbers of the command in progress (not a Delete, not
    // empty, its identity with a part), else the part numbers.
    SelectionListC* GetWorkingPartList() override;
    // Never null.
    ICommandLineC* GetCommandLine() override { return m_commandLine.get(); }
    bool IsListView() const override { return m_listView; }
    void SetListView(bool on) { m_listView = on; }
    int GetUserNumber() const override { return m_userNumber; }

    // Moves the user: kind, identity and numbers (null: none). Leaving the
    // patch kinds (19, 24) for another applies the pending patch changes.
    void SetCurrentTarget(std::int32_t kind, const TObjectId& identity, const SelectionListC* numbers);
    // SetCurrentTarget with the present kind.
    void SetCurrentIdentity(const TObjectId& identity, const SelectionListC* numbers);
    // Makes the current target valid again when it no longer exists (the
    // previous target of the kind, else the next, else unset; palettes keep
    // what the search gave). kindFilter 0 is any kind. True when it moved.
    bool RefreshCurrentTarget(std::int32_t kindFilter);
    // Sets the identity's part (when set) or number; nothing else changes.
    void SetCurrentNumber(double number);
    // The identity the current target of the type means for this user
    // (number -1.0: the current one).
    TObjectId ResolveTarget(std::int32_t type, double number, bool liveOnly, bool useCommand);
    // The effect the current effect identity names; null when none.
    EffectC* ResolveType10Target();

    // ---- commands -----------------------------------------------------------------------
    std::int32_t Execute(ParsedCommandC& command);
    // The wheel, cue and event steps of a text event alone; 0.
    std::int32_t ExecuteTargetRecord(TextEventRecordC& record);
    // "USER n: text" (at most 4095 characters) to the message log; nothing
    // for an empty text.
    void LogCommand(const ParsedCommandC& command);
    // One message of category 16, severity 4, source "Context", object the
    // number; nothing without a message log.
    void LogEvent(const char* text, std::int32_t number);
    // Turns an excluded parameter selection into the types it leaves.
    void PrepareSelection(ParsedCommandC& command);
    // Sets the command's result target from its action and checks or makes
    // it; 22 when a new cue (or a first part of a plain cue) needs a
    // confirming Enter.
    std::int32_t ResolveCommandTargets(ParsedCommandC& command);
    ParsedCommandC* GetCommandInProgress();

    // ---- levels of the current target -------------------------------------------------
    // kind 0 is the context's kind; null when the kind has no levels.
    ChannelLevelListC* GetTargetLevels(bool useStored, bool secondStage, std::int32_t kind);
    ParamLevelC* GetTargetChannel(std::int32_t channel, bool useStored, bool secondStage);
    ParamLevelC* GetTargetParameter(const ParamLevelC& entry);
    ChannelLevelListC* GetSourceLevels(bool useStored, std::int32_t kind);

    // ---- the user ------------------------------------------------------------------------
    // The user's record (made when missing); null without a user list.
    UserC* GetUser();
    // The current selection; with fallBack and an empty current one, the
    // pending one. Null without a record.
    ChannelLevelListC* GetUserSelection(bool fallBack);
    ChannelLevelListC* GetUserLastSelection();
    LevelScalerC* GetUserScaler();
    // The user's desk settings (made when missing); null without a show.
    UserSettingsC* GetUserSettings();
    bool IsUserCueOnly();
    // Whether a command records into the cue alone: tracking 2 ("CueOnly")
    // yes, 1 ("Track") no, otherwise the user's default. Also without a
    // context (false then for the default).
    static bool IsCueOnly(ContextC* context, std::int32_t tracking);
    std::int32_t GetUserUpdateMode();
    void SetUserUpdateMode(std::int32_t mode);

    // ---- the live state ------------------------------------------------------------------
    // Clears every list of the show (with notification) and resets the live
    // state.
    void ClearAll();
    // A queued change of a fade tick: the entries of that live list whose
    // fades ended go to the action executor (manual levels, kind 23) or
    // leave the playback (kind 7). 0.
    std::int32_t OnRuntimeChange(std::int32_t changeKind, std::int32_t number);

    // Stores or loads the list-view flag, kind, identity, the three lists
    // and the command line's state.
    void Serialize(TambFile& archive);

    // ---- owned parts -----------------------------------------------------------------------
    SelectionExecutorC& GetSelectionExecutor() { return *m_selectionA; }
    SelectionExecutorC& GetEventEditor() { return *m_selectionB; }
    SelectionExecutorC& GetTargetChecker() { return *m_selectionC; }
    IActionExecutorC& GetActionExecutor() { return *m_action; }
    ITargetExecutorC& GetTargetExecutor() { return *m_targetA; }
    ITargetExecutorC& GetCueExecutor() { return *m_targetB; }
    ITargetExecutorC& GetEventExecutor() { return *m_targetC; }
    UserListC* GetUserList() const { return m_users; }
    RandomSourceC& GetRandom();

private:
    // After a command: the stored levels and the live values that refer to
    // a palette or preset the command changed take its level. Needs the
    // context lock, as Execute.
    void FollowReferenceChanges();
    // The history kind of an executed command; false: no record.
    bool HistoryKind(const ParsedCommandC& command, std::int32_t& kind) const;
    void AppendHistory(const ParsedCommandC& command, std::int32_t kind);
    // Brings a stored list's channel references up to the show's stamp.
    ChannelLevelListC* UpToDate(ChannelLevelListC* levels);

    std::int32_t m_kind;
    bool m_listView;
    // Set while RefreshCurrentTarget moves the target.
    bool m_refreshing = false;
    TObjectId m_current;
    std::unique_ptr<SelectionListC> m_targetNumbers;
    std::unique_ptr<SelectionListC> m_partNumbers;
    std::unique_ptr<SelectionListC> m_workingList;
    // The numbers of the command in progress's working list.
    std::unique_ptr<SelectionListC> m_commandWorkingList;
    std::int32_t m_userNumber;
    std::unique_ptr<ChannelLevelListC> m_targetLevels;
    std::unique_ptr<ICommandLineC> m_commandLine;
    std::unique_ptr<SelectionExecutorC> m_selectionA;
    std::unique_ptr<IActionExecutorC> m_action;
    std::unique_ptr<ITargetExecutorC> m_targetA;
    std::unique_ptr<ITargetExecutorC> m_targetB;
    std::unique_ptr<ITargetExecutorC> m_targetC;
    std::unique_ptr<SelectionExecutorC> m_selectionB;
    std::unique_ptr<SelectionExecutorC> m_selectionC;
    UserListC* m_users;
    IShowDataC* m_showRoot;
    ChannelRuntimeDataC* m_runtime;
    MessageLog* m_log;
    std::unique_ptr<RandomSourceC> m_ownRandom;
};
