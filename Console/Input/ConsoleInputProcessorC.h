#pragma once
// The one funnel through which operator input becomes command-line text.
// Console keys (through the hardware-event pump), the PC keyboard, display
// buttons, fader wings, macro playback, show-control triggers and the
// twenty face-panel buttons hand it command item lists; producers queue
// them from any thread (QueueCommands) and the main pass drains the queue
// once per pass on the GUI thread (ClearQueue). Each list first runs
// through the local key stages (HandleLocalKey: text entry, macro-editor
// capture, display select, the handler table, the double-tap previews, the
// face-panel buttons), which act on the user interface for keys that never
// reach the command line; what they leave becomes one command text for the
// context wrapper (ContextWrapperC::SendTextCommand), for the list's user.
// The text of every built command is kept and reported as a change (data
// kind 28) for the diagnostics display.
//
// Key edges are those of the hardware's key events: EDGE_NONE_GIVEN for
// synthetic input, EDGE_UP, EDGE_DOWN, EDGE_DOUBLE_TAP. A key's down edge
// runs the local stages but never builds text; its release (or input
// without an edge) does.
//
// Locking: the queue is guarded by the tracked lock "ConsoleInputProcessor
// Commands", held only while a record is appended or taken out (no other
// lock is taken under it). The drain processes each record with the lock
// released, so handlers may queue further records; those run in the same
// drain. Everything but QueueCommands runs on the GUI thread.

#include "Common/TrackedMutexC.h"
#include "Console/Core/IConsoleInputC.h"
#include "Console/Input/KeyModifiersC.h"
#include "Console/Input/KeyStateC.h"
#include "Console/Input/QueuedCommandC.h"
#include "Hardware/IFirmwareConfirmC.h"
#include "ShowDataObjects/Core/ChangeSetC.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform {
class IClockC;
}
class ContextWrapperC;
class DriveProvider;
class FaderConfigC;
struct LibraryImportResultC;
class ICIAManagerC;
class IConsoleDialogsC;
class IEncoderManagerC;
class MessageLogWrapper;
class IDeskSettingsC;
class IFocusKeySinkC;
class IKeyboardModifiersC;
class IMacroManagerC;
class IMessageLineC;
class ISoftkeyManagerC;
class ISurfaceCommandsC;
class IWorkspaceManagerC;

// What the console hands the input processor; null members get the plain
// default of their interface (the context wrapper: ContextWrapperC::Instance
// when first needed; the clock: the system clock).
struct ConsoleInputServicesC {
    ContextWrapperC* context = nullptr;
    Platform::IClockC* clock = nullptr;
    IWorkspaceManagerC* workspace = nullptr;
    ICIAManagerC* cia = nullptr;
    ISoftkeyManagerC* softkeys = nullptr;
    IMacroManagerC* macros = nullptr;
    IDeskSettingsC* deskSettings = nullptr;
    IKeyboardModifiersC* modifiers = nullptr;
    IFocusKeySinkC* focusKeys = nullptr;
    IMessageLineC* messageLine = nullptr;
    ISurfaceCommandsC* surface = nullptr;
    IConsoleDialogsC* dialogs = nullptr;
    IEncoderManagerC* encoders = nullptr;
    MessageLogWrapper* log = nullptr; // null: MessageLogWrapper::Instance
    const DriveProvider* drives = nullptr; // null: the machine's own mount table
    // Runs a job from the event loop once the pass that asked for it has
    // ended: a dialog's modal loop inside the pass would stop every later
    // pass (displays, surface, playbacks) while it is open. Null: a
    // zero-time single shot on the application (at once without one).
    std::function<void(std::function<void()>)> afterPass;
};

class ConsoleInputProcessorC : public ChangeSetC, public IConsoleInputC {
public:
    // Source kinds of queued input (the diagnostics display names them).
    enum Source {
        SOURCE_FACEPANEL = 0,
        SOURCE_KEYBOARD = 1,
        SOURCE_MACRO = 2,
        SOURCE_BUTTON_MODULE = 3,
        SOURCE_ENCODER_MODULE = 4,
        SOURCE_SLIDER_MODULE = 5,
        SOURCE_CIA_AREA = 6,
        SOURCE_VIRTUAL_KEYBOARD = 7,
        SOURCE_CHANNEL_DISPLAY = 8,
        SOURCE_SHOW_CONTROL = 9,
        SOURCE_FACE_BUTTON = 10,
        SOURCE_FADER_WING = 11,
        SOURCE_AUTO_REPEAT = 12,
    };
    enum Edge { EDGE_NONE_GIVEN = -1, EDGE_NONE = 0, EDGE_UP = 1, EDGE_DOWN = 2, EDGE_DOUBLE_TAP = 3 };
    // HandleLocalKey's result bits.
    enum Result { HANDLED = 1, WORK_DONE = 2, STOP_ITEMS = 4 };
    static constexpr int KEY_COUNT = 805; // key ids 0 to 804
    static constexpr int FACE_BUTTON_COUNT = 20;
    static constexpr int HELP_KEY = 78;
    static constexpr int CHANGE_CODE = 28;
    // A key held longer than this stops repeating.
    static constexpr std::uint32_t REPEAT_HOLD_LIMIT_MS = 60000;

    using ItemsC = std::vector<CommandItemC>;
    // A local key handler: the items being processed, the key item, the
    // edge; the result bits of HandleLocalKey.
    using Handler = int (ConsoleInputProcessorC::*)(ItemsC& items, CommandItemC& item, int edge);
    struct HandlerRowC {
        int key;
        Handler handler;
        const char* name; // the handler's name, for the diagnostics and tests
    };

    explicit ConsoleInputProcessorC(ConsoleInputServicesC services = {});
    ~ConsoleInputProcessorC() override;
    ConsoleInputProcessorC(const ConsoleInputProcessorC&) = delete;
    ConsoleInputProcessorC& operator=(const ConsoleInputProcessorC&) = delete;

    // The application's instance with the plain services (the workspace
    // makes it during start-up); Shutdown deletes it.
    static ConsoleInputProcessorC* Instance();
    // The instance when it was made, else null (makes nothing).
    static ConsoleInputProcessorC* Existing();
    // Makes the instance with these services unless one exists; the
    // instance either way.
    static ConsoleInputProcessorC* Create(ConsoleInputServicesC services);
    static void Shutdown();

    int GetChangeCode() const override { return CHANGE_CODE; }

    // The handler table: one row per key with a local handler, ascending.
    static std::span<const HandlerRowC> HandlerTable();
    // The row of a key; null when the key has no local handler.
    static const HandlerRowC* FindHandler(int key);

    // ---- input (QueueCommands from any thread; the rest on the GUI thread) ---------------
    // Queues a copy of the list (an empty list queues nothing). A
    // show-control record is dropped on a console that has a multi-console
    // object and is neither offline nor in control; otherwise it runs as a
    // CIA Area record of user 0. Takes the queue lock.
    void QueueCommands(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                       bool stopsMacro);
    // Drains the queue (records queued meanwhile included), then runs the
    // auto-repeat step. Takes the queue lock around each take-out.
    void ClearQueue();
    // Processes one record at once: true when the local stages handled it,
    // else whether the context wrapper took the text.
    bool ProcessCommandItems(const CommandItemListC& items, int source, int edge, int feedMode, int user,
                             bool stopsMacro);
    // The local key stages; the result bits (Result). May change the items
    // (a double tap or a soft key stands for another key).
    int HandleLocalKey(ItemsC& items, int source, int feedMode, int edge);
    // Queues the key _RESET_COMMAND for the user.
    void QueueResetCommand(int user);
    // The edge a double tap of the key is delivered as: EDGE_DOUBLE_TAP for
    // the keys with a preview, EDGE_DOWN for every other key.
    static int FilterDoubleTap(int key);

    // ---- PC keyboard -----------------------------------------------------------------------
    // Queues the console key of a PC key (Qt key code) for the modifiers
    // held with it (its key event's own); false when the key is not mapped.
    // The keyboard's own auto-repeat queues nothing.
    bool QueueKeyboardKey(int qtKey, int edge, bool autoRepeat, KeyModifiersC held);
    // The same for a key without an event of its own: the modifiers held now.
    bool QueueKeyboardKey(int qtKey, int edge, bool autoRepeat);
    // Queues the release of every console key a PC key holds down: the
    // console lost the keyboard, and the releases go to another window. A
    // later release of such a PC key gives nothing.
    void ReleaseKeyboardKeys();
    // SHEET, digits and arrows typed on the PC keyboard, handled at once;
    // true when the key was not used (the widget may take it).
    bool HandleKeyboardNavigationKey(int qtKey, int edge);
    // A typed character to the recording macro editor or, as a text, to
    // the own user's command line. True.
    bool HandleTextKey(char character);
    bool IsScrollLockOn() const;
    bool IsShiftDown() const;
    void SetScrollLockSuppressed(bool suppressed) { m_scrollLockSuppressed = suppressed; }

    // ---- the context wrapper's callbacks -----------------------------------------------------
    // -1 undoes the newest command that can be undone, 0 takes back the
    // newest undo, p >= 1 undoes back to history entry p - 1; only on a
    // standalone, offline or controlling console.
    void UndoToPosition(int position) override;
    void RecordSnapshotLayout(double number);
    void RecallSnapshotLayout(double number);

    // ---- motorised faders (ConsoleInputFaderKeys.cpp) ------------------------------------------
    // Positions the ten motorised faders for the current fader page (level
    // percent x 255 / 100). Takes the context lock.
    void SetMotorizedSliderPositions();
    // The surface the processor sends its hardware commands to, and the
    // desk settings' level wheel ticks (the start-up's wheel mode).
    ISurfaceCommandsC& GetSurfaceCommands() { return m_surface; }
    int LevelWheelTicks() const;
    // Moves every motorised fader that shows the target (kind 7 playback, 8
    // submaster, 30 grandmaster; playback 0 is fader 10, -5 fader 11) to
    // level x 255 / 100 (the context wrapper calls it when a level changes).
    void SetFaderLevelPosition(int kind, double number, int level) override;
    // The key id of the held playback function key; -1 none.
    int GetPendingPlaybackFunction() const { return m_pendingFunction; }

    // ---- file, print, clear and power commands (ConsoleInputFileCommands.cpp) --------------
    // The key id of the command waiting for its confirmation; -1 none.
    int GetPendingCommand() const { return m_pendingCommand; }
    // Advisory_Options was pressed: the keys that follow choose the show
    // parts (the option keys).
    bool AreOptionsActive() const { return m_optionsActive; }
    const std::list<int>& GetOptionKeys() const { return m_optionKeys; }
    // The path of the show last saved by a file command (Windows form).
    const std::string& GetShowFilePath() const { return m_showFilePath; }
    // The show file name a named show is saved under: the name with ".zod"
    // appended unless it already ends in ".zod" (in any case).
    static std::string ShowFileNameOf(const std::string& showName);
    // The maintenance request for a module firmware update, asked on the
    // advisory page: Enter (or Confirm_Command) hands it to the hardware
    // component's gate with the operator's yes for exactly this module and
    // file; any other key declines it, and the gate refuses and logs it.
    // answered gets what became of it. False (nothing asked) while another
    // command waits for its confirmation.
    static constexpr int PENDING_FIRMWARE_UPDATE = -2;
    using FirmwareAnsweredF = std::function<void(FirmwareRequestE result)>;
    bool AskFirmwareUpdate(std::int32_t moduleHandle, const std::string& fileName, FirmwareAnsweredF answered);
    // Executes the pending clear function as the command text of its key
    // (feed mode 2, the last user) and positions the motorised faders.
    void ExecuteClearFunction();

    // ---- fixture definitions (ConsoleInputFixtureImport.cpp) ----------------------------------
    // The import format the browser stores with a chosen .qxf file or folder
    // of them (beside ShowDocumentC's show, USITT ASCII and patch list):
    // Import_File then imports the definitions into the fixture library.
    static constexpr int FIXTURE_DEFINITIONS_FORMAT = 16;
    // The installed package of open fixture definitions, which the browser
    // offers beside the drives.
    static const char* FixtureDefinitionsFolder();
    // An import of fixture definitions runs (on its own thread) and has not
    // been told yet.
    bool IsImportingFixtureDefinitions() const { return m_fixtureImportRunning; }

    // ---- IConsoleInputC: the context wrapper's requests -----------------------------------
    // Engine requests run as CIA Area input of user 0; show-control items
    // go through the show-control drop rule. Any thread (takes the queue lock).
    void QueueCommands(const CommandItemListC& items, InputOrigin origin) override;
    void SnapshotRecord(double number) override { RecordSnapshotLayout(number); }
    void SnapshotRecall(double number) override { RecallSnapshotLayout(number); }
    // A save that failed is told on the message line with its reason (GUI
    // thread, after the save).
    void SaveEnded(bool saved) override;

    // ---- state -----------------------------------------------------------------------------
    std::string GetLastCommandText() const { return m_lastCommandText; }
    std::string GetLastKeyText() const { return m_lastKeyText; }
    int GetLastSource() const { return m_lastSource; }
    int GetLastUser() const { return m_lastUser; }
    // The Help key is held (the CIA keeps the key help page in view while
    // it is; the page's close button clears it).
    bool IsLearning() const { return m_learning; }
    // The workspace it was made with (the plain one when none).
    IWorkspaceManagerC& GetWorkspace() const { return m_workspace; }
    int GetMacroNumber() const { return m_macroNumber; }
    bool IsHelpKeyHeld() const { return KeyState(HELP_KEY).down; }
    void SetHelpKeyHeld(bool held) { State(HELP_KEY).down = held; }
    // The page mode decides what the arrows do (the workspace reads it and
    // switches it on for a temporary display).
    bool IsPageMode() const { return m_pageMode; }
    void SetPageMode(bool on) { m_pageMode = on; }
    const KeyStateC& KeyState(int key) const { return m_keyStates[static_cast<std::size_t>(key)]; }
    int GetRepeatKey() const { return m_repeatKey; }
    const CommandItemListC& GetFaceButtonList(int index) const
    {
        return m_faceButtons[static_cast<std::size_t>(index)];
    }
    std::size_t QueueLength();
    // Copies of the records waiting in the queue, oldest first (the
    // diagnostics and the tests read them back). Takes the queue lock.
    std::vector<QueuedCommandC> QueuedCommands();

private:
    // ---- stages (ConsoleInputProcessorC.cpp) -------------------------------------------------
    void StartAutoRepeat(int key, int edge);
    void AutoRepeatStep();
    void RepeatOnce();
    bool FaceButtonStage(int key, int edge);
    std::string BuildCommandText(const ItemsC& items) const;
    ContextWrapperC* Context();
    void StopMacro(int user);
    void ReportChange();
    int KeyOfSoftkeySlot(int slot) const;
    // Runs a list of keys at once (source, no edge, the feed mode, the last
    // user).
    void ProcessKeys(std::initializer_list<int> keys, int source, int feedMode);
    void ShowOrOpen(int type);

    // ---- encoder module (ConsoleInputEncoderKeys.cpp) ---------------------------------------------
    int HandleEncoderCategoryKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleEncoderKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleEncoderModeKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleEffectShapeKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleEncoderWheel(ItemsC& items, CommandItemC& item, int edge);
    // Runs a list count times (source Encoder Module, no edge, feed mode 0).
    void RepeatList(const CommandItemListC& list, int count);

    // ---- parameter, category and filter keys (ConsoleInputParameterKeys.cpp) --------------------
    int HandleParameterKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleParameterCategoryKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleFilterKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleFilterModeKey(ItemsC& items, CommandItemC& item, int edge);
    int HandlePageColumnKey(ItemsC& items, CommandItemC& item, int edge);
    void RefreshButtonArray();
    // The number of the item after item: a number item's number, a text
    // item read as one; 0 when there is none or it is a key.
    static int NumberAfter(const ItemsC& items, const CommandItemC& item);
    // A number item, or a text item that starts like a number.
    static bool IsNumeric(const CommandItemC& item);

    // ---- macro learning and macro keys (ConsoleInputMacroKeys.cpp) ------------------------------
    // Macro's row: a word of the command in show-control and macro mode.
    int HandleMacroKey(ItemsC& items, CommandItemC& item, int edge);
    // The learn stage (each item of a release or of input without an
    // edge): HANDLED when the item was taken here, 0 when it goes on.
    int HandleMacroLearn(const CommandItemC& item, int feedMode);
    void StartLearning(int number);
    void EndLearning();
    bool RunMacro(int number);
    void ShowMacroMessage(const std::string& text, bool blink);
    // Logs a text of the log-message catalogue with its code.
    void LogMacro(int index, const char* code);

    // ---- key help (ConsoleInputHelpKeys.cpp) -----------------------------------------------------
    // The first stage: while Help is held, the first key pressed (with the
    // extra flag of keys from the surface and the PC keyboard) is explained
    // instead of acted on, and its release is swallowed; Help pressed and
    // released alone explains Help. True: the stage took the list.
    bool HandleKeyHelp(ItemsC& items, int edge);
    // Help's own row: it never reaches the command line.
    int HandleHelpKey(ItemsC& items, CommandItemC& item, int edge);
    // Looks up and shows the help of a key; marks the key as answered.
    void ExplainKey(int key);

    // ---- file, print, clear and power commands (ConsoleInputFileCommands.cpp) -------------------
    int HandleFileKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleClearFunctionKey(ItemsC& items, CommandItemC& item, int edge);
    // The pending-command stage: confirms, cancels or collects the options
    // of a pending command; true when it took the key.
    bool HandlePendingCommand(int key, int edge);
    // The advisory page asks the question (text catalogue category and
    // index), offering the show-file filters or not; the key is pending.
    void AskConfirmation(int key, int category, int index, bool offerFilters);
    void ExecutePendingCommand();
    // The command ends: the CIA shows its page again, nothing is pending.
    void EndPendingCommand();
    // Hands the pending firmware update to the gate with the answer.
    void AnswerFirmwareUpdate(bool confirmed);
    void SaveCurrentShow();
    void SaveIntoFolder(bool exportAscii);
    void SaveShowTo(const std::string& path);
    // The show report as a PDF file at the path; told either way.
    void ReportToFile(const std::string& path, const std::list<int>& keys);
    // Exports the show to the path; how it ended is told to the operator
    // (with the reason of a failure).
    void ExportAscii(const std::string& path);
    // A file command that did not do its work: logged as an error and told
    // where the console tells things (the message line, the event log),
    // never in a dialog that would hold the passes and take the keys.
    void TellFileFault(const std::string& text);
    // The message line of the last user and the event log panel (under the
    // heading) carry the text, in red when it tells a failure.
    void TellOnScreen(const char* heading, const std::string& text, bool failure);
    void OpenChosenFile(int key);
    // The chosen file's import format is FIXTURE_DEFINITIONS_FORMAT.
    bool IsFixtureImportChosen();
    // Import_File's question for fixture definitions (no show parts).
    void AskFixtureImport(int key);
    // Checks the chosen file or folder and starts its import; refusals and
    // an import still running are told (TellFileFault).
    void ImportFixtureDefinitions(const std::string& chosen);
    // The chosen path on this machine, links resolved: a .qxf file or a
    // folder in the show folder, on a listed drive or in the package
    // folder. False, told, otherwise.
    bool FixtureDefinitionPath(const std::string& chosen, std::string& path);
    // The import's end, on the GUI thread: told on the message line, in the
    // event log and the message log.
    void FixtureImportEnded(const std::string& chosen, const LibraryImportResultC& result);
    // Asks for a name in the edit-label dialog (prompt: user-dialog text
    // index) in modal mode, after the pass; named runs only with a name
    // the operator accepted.
    void AskName(int promptIndex, std::function<void(const std::string&)> named);
    // Runs the job after the pass (ConsoleInputServicesC::afterPass); a
    // job whose processor has gone does nothing.
    void AfterPass(std::function<void()> job);
    // The path of a file named by the operator: folder (relative to the
    // show folder, "" the folder itself, or an absolute folder on a drive
    // the browser lists) and a plain file name that ends in the extension;
    // the file must stay inside the show folder, or on that drive when
    // onDrives. False, logged and told (TellFileFault) when it does not.
    bool ShowFolderFile(const std::string& folder, const std::string& fileName, const char* extension,
                        std::string& path, bool onDrives = true);
    // The mount points of the drives the browser lists.
    std::vector<std::string> DriveRoots() const;
    // The filter keys among the option keys; every filter key when none
    // was chosen.
    std::list<int> ChosenFilterKeys() const;

    // ---- text entry and macro-editor capture (ConsoleInputKeyboard.cpp): 0 took the key ------
    int TextEntryStage(ItemsC& items, CommandItemC& item, int edge);
    int MacroEditorStage(ItemsC& items, CommandItemC& item, int edge);

    // ---- local handlers (ConsoleInputKeyHandlers.cpp) -----------------------------------------
    int HandleDisplaySelect(ItemsC& items, CommandItemC& item, int edge);
    int HandleSelectKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleEnterKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleFormatKey(ItemsC& items, CommandItemC& item, int edge);
    int HandlePageModeKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleTimingKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleExpandKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleHideCIAKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleLiveBlindKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleFlexiKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleCIAModeKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleClearKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleModuleKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleAboutKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleEscapeKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleArrowKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleSoftKey(ItemsC& items, CommandItemC& item, int edge);
    int HandlePreviewKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleSheetKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleDisplayKey(ItemsC& items, CommandItemC& item, int edge);
    // ---- fader, playback and wheel keys (ConsoleInputFaderKeys.cpp) ----------------------------
    int DoFaderButton(ItemsC& items, CommandItemC& item, int edge);
    // A fader button (index 0 to 9, entry of the current page) or, with
    // index -1 and no entry, Fader_AB for the master playback: the last
    // command on the console user's command line decides what it loads or
    // selects. Needs the context lock held.
    void FaderButtonFromCommand(ContextWrapperC& context, int index, const FaderConfigC* entry);
    int HandleStopKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleBumpKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleSliderPositionKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleFaderPageKey(ItemsC& items, CommandItemC& item, int edge);
    int HandlePlaybackKey(ItemsC& items, CommandItemC& item, int edge);
    int HandleDigitKey(ItemsC& items, CommandItemC& item, int edge);
    int SendTextCommandToContext(ItemsC& items, CommandItemC& item, int edge);
    // The wheel keys' part of SendTextCommandToContext.
    int HandleWheel(int key, int delta);
    // Digits typed while Clear is held (the release of each): the service
    // codes 9317 (flip the display toggle), 8527 (apply it) and 7529 (the
    // credits dialog); only the last four digits count. True: the digit was
    // taken.
    bool ServiceCodeStage(const CommandItemC& item);
    // Processes keyword texts and numbers at once (source, no edge, feed
    // mode, the last user); an Enter key ends the list when enter is set.
    void ProcessWords(std::initializer_list<int> keywords, std::initializer_list<int> numbers, bool enter,
                      int source, int feedMode);
    // [LoadCue, playback] (feed mode 2) and [Cue, the cue's text, Enter]
    // (feed mode 0) for the fader buttons.
    void ProcessLoadCue(int playback);
    void ProcessCueText(const std::string& cue);
    // The message line shows a text of category 22 and a number being
    // typed ("Fader Page 12").
    void ShowTypedNumber(int index, int number);
    // Sends a text for the last user (feed mode 2).
    void SendText(const std::string& text);


    KeyStateC& State(int key) { return m_keyStates[static_cast<std::size_t>(key)]; }

    ConsoleInputServicesC m_services;
    Platform::IClockC& m_clock;
    IWorkspaceManagerC& m_workspace;
    ICIAManagerC& m_cia;
    ISoftkeyManagerC& m_softkeys;
    IMacroManagerC& m_macros;
    IDeskSettingsC& m_deskSettings;
    IKeyboardModifiersC& m_modifiers;
    IFocusKeySinkC& m_focusKeys;
    IMessageLineC& m_messageLine;
    ISurfaceCommandsC& m_surface;
    IConsoleDialogsC& m_dialogs;
    IEncoderManagerC& m_encoders;

    int m_lastUser = -1;
    std::string m_lastCommandText;
    int m_lastSource = 0;
    std::string m_lastKeyText;
    int m_serviceCode = 0;
    int m_repeatKey = -1;
    bool m_firstRepeatPending = false;
    std::uint32_t m_repeatTimer = 0; // clock at the press or the last repeat
    std::uint32_t m_holdTimer = 0;   // clock at the press
    bool m_pageMode = false;
    bool m_scrollLockSuppressed = false;
    bool m_sheetReturnedFocus = false; // Tab_Down handed the browser's focus back
    // A PC key held down and the console key its press queued.
    struct HeldPcKeyC {
        int index; // the keyboard map's PC key index
        int key;
    };
    std::vector<HeldPcKeyC> m_keyboardHeld; // in the order pressed

    TrackedMutexC& m_queueLock; // "ConsoleInputProcessor Commands", the program's table
    std::deque<std::unique_ptr<QueuedCommandC>> m_queue;

    // The show-file filter choices of the file commands.
    std::array<std::list<int>, 4> m_filterKeys;
    std::array<KeyStateC, KEY_COUNT> m_keyStates;
    std::array<CommandItemListC, FACE_BUTTON_COUNT> m_faceButtons;
    int m_doubleTapKey = -1;
    int m_pendingFunction = -1;     // the held playback function key
    bool m_learning = false;        // a macro is being learned
    int m_macroNumber = 0;          // typed after Learn or Macro; the macro being learned
    bool m_macroWordAfterLearn = false;
    bool m_macroCallPending = false; // Macro recorded while learning
    bool m_grandmasterStopHeld = false;
    bool m_grandmasterBumpHeld = false;
    int m_pendingCommand = -1;          // a file, print or clear command awaiting confirmation
    bool m_pendingCommandFlag = false;  // a confirmed command runs (its dialogs may run passes)
    bool m_optionsActive = false;
    std::list<int> m_optionKeys;
    std::string m_showFilePath;
    // Lives as long as the processor: jobs run after the pass hold it weakly.
    std::shared_ptr<int> m_aliveToken = std::make_shared<int>(0);
    struct PendingFirmwareC {
        std::int32_t moduleHandle = 0;
        std::string fileName;
        FirmwareAnsweredF answered;
    };
    PendingFirmwareC m_pendingFirmware; // while m_pendingCommand is PENDING_FIRMWARE_UPDATE
    // The fixture definition import's job; its end is posted to the event
    // loop. Destroying the processor waits for a job that still runs.
    std::future<void> m_fixtureImport;
    bool m_fixtureImportRunning = false;
};
