#pragma once
// The one object between the user interface, the control surface and the
// network on one side and the show data and the engine on the other. It
// owns the show document, the live playback state, the command contexts of
// the console users, the framework object, the patch manager, the message
// log, the timing graphs and the two loops that drive the console: the
// 62 ms main pass on the GUI thread (UpdataData) and the fade tick thread.
//
// Life: constructed (show, engine, framework object; no timer, no thread)
// -> Initialize (network started or offline, patch manager, 62 ms timer)
// -> first main pass (notifier initialised, fade thread started) ->
// running -> teardown (fade thread stopped and joined, timers stopped,
// objects deleted). Created, initialised and destroyed on the GUI thread.
//
// Locking: the context lock "ContextWrapper Data" (recursive) guards the
// show data, the live playback state, the command contexts and the console
// caches. The main pass takes it three times per pass (show control,
// "Main", "Main2"), never across the input stages; the fade thread takes it
// for AdvanceRuntime only and sends the tick command after releasing it.
// The constructor holds it while it builds the live playback state, the
// show-control engine and the users on the show's lists.
// The role of the console (IMultiConsoleC) is read afresh for every
// decision. m_hFadeThread, m_LastTickTime, m_MasterTickTime and the tick
// timing words are atomics, read by the diagnostics from any thread.
//
// Settings (vek.ini): [MultiConsole] UserID (1, clamped to 1..10) and Name
// ("Console", at most 31 characters), [VEK] Log ("D:\TambConsole.log"),
// [DMX] TickSize (22, at least 22); each is written back as used.
//
// Further locks: "ContextWrapper Commands" guards the multi-console
// command queue and its flags (taken after the context lock, never
// before), "ContextWrapper LoadStatus" the load results, "ContextWrapper
// EventTexts" the event-log texts waiting for the GUI thread; each is held
// only around its own words.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "Common/TrackedMutexC.h"
#include "Console/Core/IEventLogDialogC.h"
#include "Console/Core/MagicSheetListC.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "Console/Core/RemoteDirList.h"
#include "Console/Core/ShowArchiveDirC.h"
#include "PersistentStorage/IContextAccessorC.h"
#include "PersistentStorage/IEventLogSinkC.h"
#include "ShowDataObjects/ChannelData/IContextC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/IShowInformationC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Patch/INotifyC.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Platform {
class IClockC;
}
class CommandGrammarC;
class ContextC;
class ContextCommand;
class FaderPotC;
class FaderPotSetC;
class GenericDescC;
class MacroListC;
class PatchDefC;
class EffectC;
class ICommandLineC;
class IConsoleInputC;
class ILevelStoreC;
class ICommandLineFactoryC;
class IExecutorFactoryC;
class IFaderPotSetC;
class IFaderStateC;
class IMainPassStagesC;
class IMultiConsoleC;
class IMultiConsoleDialogsC;
class IPatchManagerC;
class ITimeLogC;
class MessageLog;
class PackedInputProcessor;
class QueuedContextCommand;
class ShowFilter;
class RuntimeDataC;
class ChannelLevelListC;
class ServiceListNotifierC;
class ShowDocumentC;
class UserListC;

// What the console's application hands the wrapper; every member has a plain
// default.
struct ContextWrapperServicesC {
    // The millisecond clock of the passes and ticks (null: the system clock).
    Platform::IClockC* clock = nullptr;
    // Makes the framework object with the wrapper as its listener (null: an
    // OfflineFrameworkC, whose network never starts).
    std::function<std::unique_ptr<IBrenixACNFrameworkC>(IBrenixFrameworkC::IBrenixFrameworkNotifyC*)>
        makeFramework;
    // Makes the multi-console object through the started framework from
    // vek.ini (text, user number); owned by the framework's service (null
    // function or null result: a console without one).
    std::function<IMultiConsoleC*(IBrenixACNFrameworkC&, const char*, int)> createMultiConsole;
    // Makes the patch manager (null: one that sends nothing).
    std::function<std::unique_ptr<IPatchManagerC>()> makePatchManager;
    // Makes the users' command lines (null: command lines running the
    // console's grammar).
    ICommandLineFactoryC* commandLines = nullptr;
    // Makes the users' command executors (null: the engine's own).
    IExecutorFactoryC* executors = nullptr;
    // The main pass's stages of other subsystems (null: none run).
    IMainPassStagesC* stages = nullptr;
    // Makes a timing graph (name, range, scale; null: no graphs).
    std::function<std::unique_ptr<ITimeLogC>(const char*, double, double)> makeTimeLog;
    // Makes the show-control engine over the framework and the show (null:
    // a console without show control).
    std::function<std::unique_ptr<IShowControlC>(IBrenixACNFrameworkC&, ShowDocumentC&)> makeShowControl;
    // Makes the event log dialog on the first pass (null: none; texts go to
    // the message log).
    std::function<std::unique_ptr<IEventLogDialogC>(IEventLogDialogC::ClosingCallbackC&)> makeEventLog;
    // The macro player's macros, handed to the show at set-up and before
    // every save and load (null function: the show keeps what it has).
    std::function<MacroListC*()> macroData;
    // The multi-console dialogs (null: none; show requests then wait for
    // AnswerShowRequest). Not owned; must outlive the wrapper.
    IMultiConsoleDialogsC* multiConsoleDialogs = nullptr;
    // Restores the workspace layout ("wsconfig.dat") after a synchronising
    // transfer load (null: a console without a workspace).
    std::function<void()> restoreLayout;
    // The input processor (null: engine and show-control requests are
    // dropped). Not owned; must outlive the wrapper.
    IConsoleInputC* input = nullptr;
    // The magic sheets (null: a list that measures its labels by estimate).
    // The wrapper loads them from their file when it is built and saves them
    // when it ends.
    std::unique_ptr<MagicSheetListC> magicSheets;
    // Whether to run the lock log while the wrapper lives.
    bool startMutexLog = true;
    // False: the first pass does not start the fade thread (tests drive
    // TickFadeEngine themselves).
    bool startFadeThread = true;
    // The software's whole release text and the language name of the
    // application (empty: none), joined for the other consoles' check.
    std::string versionText;
    std::string languageName;
};

class ContextWrapperC : public QObject,
                        public IBrenixFrameworkC::IBrenixFrameworkNotifyC,
                        public INotifyC,
                        public IShowInformationC::ListenerC,
                        public IEventLogSinkC,
                        public FixtureDescListC::FixtureListNotifier,
                        public IShowCtrlCallback,
                        public IContextC::IContextCallbackC,
                        public IContextAccessorC,
                        public IEventLogDialogC::ClosingCallbackC,
                        public CommandHistory::ListenerC,
                        public MultiConsoleNotifyC,
                        public ChangeSetC::ChangeObserverC {
    Q_OBJECT

public:
    static constexpr int TIMELOG_COUNT = 4;
    enum TimeLogIndex { TIMELOG_HEARTBEATS = 0, TIMELOG_GUI = 1, TIMELOG_PROCESS_COMMANDS = 2, TIMELOG_COMMAND_Q = 3 };
    static constexpr int KEY_LATCH_COUNT = 11;
    static constexpr int PASS_PERIOD_MS = 62;
    static constexpr int SPARE_PERIOD_MS = 22;
    static constexpr int CONNECTION_DIALOG_DELAY_MS = 2000;
    static constexpr int MIN_TICK_SIZE = 22;
    static constexpr std::uint32_t MIN_FADE_WAIT = 5;
    static constexpr std::uint32_t LOG_SIZE_LIMIT = 20971520;
    static constexpr int LOG_ROTATIONS = 5;
    // The start's line for a console set up offline (vek.ini [MultiConsole]
    // Mode=Offline), where an online console that could not make its
    // multi-console object logs an error.
    static constexpr const char* OFFLINE_MODE_LINE =
        "MultiConsole Offline: this console runs on its own (vek.ini [MultiConsole] Mode=Offline)";
    // The relayed object changes (cues and lists, submasters, fixtures).
    static constexpr int RELAY_KIND_COUNT = 3;
    // A patch listener's one operation.
    using PatchListenerC = std::function<void()>;
    // The patch grids' shared address-row map: address key (an absolute
    // address, or a part address + 0.5) to the entry on that row, or null.
    // Only the patch grids touch it, on the GUI thread.
    using PatchGridMapC = std::map<double, const PatchDefC*>;
    // Load results (under the load-status lock).
    enum LoadResult { LOAD_NONE = 0, LOAD_SUCCEEDED = 1, LOAD_FAILED = 2 };
    // The lock log's entries of the GUI and the fade thread.
    static constexpr int LOCK_THREAD_GUI = 0;
    static constexpr int LOCK_THREAD_FADE = 1;
    // The fade thread's states (m_hFadeThread).
    enum FadeThreadState { FADE_NOT_STARTED = -2, FADE_STOPPED = -1, FADE_STOP_REQUESTED = 0, FADE_RUNNING = 1 };

    explicit ContextWrapperC(ContextWrapperServicesC services = {});
    // The teardown: fade thread stopped and joined, timers stopped, objects
    // deleted in order.
    ~ContextWrapperC() override;
    ContextWrapperC(const ContextWrapperC&) = delete;
    ContextWrapperC& operator=(const ContextWrapperC&) = delete;

    // The application's instance, made on first use from any thread under
    // the class lock "ContextWrapper"; Shutdown deletes it.
    static ContextWrapperC* Instance();
    // Makes the application's instance with these services (the console
    // core does so at start-up); the instance that exists already, with its
    // own services, when one was made before.
    static ContextWrapperC* Create(ContextWrapperServicesC services);
    static void Shutdown();
    // The application's instance when it was made, else null (makes
    // nothing, takes no lock; a crash handler may ask).
    static ContextWrapperC* Existing();

    // Second start-up phase: the network (or the offline patch), the
    // timers.
    void Initialize();

    // ---- the fade tick (any thread; the fade thread in the console) -------------------
    // One tick; 0 to go on, -1 to stop.
    int TickFadeEngine();
    // Advances the live state by elapsed ms and hands the levels on.
    // Needs the context lock held.
    void AdvanceRuntime(int elapsed);
    // The fade thread's loop (returns when stopped).
    void FadeTickThreadProc();
    // The wait before the next tick: aims at last + tickSize, never below
    // MIN_FADE_WAIT.
    static std::uint32_t FadeWait(std::uint32_t last, std::uint32_t tickSize, std::uint32_t now);

    // ---- command entry ------------------------------------------------------------------
    // Executes or forwards one command text for a user (-1: the own user);
    // the command line's result, 0 when nothing ran here. Takes the context
    // lock ("ProcessInput") to execute. Input that only the master runs and
    // that cannot go there (no link, show not synced) is refused: it is
    // collected and logged once per main pass (ReportInputNotSent).
    int ProcessInput(const char* text, int kind, int user = -1);
    // Main-pass step: logs the input refused since the last pass in one
    // line, "MultiConsole: no link to the master, input not sent: <keys>",
    // or, linked while the show from the master is not loaded yet,
    // "MultiConsole: the show from the master is not loaded yet, input not
    // sent: <keys>".
    // Takes the queue lock.
    void ReportInputNotSent();
    // A key word wrapped in blanks (not digits, "." or kind 2); false
    // without an own command line.
    bool SendTextCommand(const char* text, int kind, int user = -1);
    // Sends a context command to the other consoles: types 0 to 7 only
    // while the queue runs (read under the queue lock), types 9 to 12
    // always. False for an empty or unreadable command and when the
    // multi-console object did not take it.
    bool SendCommand(const unsigned char* bytes, int length);
    // The same; the always-sent flag follows the command's type.
    bool SendCommand(const unsigned char* bytes, int length, bool) { return SendCommand(bytes, length); }
    // Runs the queued commands in order for at most 500 ms: ticks on the
    // fade thread (onFadeThread), everything else on the GUI thread; a head
    // of the other kind, or of types 0 to 7 while the queue does not run,
    // stops the run. Takes the context lock for the run and the queue lock
    // inside it.
    void processCommands(bool onFadeThread);
    // Takes the command-queue lock.
    bool IsCommandQueueEnabled();
    bool IsCommandQueueRunning();
    int QueuedCommandCount();
    // The most commands the queue has held at once.
    int PeakQueuedCommandCount();
    std::uint32_t QueuedBytes();

    // ---- the multi-console link (the multi-console object's threads) -------------------
    static constexpr std::uint32_t QUEUE_LIMIT = 327272;
    static constexpr std::uint32_t PROCESS_LIMIT_MS = 500;
    // Queues a received message. True when it was refused (negative length,
    // unreadable, from a peer or for a user that may not send it, queue
    // overflow); false when queued or left out while queueing is disabled.
    // Takes the queue lock.
    bool receivedCommand(int length, const unsigned char* bytes, int source) override;
    // Starts or stops queueing; purge removes every queued command but
    // types 9 to 12. Takes the queue lock.
    void enableCommandQ(bool start, bool purge) override;
    void getCommandQState(bool& enabled, bool& running) override;
    // After a transferred show was loaded: the queue runs (ok) or stops and
    // is purged.
    void StartQueuedCommands(bool ok);
    // This console has just connected to its master (GUI thread).
    void Connected() override;
    // A connection to another console dropped (its component identifier,
    // 16 bytes or null, and its handle).
    void ServiceDisconnected(const std::uint8_t* cid, int handle);
    // Switches the backup state; false on a console that is not online or
    // is a client.
    bool NotifyBackup(const char* text, bool activate, bool send);
    // On an online console with a name: a type-3 save request.
    bool SendSaveRequest(const char* name);
    // Role predicates, read afresh each time.
    bool isOnlineAndInControl() const;
    // Whether this console may take control: online, not in control, with
    // a patch manager, and the master or a backup that has been connected
    // to its master.
    bool IsStandingBy() const;
    // Whether this console may release control: offline or in control,
    // and a master with a connected backup or a backup connected to its
    // master.
    bool IsBackupLinked() const;
    // The folders and show files of a folder under the show folder (null:
    // refused, logged, or a folder is missing).
    std::unique_ptr<RemoteDirRecord> ListShowDirectory(const RemoteDirEntry* path);
    RemoteDirList& GetRemoteDirList() { return m_RemoteDirs; }
    // The object-change relay (the data-change notifier's operation 1): a
    // changed fader page (kind 17), macro (13) or snapshot (34) goes to the
    // other consoles as a blob unless a received blob of the kind is being
    // applied. Object numbers travel as int32: a number that is not whole is
    // logged and not sent. GUI thread.
    void OnObjectChanged(double objectId, double listId, int kind);
    // Packs an object (PackedInputProcessor::Write) and sends it as a blob
    // command; false offline, when packing fails or gives nothing.
    bool SendBlob(int blobType, int firstId, int secondId);
    // The running instance of the effect's number (none: nothing) takes the
    // effect's current data again, spread afresh, and the held flag. Needs
    // the context lock held.
    void RefreshRunningEffect(const EffectC& effect, bool held);
    // Packs a record as a remote-directory blob and sends it (online only).
    bool SendRemoteDirBlob(const RemoteDirRecord& record, bool request);
    // Packs a fixture description (whole: 1, its identity: 0) and sends it
    // as a blob command; false offline or when packing fails.
    bool SendFixtureBlob(GenericDescC* description, int whole);
    // Sets whether fixture changes are relayed; the old setting. GUI
    // thread, under the context lock.
    bool SuppressFixtureRelay(bool on);
    // The three relayed object lists (fader pages, macros, snapshots) are
    // observed while the wrapper is initialised; the macro list follows the
    // one the show holds now. Needs the context lock held.
    void TrackRelayedLists();
    // ---- ChangeSetC::ChangeObserverC: the relayed lists' changes ---------
    void OnDataChanged(double number, double listNumber, int changeCode) override;
    // On a console not in control: asks the master to load a show file of
    // its show folder; the event log shows the wait.
    bool SendShowRequest(const char* name, const ShowFilter* filter);
    PackedInputProcessor& GetPackedInput() { return *m_pPackedInput; }

    // ---- show saving and loading (GUI thread) ------------------------------------------
    // Saves the show on the save thread; nothing while a save runs. The
    // next main pass (or a load, or the teardown) runs the post-save.
    // Hands the macro player's macros to the show (when the application
    // gives them). Needs the GUI thread.
    void HandMacroData();
    void SaveShow(const char* path, int storageOption, bool transfer, bool sendRequest);
    // What became of the last SaveShow once its post-save ran.
    enum class SaveOutcomeE {
        NOT_STARTED,    // refused (a save runs, no show) or not yet ended
        SAVED,
        FAILED,         // GetSaveFailure says why
        LEFT_TO_MASTER, // a console that follows its master asked the master to save
    };
    SaveOutcomeE GetSaveOutcome() const { return m_saveOutcome; }
    // The storage's reason of the last failed save ("" when it gave none).
    const std::string& GetSaveFailure() const { return m_saveFailure; }
    // Hands every change made so far (the pass's own change reports, as
    // the pass would) to the show storage and journals all of it at once,
    // so that a save, a load or an answer to the operator comes after
    // them. True when all is in the working files. Takes the context lock
    // and the storage's locks; GUI thread.
    bool JournalAnsweredChanges();
    // The save thread's work; its exit code (0 saved, 2 no show, 3 failed).
    int SaveThreadProc();
    void PostSave(bool success);
    bool IsSaving() const { return m_saveThread.joinable(); }
    // The file the last save wrote or tried to write.
    const std::string& GetSavePath() const { return m_SavePath; }
    // Main pass: the post-save once the save thread has ended.
    void PollSave();
    // Waits for a running save and runs its post-save.
    void WaitForSave();
    // Before the console ends (GUI thread, once its event loop stopped):
    // a running save finishes, one more main pass runs what is queued and
    // hands every change to the show storage, and the storage journals all
    // it holds at once. True when every change is in the working files;
    // otherwise the message log says so (dispatched before the return), why
    // gets the reason, and the working files keep what their last pass wrote.
    // Bounded: the journalling stops at the first write that fails. Takes
    // the context lock (in the pass) and the storage's locks.
    bool FinishForEnd(std::string* why = nullptr);
    // Loads a show file under the context lock; true when it loaded.
    bool LoadShow(const char* path, bool synchronising, bool keepArchivePath, const ShowFilter* filter, int showType);
    // A save request from another console: a plain name relative to the
    // show folder ending in ".zod"; anything else is refused and logged.
    void SaveRequested(const char* name);
    // ---- the multi-console object's save and load hooks ----
    // The master writes the show for a transfer; false when the save
    // started.
    bool WriteTransferFile() override;
    static const char* TransferSourceName() { return "transfer_src.zod"; }
    static const char* TransferDestinationName() { return "transfer_dst.zod"; }
    const char* TransferSourceFile() const override { return TransferSourceName(); }
    const char* TransferDestinationFile() const override { return TransferDestinationName(); }
    // A client loads a received show (synchronising unless ordinary), then
    // its queue starts (or stops on failure).
    bool loadFile(const char* path, bool ordinary, const unsigned char* filter, int filterSize, int showType,
                  const char* showFileName) override;
    // The master loads a show uploaded by a client.
    bool LoadUploadedShow(const char* path, const unsigned char* filter, int filterSize, int showType) override;
    // The archive-relative form of a show file (null: the show's own
    // path); empty when none.
    std::string ShowFileRelativePath(const char* name) override;
    // The show folder joined with the file-name part of name; empty when
    // name is empty.
    std::string ArchivePathOf(const char* name) override;
    void SynchronizationStarted() override;
    void SynchronizationEnded(bool ok) override;
    void IncompatibleVersions() override;
    // A transfer's progress bar in the event log (GUI thread).
    void TransferProgress(int index, int kind, std::int64_t done, std::int64_t total) override;
    // Tells the patch manager.
    void RoleChanged() override;
    void MasterStateChanged(int) override {}
    // The release text, then "." and the language name when there is one.
    std::string VersionText() override;
    // A show request waits for the operator (0 -> 1); the old state. Any
    // thread.
    int ShowRequested() override;
    // An operator's command the master did not take before the link was
    // lost: reported with the input not sent (ReportInputNotSent). Takes the
    // queue lock; any thread.
    void commandNotTaken(int length, const unsigned char* bytes) override;
    // Main pass: once the connection dialog may show, queues the
    // show-request confirmation to the event loop (GUI thread).
    void HandleShowRequest();
    // Queues the Network Mode dialog to the event loop (nothing without the
    // dialogs or a multi-console object). GUI thread.
    void OpenNetworkMode();
    // Streaming ACN or the older network is on.
    bool IsNetworking() const { return m_NetworkMode != 0; }
    // The wrapper's multi-console dialogs (null: none).
    IMultiConsoleDialogsC* GetMultiConsoleDialogs() const { return m_services.multiConsoleDialogs; }
    // The operator's answer to a sync that waits for confirmation, as the
    // confirmation dialog gives it: fetch the master's show, or decline
    // (then the master selection runs). False when no sync waits for an
    // answer or the dialog is open. GUI thread.
    enum class ShowRequestAnswerC { CONFIRM, DECLINE };
    bool AnswerShowRequest(ShowRequestAnswerC answer);
    // Ends a sync in progress, one waiting for confirmation too; false when
    // none runs. GUI thread.
    bool AbortSynchronization();
    int ShowRequestState() const { return m_ShowRequestState.load(); }
    // The workspace's window is up: the connection dialog shows 2000 ms
    // later, and show requests may be confirmed from now on.
    void ScheduleConnectionDialog();

    // ---- accessors (GUI thread) ----------------------------------------------------------
    ContextC* GetContext(const void* key, int user, bool create);
    ContextC* GetOwnContext() const { return m_pContext; }
    // The console's user number (vek.ini [MultiConsole] UserID).
    int GetUserID() const { return m_UserID; }
    ICommandLineC* GetOwnCommandLine() const { return m_pCommandLine; }
    // The own user's current and last channel selection; null without a
    // context.
    ChannelLevelListC* GetSelection();
    ChannelLevelListC* GetLastSelection();
    int GetSelectionCount();
    int GetFaderLevelByName(const char* name, int number);
    // The live state's fader-pot set; null without one or when flag is false.
    IFaderPotSetC* GetFaderList(bool flag);
    // The same set as the live state keeps it; null without a live state.
    FaderPotSetC* GetFaderPotSet();
    // The fader-state record of a playback fader (0..30); null when flag is
    // false or there is none.
    IFaderStateC* GetFaderEntry(int number, bool flag);
    // The own context's current target of a kind (ContextC::ResolveTarget
    // with the other arguments); kind 1 under the context lock
    // ("GetCurrentTarget"). Unset without a context.
    TObjectId GetCurrentTarget(int kind, double number, bool liveOnly, bool useCommand);
    // The own user's parameter and category filter sets; null without a
    // context. CopyParameterFilter is empty then.
    std::set<int>* GetParameterFilter();
    std::set<int>* GetCategoryFilter();
    std::set<int> CopyParameterFilter();
    // The live playback state's level store; null without one.
    ILevelStoreC* GetChannelLevels();
    // The live channel list (the final output stage); null without one.
    ChannelLevelListC* GetLiveChannels();
    // A channel's selected, last-selected and unleveled flags; false
    // outside 1..the show's channel count.
    bool GetChannelFlag0(int channel);
    bool GetChannelFlag1(int channel);
    bool GetChannelFlag2(int channel);
    // True for a channel outside 1..the channel count, without a show or
    // patch, or whose every patched mode has a single intensity parameter.
    bool IsIntensityOnlyChannel(int channel);
    // Brings the channel references of a target (mode 1 cue, 2 submaster,
    // 3 palette, 4 preset) up to the show's stamp, under the context lock
    // ("ContextWrapperC RefreshReferences").
    void RefreshReferences(int mode, const TObjectId& identity);
    PatchGridMapC& GetPatchGridMap() { return m_PatchGridMap; }
    // Listeners called after every patch change; Add returns the handle
    // Remove takes.
    int AddPatchListener(PatchListenerC listener);
    void RemovePatchListener(int handle);
    bool GetKeyLatch(int index) const { return m_KeyLatches[static_cast<std::size_t>(index)] != 0; }
    void ToggleKeyLatch(int index);
    void ClearKeyLatches();
    // Reports (number 0) every change of the key latches (data kind 14).
    ChangeSetC& GetKeyLatchNotifier() { return m_KeyLatchNotifier; }
    ITimeLogC* GetTimeLog(int index);
    void LogMessage(const char* text);
    void LogError(const char* text);
    // LogError from a crash handler with a time text made by the caller:
    // one attempt that never waits and allocates nothing (the message log's
    // TryLogMsg); the object is the framework's CID text (empty without a
    // framework). False when the log was busy, closed or missing.
    bool TryLogError(const char* text, const char* time);
    // A file the console runs without, or on its built-in defaults for (the
    // fixture library, the on-screen keyboard map), found while it starts:
    // logged as an error at once and kept for the start to show the
    // operator (ConsoleAssemblyC::OpenWorkingShow). GUI thread, before the
    // first pass; no lock.
    void AddStartProblem(const std::string& text);
    const std::vector<std::string>& GetStartProblems() const { return m_startProblems; }

    // ---- load status (the event log shows it) -------------------------------------------
    // A client load began (GUI thread); its result (any thread). Take the
    // load-status lock.
    void clientLoadInitiated() override;
    void clientLoadFileResult(bool ok) override;
    // A show requested from the master: the pass watches for its failure.
    void SetMasterLoadPending(bool pending) { m_MasterLoadPending = pending; }
    void MasterLoadFailed();
    IEventLogDialogC* GetEventLog() const { return m_pEventLog.get(); }
    // The workspace closed the dialog.
    void CloseEventLog() { m_pEventLog.reset(); }
    bool IsSynchronizing() const { return m_Synchronizing; }
    void SetSynchronizing(bool on) { m_Synchronizing = on; }

    // ---- relay suppression (GUI thread) ---------------------------------------------------
    void SuppressObjectRelay(int kind) { m_SuppressObjectRelay[static_cast<std::size_t>(kind)] = 1; }
    bool IsObjectRelaySuppressed(int kind) const { return m_SuppressObjectRelay[static_cast<std::size_t>(kind)] != 0; }

    // ---- INotifyC (GUI thread, under the context lock) ----------------------------------
    void PatchChanged() override;
    // ---- IShowInformationC::ListenerC (GUI thread) -----------------------------------------
    void OnShowPropertyChanged() override;
    // ---- IEventLogSinkC ----------------------------------------------------------------------
    // Any thread: a text for the event log off the GUI thread waits for the
    // next pass (or post-save), which adds it; the dialog is GUI-only.
    void LogEvent(const char* text, int fromStorage) override;
    // Hands the waiting event-log texts to the dialog (GUI thread; takes
    // "ContextWrapper EventTexts" around the list only).
    void FlushEventTexts();
    // ---- FixtureDescListC::FixtureListNotifier (under the context lock) ---------------------
    void FixtureChanged(GenericDescC* description, bool added) override;
    IPatchCollectionC* GetPatchCollection() override;
    // ---- IShowCtrlCallback -------------------------------------------------------------------
    void OnShowControlItems(const CommandItemListC& items) override;
    // A learned show-control event: queued as the console's own input.
    void OnLearnedItems(const CommandItemListC& items) override;
    // ---- IEventLogDialogC::ClosingCallbackC (GUI thread) --------------------------------------
    void OnEventLogClosing() override;
    // ---- CommandHistory::ListenerC (GUI thread, under the context lock) ----------------------
    void OnNewUndoStep(std::int32_t step) override;
    void OnHistoryCleared() override;
    void OnRecordAdded(const CommandRecordC& record) override;
    bool MayAddRecord(const CommandRecordC& record) override;
    // The show storage finished an asynchronous save (GUI thread).
    void OnSaveFinished();

    // ---- IContextAccessorC -------------------------------------------------------------
    TrackedMutexC* GetLock() override { return &m_ContextLock; }
    IRuntimeDataC* GetRuntimeData(const ScopedTrackedLockC* guard) override;

    // ---- IBrenixFrameworkNotifyC ---------------------------------------------------------
    // Kind 0 marks the multi-console service list changed; returns code.
    int SetServiceListDirty(int code) override;
    // A message-log line; a null or empty object takes the framework's CID
    // text.
    void LogRecord(std::uint32_t category, std::uint32_t severity, const char* source, const char* object,
                   const char* text) override;
    // Ignored.
    void OnServiceOnline(ServiceDefC definition) override;
    void OnServiceOffline(ServiceDefC definition) override;
    void OnServiceConnected(ServiceDefC definition) override;
    void OnRemoteProperty(ServiceDefC definition, const CSessionID& session, std::int32_t sender,
                          const CDMPAddress& address, std::uint32_t length, const std::uint8_t* values,
                          int reply) override;
    // The master lost, or a backup or client connection of the multi-console
    // object (ServiceDisconnected).
    void OnServiceDisconnected(ServiceDefC definition) override;

    // ---- IContextCallbackC (under the context lock) -----------------------------------------
    void Undo(int value) override;
    void SetFaderLevel(int kind, double number, int level) override;
    void QueueCommandItems(CommandItemListC* items) override;
    void RecordSnapshot(double number) override;
    void RecallSnapshot(double number) override;

    // ---- state read by the diagnostics and tests -------------------------------------------
    int m_UserID = 1;
    std::string m_ConsoleName;
    std::string m_LogPath;
    std::vector<std::string> m_startProblems;
    int m_NetworkMode = 0;
    int PassCount() const { return m_PassCount; }
    int FadeThreadState() const { return m_hFadeThread.load(); }
    std::uint32_t LastTickTime() const { return m_LastTickTime.load(); }
    // The tick time the master sent last (0 before any).
    std::uint32_t MasterTickTime() const { return m_MasterTickTime.load(); }
    int TickDuration() const { return m_TickDuration.load(); }
    bool IsUpdateTimerActive() const { return m_UpdateTimer.isActive(); }
    bool IsServiceListDirty() const;
    ServiceListNotifierC* GetServiceListNotifier() const { return m_pServiceListNotifier.get(); }
    IShowControlC* GetShowControl() const { return m_pShowControl.get(); }
    MagicSheetListC* GetMagicSheets() const { return m_pMagicSheets.get(); }
    ShowArchiveDirC& GetShowArchiveDir() { return m_ShowArchiveDir; }
    IMultiConsoleC* GetMultiConsole() const { return m_pMultiConsole; }
    // The framework object (an offline one when the application gave none).
    IBrenixACNFrameworkC* GetFramework() const { return m_pFramework.get(); }
    IPatchManagerC* GetPatchManager() const { return m_pPatchManager.get(); }
    RuntimeDataC* GetRuntime() const { return m_pRuntimeData.get(); }
    ShowDocumentC* GetShowDocument() const { return m_pShowDocument.get(); }
    MessageLog* GetMessageLog() const { return m_pMessageLog.get(); }

public Q_SLOTS:
    // The main pass (GUI thread).
    void UpdataData();
    // Creates and shows the connection dialog (GUI thread).
    void onInitMultiConsoleConnectionDialog();
    // Runs the answer to the waiting show request (state 2 held).
    void ApplyShowRequestAnswer(ShowRequestAnswerC answer);
    // Runs the queued confirmation dialog and its answer (state 2 held).
    void RunShowRequestConfirmation();

private:
    // Whether this console executes what it is given (standalone, offline,
    // master or in control).
    bool ExecutesLocally() const;
    // Whether this console drives the fade engine (standalone, offline or
    // in control).
    bool IsInControlOfRig() const;
    bool IsOnline() const;
    void Mark(int index);
    void AddTimeSample(int index, std::uint32_t time, double value);
    void LogLine(std::uint32_t severity, const char* object, const char* source, const char* text);
    const char* ObjectText(char (&buffer)[64], bool frameworkWhenPresent) const;
    // Teardown: every multi-console service destroyed through the framework's
    // first service list (under its lock).
    void DestroyMultiConsoleServices();
    // The console's own CID into cid; false without a framework.
    bool CopyOwnCid(std::uint8_t (&cid)[CID::BYTES]) const;
    void StartFadeThread();
    void StopFadeThread();
    FaderPotC* FindPot(const char* name, int number) const;
    // Whether a received message may be queued: its source and, for a
    // text, its user; logs a refusal.
    bool AcceptsFrom(const ContextCommand& command, int type, int source);
    // Executes one command taken from the queue (context lock held).
    void ExecuteCommand(const ContextCommand& command, int type, int source);
    void ExecuteText(const ContextCommand& command, int source);
    // Removes every queued command but types 9 to 12; the number removed.
    // Needs the queue lock held.
    int PurgeQueue();
    // Sends a built context command when the console is online.
    void SendIfOnline(const ContextCommand& command);
    // Main-pass step: the load results in the event log.
    void UpdateLoadStatus();
    // The flag of the channel (1..count) that read gives; false outside.
    template <class ReadT>
    bool ChannelFlag(int channel, ReadT read);
    void LoadFixtureLibrary();
    // The multi-console listener and the relay observers, taken on by
    // Initialize and given up by the teardown.
    void AttachLink();
    void DetachLink();

    Platform::IClockC& m_clock;
    IMainPassStagesC& m_stages;
    ContextWrapperServicesC m_services;

    TrackedMutexC m_ContextLock;
    QTimer m_UpdateTimer;
    // A spare period with no receiver; left stopped (see the constructor).
    QTimer m_SpareTimer;
    // The multi-console command queue and its flags; under m_CommandLock.
    TrackedMutexC m_CommandLock;
    std::vector<std::unique_ptr<QueuedContextCommand>> m_Commands;
    bool m_QueueEnabled = false;
    bool m_QueueRunning = false;
    std::uint32_t m_QueuedBytes = 0;
    int m_PeakCommands = 0;
    // Input refused since the last pass (ReportInputNotSent).
    std::string m_InputNotSent;
    RemoteDirList m_RemoteDirs;
    std::unique_ptr<PackedInputProcessor> m_pPackedInput;

    // The save record and the save thread (its exit code is read after it
    // ended; m_saveEnded tells the pass).
    std::thread m_saveThread;
    std::atomic<bool> m_saveEnded{false};
    std::atomic<int> m_saveExit{0};
    SaveOutcomeE m_saveOutcome = SaveOutcomeE::NOT_STARTED;
    std::string m_saveFailure;
    std::string m_SavePath;
    std::unique_ptr<std::string> m_SaveShowName;
    int m_SaveOption = 0;
    bool m_SaveTransfer = false;
    bool m_SaveInArchive = false;
    std::atomic<std::uint32_t> m_SaveStart{0};
    bool m_LoadMessageShown = false;

    std::array<std::uint8_t, KEY_LATCH_COUNT> m_KeyLatches{};
    ChangeSetC m_KeyLatchNotifier;
    std::unique_ptr<MagicSheetListC> m_pMagicSheets;
    ShowArchiveDirC m_ShowArchiveDir;
    std::vector<std::pair<int, PatchListenerC>> m_PatchListeners;
    int m_nextPatchListener = 1;
    std::array<std::uint8_t, RELAY_KIND_COUNT> m_SuppressObjectRelay{};
    bool m_SuppressFixtureRelay = false;
    // The macro list observed for the relay (the show's may change).
    MacroListC* m_RelayMacroList = nullptr;
    bool m_RelayObserved = false;
    // 0 none, 1 waiting for confirmation, 2 the dialog is open.
    std::atomic<int> m_ShowRequestState{0};
    bool m_ConnectionDialogReady = false;
    // The event-log items of the download and upload progress bars.
    std::array<int, 2> m_TransferItems{{-1, -1}};
    // Event-log texts from other threads, under m_EventTextLock.
    TrackedMutexC m_EventTextLock{"ContextWrapper EventTexts"};
    std::vector<std::string> m_PendingEventTexts;
    // The thread that made the wrapper: the GUI thread.
    const std::thread::id m_guiThread = std::this_thread::get_id();

    // Under m_LoadStatus; the two flags on the GUI thread.
    TrackedMutexC m_LoadStatus;
    int m_ClientLoadResult = LOAD_NONE;
    int m_MasterLoadResult = LOAD_NONE;
    bool m_ClientLoadActive = false;
    bool m_MasterLoadPending = false;
    bool m_Synchronizing = false;
    PatchGridMapC m_PatchGridMap;
    bool m_mutexLogStarted = false;
    std::unique_ptr<ServiceListNotifierC> m_pServiceListNotifier;

    std::array<std::unique_ptr<ITimeLogC>, TIMELOG_COUNT> m_pTimeLogs;
    std::unique_ptr<IBrenixACNFrameworkC> m_pFramework;
    std::unique_ptr<MessageLog> m_pMessageLog;
    std::unique_ptr<ShowDocumentC> m_pShowDocument;
    std::unique_ptr<RuntimeDataC> m_pRuntimeData;
    std::unique_ptr<UserListC> m_pContexts;
    std::unique_ptr<IShowControlC> m_pShowControl;
    std::unique_ptr<IPatchManagerC> m_pPatchManager;
    std::unique_ptr<IEventLogDialogC> m_pEventLog;
    std::unique_ptr<IExecutorFactoryC> m_ownExecutors;
    std::unique_ptr<CommandGrammarC> m_ownGrammar;
    std::unique_ptr<ICommandLineFactoryC> m_ownCommandLines;
    IConsoleInputC* m_pInput = nullptr;
    IMultiConsoleC* m_pMultiConsole = nullptr;
    ContextC* m_pContext = nullptr;
    ICommandLineC* m_pCommandLine = nullptr;

    int m_PassCount = 0;
    bool m_notifierInitialized = false;
    std::thread m_fadeThread;
    std::atomic<int> m_hFadeThread{FADE_NOT_STARTED};
    std::atomic<int> m_TickDuration{0};
    std::atomic<std::uint32_t> m_TickStart{0};
    std::atomic<std::uint32_t> m_LastTickTime{0};
    std::atomic<std::uint32_t> m_MasterTickTime{0};
    bool m_haveTicked = false;      // fade thread only
    std::uint32_t m_PreviousTickTime = 0; // fade thread only
};
