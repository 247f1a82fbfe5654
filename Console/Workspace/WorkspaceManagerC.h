#pragma once
// The console application's screen shell. One instance lives from the
// program entry's start-up to its end. Its constructor makes the
// application singletons in their one order (through the console core and
// its hooks), initialises the context wrapper, observes the data kinds 23,
// 18, 40 and 3, installs the displays' services (DisplayServicesC) and
// starts the sound thread; Teardown (also run by the
// destructor) stops the sound thread first and destroys the singletons
// last. Between them it holds the desk's display settings ("HighContrast",
// "ShowRefString", "GroupBy5" and "ConfirmQuit" of vek.ini section "VEK"),
// the list of registered displays and the areas (one per monitor, area 0 on
// the primary), runs modal dialogs with a nesting count, and ends the
// application with exit code 57005 (power off) or 0.
//
// GUI thread only; no lock of its own.

#include "Common/PowerOffExitCode.h"
#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Input/DisplayType.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Console/Workspace/CIAManagerLinkC.h"
#include "Console/Workspace/DisplayFactoryC.h"
#include "Console/Workspace/IAreaHostC.h"
#include "Console/Workspace/ICIAHostC.h"
#include "Console/Workspace/ISnapshotConsoleC.h"
#include "Console/Workspace/IWorkspaceFilesC.h"
#include "Console/Workspace/MonitorConfigFileC.h"
#include "Console/Workspace/WorkspaceSingletonsC.h"
#include "Platform/Desktop/MonitorInfoC.h"
#include "ShowDataObjects/Core/TObjectId.h"
#include "ShowDataObjects/Objects/SnapshotDataC.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class AreaGroupC;
class CIAManagerC;
class ContextDisplayShowC;
class IAreaInputC;
class IDisplayC;
class IEncoderManagerC;
class IKeyItemC;
class IMultiConsoleC;
class IShowReportsC;
class ISoundThreadC;
class IWorkspaceAreaC;
class IWorkspaceFilesC;
class MultiConsoleDialogsC;
class QWidget;
class WorkspaceAreaC;
class WorkspaceGroupHostC;
class ShowFilter;

// What the command context says to the displays: its kind, the list of its
// current target (for palettes the palette kind) and whether the kind came
// from a list display.
struct ContextModeC {
    int kind = -1;
    int targetList = 0;
    bool fromList = false;
};

// What the program entry hands the workspace; every member has a plain
// default.
struct WorkspaceServicesC {
    // The console core's services (its singleton hooks are the workspace's).
    ConsoleCoreServicesC core;
    // The macro player and the surface managers, at their slots (null: none).
    ISingletonHooksC* singletonsAbove = nullptr;
    // The machine's monitors, primary first.
    std::vector<MonitorInfoC> monitors;
    // Makes the sound thread on the console core's desk settings (null: none).
    std::function<std::unique_ptr<ISoundThreadC>(const DeskSettingsC&)> makeSoundThread;
    // The configuration files (null: nothing written, nothing failed).
    IWorkspaceFilesC* files = nullptr;
    // The show report writers (null: none).
    IShowReportsC* reports = nullptr;
    // Runs the system settings dialog with the parent (null: none).
    std::function<void(QWidget*)> runSystemSettings;
    // Asks a Yes/No/Cancel question with the parent and the title; true for
    // Yes (null: a warning message box).
    std::function<bool(QWidget*, const QString& title, const QString& text)> confirm;
    // Ends the event loop with the code (null: QCoreApplication::exit).
    std::function<void(int)> exit;
    // The multi-console object (null function: the context wrapper's).
    std::function<IMultiConsoleC*()> multiConsole;
    // The own command context's mode (null: the context wrapper's context).
    std::function<ContextModeC()> contextMode;
    // The CIA's slide clock in milliseconds (null: a steady clock).
    std::function<std::int64_t()> ciaClock;
    // Runs a modal dialog later from the event loop (null: a queued call).
    std::function<void(std::function<void()>)> later;
    // The slider configuration dialog with its parent and geometry (null:
    // none yet).
    std::function<void(QWidget*, const QRect&)> runSliderDialog;
    // What the snapshots read and drive beyond the screens (null: the
    // console's own over the context wrapper).
    ISnapshotConsoleC* snapshotConsole = nullptr;
};

class ContextWrapperC;
class MagicSheetServicesC;

class WorkspaceManagerC : public DataObserverC,
                          public IWorkspaceManagerC,
                          public IAreaHostC,
                          public ICIAHostC,
                          public IWorkspaceFilesC {
public:
    // Data kinds observed.
    static constexpr int KIND_SELECTION = 3;
    static constexpr int KIND_PATCH = 18;
    static constexpr int KIND_MODE = 23;
    static constexpr int KIND_MONITOR_OFFSETS = 40;
    static constexpr int TAB_NUMBERS = 512;
    static constexpr int EXIT_NORMAL = 0;
    static constexpr int EXIT_POWER_OFF = ::EXIT_POWER_OFF; // the shell powers the console off
    static constexpr int RESET_SYSTEM_KEY = 559;
    static constexpr int DISPLAY_MACRO_EDITOR = 25;
    static constexpr const char* LAYOUT_FILE = "wsconfig.dat";
    // The layout file's archive version word.
    static constexpr std::int32_t LAYOUT_VERSION = 5;
    static constexpr int MODULE_SLOTS = 3;
    static constexpr int MODULE_HEIGHT = 362;
    static constexpr int FADER_STATUS_HEIGHT = 36;
    static constexpr int TYPE_SLIDER_MODULE = 4;
    static constexpr int TYPE_BUTTON_MODULE = 5;
    static constexpr int TYPE_ENCODERS = 7;
    static constexpr int TYPE_MAGIC_SHEET_EDITOR = 52;
    static constexpr const char* DIALOG_TITLE = "Vek Application";
    static constexpr const char* PRIMARY_AREA_TITLE = "Qel Console";
    // The other areas' title, with the monitor number.
    static constexpr const char* AREA_TITLE_FORMAT = "Vek : %1";

    explicit WorkspaceManagerC(WorkspaceServicesC services = {});
    ~WorkspaceManagerC() override;
    WorkspaceManagerC(const WorkspaceManagerC&) = delete;
    WorkspaceManagerC& operator=(const WorkspaceManagerC&) = delete;

    // Sound thread, observer, areas, singletons, in that order. A second
    // call does nothing.
    void Teardown();

    // ---- start-up and the configuration files (WorkspaceFiles.cpp) -------------------------------
    // Reads "wsconfig.vek" from the program folder (MonitorConfigFileC),
    // opens the windows (CreateWindows) and the channel display (type 11)
    // and the playback status display (type 10), not closable. False when
    // either cannot be opened (the program then exits with 1); true without
    // monitors (a console under test or without screens) and while neither
    // type has a constructor.
    bool LoadMonitorConfiguration();
    // One area per monitor of the list, primary first: the primary area
    // ("Qel Console") with the CIA along its bottom; the slider monitor's
    // ("Vek : n") with the fader status row in its bottom 36 rows; the
    // encoder monitor's with the encoder display; every other one whole.
    // False when an area refuses its region.
    bool CreateWindows();
    // Reads "wsconfig.dat" into the own record (a missing, foreign or short
    // file leaves it empty), then every display rebuilds.
    void LoadWorkspaceLayout();
    // ---- IWorkspaceFilesC: written by SaveAndExit under a temporary name,
    // synced and renamed over the old file.
    bool SaveWorkspaceLayout(const char* fileName) override;
    bool WriteMonitorConfiguration() override;
    // The file's path in the program folder (a Windows path).
    static std::string ConfigurationPath(const char* fileName);
    const MonitorAssignmentC& GetMonitorAssignment() const { return m_assignment; }
    SnapshotDataC& GetOwnSnapshot() { return m_ownSnapshot; }
    CIAManagerC* GetCIAManager() const { return m_cia; }
    // The slider monitor's fader status row and the encoder display (null:
    // none).
    IDisplayC* GetFaderStatusRow() const { return m_faderStatus; }
    IDisplayC* GetEncoderDisplay() const { return m_encoderDisplay; }
    // The areas LoadMonitorConfiguration made (area 0 the primary one).
    WorkspaceAreaC* GetOwnArea(int index) const;

    // ---- areas and displays (the area and display factory code) ----------------------------
    // Not owned; area 0 is the primary monitor's and the dialogs' parent.
    void AddArea(IWorkspaceAreaC* area);
    const std::vector<IWorkspaceAreaC*>& GetAreas() const { return m_areas; }
    // The list of displays and their tab numbers (the display factory's).
    void RegisterDisplay(IDisplayC* display) { m_factory.RegisterDisplay(display); }
    // The area group and the cursor mode forget the display too.
    void UnregisterDisplay(IDisplayC* display);
    DisplayFactoryC& GetDisplayFactory() { return m_factory; }
    // What makes every area's message line and command line and the command
    // line a channel display embeds (null: plain widgets). Set before the
    // windows are made; the parent may be null (the area reparents).
    using LineMakerC = std::function<QWidget*(QWidget* parent)>;
    void SetLineMakers(LineMakerC messageLine, LineMakerC commandLine);
    IDisplayC* OpenDisplay(int type, bool closable) { return m_factory.OpenDisplay(type, closable); }
    const std::vector<IDisplayC*>& GetDisplays() const { return m_displays; }
    // The CIA's shown page (null: none) and the fader module of slot 0.
    void SetCIAPage(IDisplayC* page) { m_ciaPage = page; }
    void SetFaderModule(IDisplayC* module, QWidget* widget);
    const std::vector<MonitorInfoC>& GetMonitors() const { return m_monitors; }
    // The monitor record of the number; null when none.
    MonitorInfoC* FindMonitor(int number);

    // ---- settings ------------------------------------------------------------------------------
    // Store, write "1"/"0" to vek.ini [VEK], tell every registered display.
    void SetHighContrast(bool on);
    void SetShowRefString(bool on);
    void SetGroupBy5(bool on);
    bool GetHighContrast() const { return m_highContrast; }
    bool GetShowRefString() const { return m_showRefString; }
    bool GetGroupBy5() const { return m_groupBy5; }
    bool GetConfirmQuit() const { return m_confirmQuit; }

    // ---- modal mode ----------------------------------------------------------------------------
    // Set counts up, unset down (an unmatched unset asserts and leaves 0);
    // only 0 -> 1 and 1 -> 0 act. With a widget the workspace is disabled:
    // the fader module, area 0's tab control (while area 0 is visible) and
    // every other area.
    void SetModalMode(bool set, bool useFirstArea, QWidget* widget);

    // ---- focus ---------------------------------------------------------------------------------
    void SetActiveArea(IWorkspaceAreaC* area, bool activate) override;
    IWorkspaceAreaC* GetActiveArea() const { return m_activeArea; }
    bool FocusCIA() override;
    bool IsCIAFocused() const { return m_ciaFocused; }
    // The console keys that reach the browser while it is the CIA's page:
    // Delete (37) and Enter (38) become its Delete and Return; while its
    // prompt waits, the keys 39 to 57 and above 120 withdraw it.
    bool IsBrowserOpen() const override;
    bool BrowserHasFocus() const override { return IsBrowserOpen() && m_ciaFocused; }
    bool IsBrowserListFocused() const override { return BrowserHasFocus(); }
    void ReturnFocusFromBrowser() override { SetActiveArea(m_activeArea, true); }
    void BrowserKey(int key) override;
    // The active area's current page while the area is visible; the area
    // (possibly null) goes to the out-argument when given.
    IDisplayC* GetActiveDisplay(IWorkspaceAreaC** area = nullptr) const override;
    // The active display when it is a macro editor in its edit state.
    IDisplayC* GetActiveMacroEditor() const override;

    // ---- IAreaHostC --------------------------------------------------------------------------
    IDisplayC* GetWheelTarget() const override;
    IDisplayC* GetShownKeyHelp() const override;
    QWidget* GetModalWidget() const override { return m_modalWidget; }

    // ---- activation, mode following, navigation (WorkspaceActivation.cpp) --------------------------
    // The area becomes active, every display rebuilds, and the command line
    // is told what the area's current display shows (key -1, then the
    // display's keys and Enter), unless the context already works on it.
    void ActivateDisplay(IWorkspaceAreaC* area, bool activate) override;
    // Data kind 23: the display that follows the context's kind comes up.
    void OnModeChanged();
    bool ShowDisplayOfType(int type) override;
    void ShowNextDisplayOfType(int type) override;
    bool ShowDisplayByNumber(int number) override;
    // Next or previous tab of the active area, on to the next area at its end.
    bool StepTab(bool forward) override;
    void StepArea(IWorkspaceAreaC* area, bool backwards);
    bool MoveActiveDisplay(bool forward);
    bool MoveDisplayToArea(IWorkspaceAreaC* area, IDisplayC* display, bool forward);
    bool CloseActiveDisplay() override;
    // A new sheet for an empty name ("new", "new (2)" .. "new (99)"), else
    // the named one, in the magic sheet editor.
    bool OpenMagicSheet(const QString& name);
    void ShowChannelDisplays(IWorkspaceAreaC* area, bool acceptPlaybackStatus);
    int CountDisplaysOfType(int type) const { return m_factory.CountDisplaysOfType(type); }

    // ---- fader modules and the CIA size (WorkspaceModules.cpp) ------------------------------------
    bool OpenFaderModule(int slot, int type, bool byHardware) override;
    void CloseFaderModule(int slot, bool byHardware) override;
    bool ToggleFaderModules100(QWidget* module, bool expand, bool top, bool keepSaved) override;
    void ForwardModuleButton(int slot, int buttonId, int action);
    bool ToggleCIASize() override;
    IDisplayC* GetModule(int slot) const;
    IDisplayC* GetCombinedModule() const { return m_module100; }
    bool IsSlotOwnedByHardware(int slot) const;

    // ---- ICIAHostC (WorkspaceCiaHost.cpp) ----
    void ReactivateCurrentArea() override;
    bool IsModal() const override { return m_modalCount > 0; }
    int GetContextKind() const override { return ReadContextMode().kind; }
    bool IsHelpHeld() const override;
    void QueueCommand(const CommandItemListC& items, int inputKind) override;
    void ScheduleSliderDialog() override;
    // Runs the slider configuration dialog now, over the first area: x 0,
    // the area's width, the CIA's height less 100, its bottom edge 36
    // pixels above the area's bottom. The caller sets the modal mode. False
    // when there is no dialog, area or CIA.
    bool RunSliderDialog();
    void RegisterPage(IDisplayC* page) override { RegisterDisplay(page); }
    int SoftKeyCode(int page, int key) const override;
    int SoftkeyMode() const override;
    // The user's pending update entries and the snapshot options are not
    // read yet (the user record's fields come with the update command's
    // display): no soft key offered, an empty change table.
    CIAAdvisoryDataC AdvisoryData(int kind) const override;
    void ReapplySoftkeyMode() override;
    ContextModeC ReadContextMode() const;

    // ---- workspace snapshots (WorkspaceSnapshots.cpp) ---------------------------------------------
    // Number 0: the own record (all include flags set); otherwise the
    // show's snapshot, made when missing.
    void SnapshotRecord(double number) override;
    // Number 0: the own record; otherwise the show's snapshot when it exists.
    void SnapshotRecall(double number) override;

    // ---- data notifications --------------------------------------------------------------------
    void DoRefresh() override;
    // Every area's pages get the pixel shift of the area's monitor.
    void ApplyMonitorOffsets();

    // ---- ending the application ------------------------------------------------------------------
    // Asks (unless ConfirmQuit is 0) and on Yes saves and exits with 0.
    bool AskQuit() override;
    // Once per process run: writes the layout and the monitor file (a
    // failure is logged) and exits with 57005 (power off) or 0; every later
    // call only answers true.
    bool SaveAndExit(bool powerOff);
    bool ConfirmConvertShow();
    void RunSystemSettingsDialog();
    void ScheduleMultiConsoleDialog();
    void ResetSystem();

    // ---- show files ----------------------------------------------------------------------------
    void SaveShow(const QString& name);
    // Filter flag (key - 686) for every key 686..699, the extra flag; a
    // request goes to the master, a client not in control asks the master
    // to load, anything else loads here. Then the motorised faders follow.
    void LoadShow(const QString& name, bool extra, const std::list<int>& keys, bool request, int option);
    bool PrintReportToPdf(const QString& file, int option, const std::list<int>& keys);

    // ---- IWorkspaceManagerC --------------------------------------------------------------------
    // The view the channel display follows: the context kind (6 live, 1 cue,
    // 2 submaster, 3 palette, 4 preset) and, for 3, the palette kind.
    int GetChannelDisplayMode() const override { return m_channelViewKind; }
    int GetChannelDisplayCategory() const override { return m_channelViewTarget; }
    // The input processor's Live and Blind keys set the view directly.
    void SetChannelDisplayMode(int mode, int paletteKind) override
    {
        m_channelViewKind = mode;
        m_channelViewTarget = paletteKind;
    }
    bool GetGlobalToggle() const override { return m_globalToggle; }
    void SetGlobalToggle(bool value, bool apply) override;
    void SetModalMode(bool on, bool disableAreas, int focusWidget) override;
    int ModalCount() const override { return m_modalCount; }
    void OpenDisplay(int type) override { OpenDisplay(type, true); }
    bool PrintReport(const std::list<int>& filterKeys) override;
    bool PrintReportToFile(const std::string& path, const std::list<int>& filterKeys) override;
    bool ExportShowToAscii(const std::string& path, const std::list<int>& filterKeys, std::string& why) override;
    void Quit(bool powerOff) override;
    bool IsMacroEditorRecording() const override { return GetActiveMacroEditor() != nullptr; }
    bool HasActiveMacroEditor() const override;
    // To the active display's recorder when it is a recording macro editor.
    void MacroEditorKey(int key, char character) override;
    void MacroEditorQtKey(int qtKey) override;

    // ---- key routing, cursor mode and the area group (WorkspaceRouting.cpp,
    // WorkspaceGroupRequests.cpp) ----------------------------------------------------------------
    // The arrow family steps, the navigation family pages: the browser while
    // the CIA has the focus, a shown CIA page that takes the key, else the
    // area group on the active display. True when the key was used.
    bool DoArrowLeft() override;
    bool DoArrowRight() override;
    bool DoArrowUp() override;
    bool DoArrowDown() override;
    bool DoNavigateLeft() override;
    bool DoNavigateRight() override;
    bool DoNavigateUp() override;
    bool DoNavigateDown() override;
    void DoReturn() override;
    bool CheckCursorModeExit(bool commandChanged) override;
    bool PatchChooserDigit(int action, int key) override;
    bool PatchChooserEnter() override;
    void ZoomActiveDisplay(int steps) override;
    // While the parameter-view key is held the CIA button strip lights the
    // parameters of the active display and follows every change of the
    // selection (data kind 3); its release darkens the strip.
    void RefreshButtonArray(bool wholePatch, bool parameterView) override;
    void SetActiveFormat(int format);
    void NextActiveFormat() override;
    void ToggleActiveViewMode() override;
    // Flexi: the active display's next flexi format, or the given one.
    void ToggleFlexi() override;
    void SetFlexiMode(int mode) override;
    void ResetActiveColumns();
    void SetAltView1All(bool on) override;
    void SetAltView2All(bool on) override;
    // The display's rebuild, or every registered display's (null).
    void RebuildDisplays(IDisplayC* display);
    void ToggleDisplayCategory(int category);
    void ScrollActiveDisplay(int channel);
    void UpdateGroupFor(IDisplayC* display);
    bool UpdateGroupFromDisplay(IDisplayC* display, bool horizontal);
    bool SyncLinkedDisplays(IDisplayC* display);
    // SyncLinkedDisplays for the display on the GUI thread's next turn: a
    // grid asks during its refresh, under the context lock, and the group
    // refreshes other displays and reads the context itself. Nothing when
    // the display is gone by then. No lock.
    void DeferLinkedSync(IDisplayC* display);
    bool FollowDisplayRow(IDisplayC* display);
    bool RefreshGroupFor(IDisplayC* display);
    bool UpdateLinkedDisplay(IDisplayC* display);
    void RefreshGroupOnSelection();
    void ExtendGroup() override;
    void ShrinkGroup() override;
    void ToggleGroupExpanded() override;
    // An area not yet grouped whose window has the group's first area's
    // rectangle; null for none.
    IWorkspaceAreaC* FindSameSizeArea() const;
    void UpdateButtonArray(bool fill);
    void SetButtonArrayFlag(bool follow);
    AreaGroupC& GetAreaGroup() { return *m_group; }
    WorkspaceGroupHostC& GetGroupHost() { return *m_groupHost; }
    IDisplayC* GetCursorModeDisplay() const { return m_cursorDisplay; }
    // The channel a channel or park display wants brought into view (-1:
    // none); the group requests hand it on and clear it.
    void SetPendingScrollChannel(int channel) override { m_pendingScrollChannel = channel; }
    int GetPendingScrollChannel() const { return m_pendingScrollChannel; }

    ConsoleCoreC& GetCore() { return *m_core; }
    // What the displays read (installed for the displays from construction
    // to Teardown).
    const DisplayServicesC& GetDisplayServices() const { return m_displayServices; }
    // The multi-console dialogs' home (the context wrapper's dialogs unless
    // the services gave others).
    MultiConsoleDialogsC& GetMultiConsoleDialogs() { return *m_multiConsoleDialogs; }

private:
    friend class WorkspaceSnapshotHostC;

    ISnapshotConsoleC& SnapshotConsole();
    void InstallMagicSheets(ContextWrapperC& wrapper);
    ShowFilter MakeFilter(bool extra, const std::list<int>& keys) const;
    IDisplayC* CiaPage() const;
    void RebuildAll();
    void QueueActivation(const CommandItemListC& items);
    bool ActivationItems(IDisplayC* display, IWorkspaceAreaC* area, const ContextModeC& mode,
                         CommandItemListC& items);
    void ShowFollowing(int type, IDisplayC* current);
    IWorkspaceAreaC* ModuleArea(int slot) const;
    bool MoveTabsAway(IWorkspaceAreaC* area, int& rememberedNumber);
    void DeleteModule(IWorkspaceAreaC* area, IDisplayC* module);
    void PlaceCIA();
    QWidget* FirstAreaWindow() const;
    void SetWorkspaceEnabled(bool enabled);
    void LogFailure(const QString& text);
    DisplayFactorySourcesC FactorySources();
    // The display the group follows: the active area's current display when
    // the active area leads the group, else the first area's; null without
    // a group.
    IDisplayC* GroupDisplay() const;
    bool ActiveAreaLeadsGroup() const;
    bool RouteArrow(int qtKey, bool navigate, void (AreaGroupC::*move)(IDisplayC*));
    IDisplayC* VisibleCiaPage(int type) const;
    IKeyItemC* ShownPatchChooser() const;
    void TakePendingScroll(IDisplayC* display);

    WorkspaceServicesC m_services;
    WorkspaceSingletonsC m_singletons;
    IWorkspaceAreaC* m_activeArea = nullptr;
    IWorkspaceAreaC* m_modalOwner = nullptr;
    std::vector<IWorkspaceAreaC*> m_areas;
    std::vector<IDisplayC*> m_displays;
    IDisplayC* m_faderModule = nullptr;
    QWidget* m_faderModuleWidget = nullptr;
    IDisplayC* m_ciaPage = nullptr;
    std::array<int, TAB_NUMBERS> m_tabNumbers{};
    std::vector<MonitorInfoC> m_monitors;
    bool m_ciaFocused = false;
    int m_modalCount = 0;
    QWidget* m_modalWidget = nullptr;
    bool m_confirmQuit = true;
    bool m_highContrast = false;
    bool m_showRefString = false;
    bool m_globalToggle = false;
    // The channel display's view: live until the console's mode changes it.
    int m_channelViewKind = MODE_LIVE;
    int m_channelViewTarget = 0;
    bool m_groupBy5 = true;
    bool m_exitStarted = false;
    DisplayFactoryC m_factory;
    // Before the core: the context wrapper calls it while it lives.
    std::unique_ptr<MultiConsoleDialogsC> m_multiConsoleDialogs;
    std::unique_ptr<ConsoleCoreC> m_core;
    std::unique_ptr<ISoundThreadC> m_soundThread;
    std::unique_ptr<IAreaInputC> m_areaInput;
    std::unique_ptr<ContextDisplayShowC> m_displayShow;
    std::unique_ptr<ConsoleDisplayContextC> m_displayContext;
    DisplayServicesC m_displayServices;
    LineMakerC m_makeMessageLine;
    LineMakerC m_makeCommandLine;
    std::unique_ptr<ScopedDisplayServicesC> m_installedDisplayServices;
    // The magic sheets' view, active list and editor over the context
    // wrapper's sheets (none without a wrapper).
    std::unique_ptr<MagicSheetServicesC> m_magicSheets;
    CIAManagerLinkC m_ciaLink;
    CIAManagerC* m_cia = nullptr;
    IDisplayC* m_faderStatus = nullptr;
    IDisplayC* m_encoderDisplay = nullptr;
    MonitorAssignmentC m_assignment;
    SnapshotDataC m_ownSnapshot;
    std::array<IDisplayC*, MODULE_SLOTS> m_slots{};
    std::array<bool, MODULE_SLOTS> m_slotByHardware{};
    IDisplayC* m_module100 = nullptr;
    bool m_pairExpanded = false;
    bool m_pairTop = false;
    TObjectId m_savedFaderTarget;
    int m_savedFaderPage = 0;
    // The windows LoadMonitorConfiguration opened (deleted by Teardown).
    std::vector<std::unique_ptr<WorkspaceAreaC>> m_ownAreas;
    IEncoderManagerC* m_encoders = nullptr;
    std::unique_ptr<ISnapshotConsoleC> m_ownSnapshotConsole;
    bool m_tornDown = false;
    // The area group and its view of the workspace.
    std::unique_ptr<WorkspaceGroupHostC> m_groupHost;
    std::unique_ptr<AreaGroupC> m_group;
    IDisplayC* m_cursorDisplay = nullptr;
    int m_pendingScrollChannel = -1;
    // The context of the deferred linked-display syncs: they die with the
    // workspace.
    std::unique_ptr<QObject> m_deferredCalls = std::make_unique<QObject>();
    bool m_buttonArrayFollows = false;
};
