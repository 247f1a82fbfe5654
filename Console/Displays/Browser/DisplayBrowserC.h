#pragma once
// The browser (display type 14): the console's menu, the CIA's home page.
// One tree (QBrowserControl) fills the page: the fixed menu (BuildMenu),
// the show's object lists kept in step with the show (cue lists with their
// cues, groups, presets, the four palette kinds, submasters, macros,
// effects, curves, snapshots), the file actions with their drives, folders
// and show files, and on a connected backup or client the master's show
// files under "Open". File > Import > Fixture Definitions lists .qxf files
// on the drives, in the show folder and in the installed package of
// definitions; a file, or a folder's "every definition here" item, queues
// Import_File with the fixture definitions' import format.
//
// Selecting an item never changes the show: it opens or raises a display,
// shows a CIA page, or queues the console keys and texts the operator could
// type. A file choice stores the path in the console's show file record,
// then queues the file key; the input processor asks and carries it out.
// The browser itself only creates folders and deletes files and folders on
// the operator's request (Delete, then Return).
//
// Refresh: a data observer of the kinds 0, 20, 2, 1, 22, 12, 21, 37, 38,
// 39, 45, 42 and 30 (the magic sheets); each rebuilds only its branch,
// reusing items in place.
//
// Under "Displays", "Magic Sheets" lists the console's sheets by name (each
// opens in the magic sheet editor) and "Magic Sheet Editor" opens the
// editor on a new sheet.
// Device changes start a one-second timer whose end rescans the drives.
//
// Every object item keeps its number beside the item: the command queues
// that number whatever the translated item text holds. Listings from the
// master are peer input: only plain names (valid UTF-8, no separator, ".",
// "..", control character, at most 255 bytes), at most 4096 entries, and only for a
// folder that was requested are taken.
//
// GUI thread only; the browser takes no lock of its own (the master's
// listings are read under their list's lock, "RefreshRemoteDirs").

#include "Console/Core/DataObserverC.h"
#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Browser/BrowserHostC.h"
#include "Console/Displays/Browser/IBrowserShowC.h"
#include "Controls/QBrowserControl.h"
#include "Platform/Devices/IDeviceChangeListenerC.h"
#include "ShowDataObjects/IShowInformationC.h"

#include <QTimer>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

class ControlCommandListC;

class DisplayBrowserC : public DisplayC,
                        public DataObserverC,
                        public ICIAPageC,
                        public IShowInformationC::ListenerC,
                        public IDeviceChangeListenerC {
    Q_OBJECT
public:
    static constexpr int TYPE = 14;
    static constexpr int FILE_ACTION_COUNT = 8;
    static constexpr int DEVICE_DELAY_MS = 1000;
    // Peer listings: what is taken of one.
    static constexpr int MAX_REMOTE_ENTRIES = 4096;
    static constexpr int MAX_REMOTE_NAME_BYTES = 255;

    // The action code each item carries (its control state).
    enum Code {
        CODE_NONE = 0,
        CODE_LIVE = 2,
        CODE_PLAYBACK_STATUS = 3,
        CODE_PATCH = 7,
        CODE_DIAGNOSTICS = 10,
        CODE_NEW = 11,
        CODE_OPEN = 12,
        CODE_SAVE = 13,
        CODE_SAVE_AS = 14,
        CODE_EXIT = 15,
        CODE_CUE_LIST_INDEX = 16,
        CODE_CUE_LIST = 17,
        CODE_CUE = 18,
        CODE_GROUP_LIST = 19,
        CODE_GROUP = 20,
        CODE_PRESET_LIST = 21,
        CODE_PRESET = 22,
        CODE_INTENSITY = 23,
        CODE_INTENSITY_PALETTE = 24,
        CODE_FOCUS = 25,
        CODE_FOCUS_PALETTE = 26,
        CODE_COLOR = 27,
        CODE_COLOR_PALETTE = 28,
        CODE_BEAM = 29,
        CODE_BEAM_PALETTE = 30,
        CODE_SUBMASTER_LIST = 31,
        CODE_SUBMASTER = 32,
        CODE_MACRO_EDITOR = 33,
        CODE_MACRO = 34,
        CODE_VIRTUAL_KEYBOARD = 35,
        CODE_SLIDER_MODULE = 36,
        CODE_SOFTSELECT_MODULE = 37,
        CODE_ENCODER = 38,
        CODE_COLOR_PICKER = 39,
        CODE_EFFECTS = 40,
        CODE_EFFECT = 41,
        CODE_LIVE_NEW = 43,
        CODE_PC_KEYBOARD = 44,
        CODE_PARK = 45,
        CODE_SHOW_SETTINGS = 48,
        CODE_DESK_SETTINGS = 49,
        CODE_SECURITY = 50,
        CODE_AUTO_BLOCK = 59,
        CODE_HEARTBEAT_GRAPH = 61,
        CODE_SHOW_CONTROL = 62,
        CODE_SETUP = 63,
        CODE_CLEAR = 64,
        CODE_PRINT = 65,
        CODE_PRINT_TO_FILE = 88,
        CODE_PRINT_TO_PRINTER = 89,
        CODE_GUI_GRAPH = 92,
        CODE_PROCESS_GRAPH = 93,
        CODE_COMMAND_QUEUE_GRAPH = 94,
        CODE_REMOTE_FOLDER = 95,
        CODE_REMOTE_FILE = 96,
        CODE_SNAPSHOTS = 97,
        CODE_SNAPSHOT = 98,
        CODE_CONFIGURATION = 99,
        CODE_TRANSFER_STRESS = 100,
        CODE_DRIVE = 103,
        CODE_FOLDER = 104,
        CODE_FILE = 105,
        CODE_IMPORT = 106,
        CODE_IMPORT_USITT = 107,
        CODE_IMPORT_PATCH = 108,
        CODE_IMPORT_SHOW = 109,
        CODE_EXPORT = 110,
        CODE_NEW_FOLDER = 111,
        CODE_CURVES = 112,
        CODE_CURVE = 113,
        CODE_POWER_OFF = 114,
        CODE_MAGIC_SHEETS = 115,
        CODE_MAGIC_SHEET = 116,
        CODE_MAGIC_SHEET_EDITOR = 117,
        CODE_IMPORT_FIXTURES = 118,
        CODE_IMPORT_FOLDER = 119, // "every definition here" under a folder of fixture definitions
    };

    // The file actions, by the item they hang under.
    enum FileAction {
        ACTION_OPEN = 0,
        ACTION_IMPORT_USITT = 1,
        ACTION_IMPORT_PATCH = 2,
        ACTION_IMPORT_SHOW = 3,
        ACTION_SAVE_AS = 4,
        ACTION_EXPORT = 5,
        ACTION_PRINT_TO_FILE = 6,
        ACTION_IMPORT_FIXTURES = 7,
    };

    // The data kinds the browser observes.
    enum DataKind {
        KIND_CUES = 0,
        KIND_PALETTES = 1,
        KIND_PRESETS = 2,
        KIND_MACROS = 12,
        KIND_GROUPS = 20,
        KIND_EFFECTS = 21,
        KIND_SUBMASTERS = 22,
        KIND_MAGIC_SHEETS = 30,
        KIND_NETWORK = 37,
        KIND_REMOTE_DIRS = 38,
        KIND_SNAPSHOTS = 39,
        KIND_DRIVES = 42,
        KIND_CURVES = 45,
    };

    // Console keys the browser queues.
    enum Key {
        KEY_CUE = 26,
        KEY_SUB = 28,
        KEY_GROUP = 16,
        KEY_ENTER = 38,
        KEY_PREVIEW = 45,
        KEY_SETUP = 48,
        KEY_MACRO = 102,
        KEY_SNAPSHOT = 103,
        KEY_COLOR_PALETTE = 114,
        KEY_BEAM_PALETTE = 115,
        KEY_INTENSITY_PALETTE = 116,
        KEY_FOCUS_PALETTE = 117,
        KEY_EFFECT = 118,
        KEY_PRESET = 119,
        KEY_CURVE = 159,
        KEY_RESET_COMMAND = 552,
        KEY_LIST_VIEW = 553,
        KEY_PRINT_SHOW = 568,
        KEY_SAVE = 583,
        KEY_SAVE_FOLDER = 587,
        KEY_EXPORT_FOLDER = 591,
        KEY_SAVE_FILE = 592,
        KEY_EXPORT_FILE = 593,
        KEY_OPEN_FILE = 594,
        KEY_IMPORT_FILE = 595,
        KEY_QUIT = 604,
        KEY_REQUEST_FILE = 681,
        KEY_PRINT_FILE = 785,
        KEY_PRINT_FOLDER = 786,
        KEY_POWER_OFF = 800,
    };

    DisplayBrowserC(QWidget* parent, BrowserHostC host);
    ~DisplayBrowserC() override;

    // ---- DisplayC and the CIA ------------------------------------------------------------
    int GetDisplayType() const override { return TYPE; }
    bool WantsFocus() const override { return true; }
    void SetFocused(bool focused) override;
    void HandleKey(int key) override;
    void OnWheel(int steps) override;
    ICIAPageC* GetCIAPage() override { return this; }
    // Escape belongs to the browser while its prompt waits.
    bool GetEscapeFlag() const override { return IsPromptPending(); }
    void OnDisplayTypeChanged(int type) override { UpdateOpenMark(type); }

    // ---- notifications -------------------------------------------------------------------
    void DoRefresh() override;
    // The refresh of the kinds given, in order (DoRefresh passes the
    // notifier's list).
    void RefreshKinds(const std::vector<int>& kinds);
    void OnShowPropertyChanged() override { ShowPropertyChanged(); }
    void ShowPropertyChanged();
    void OnDeviceChange(bool arrived) override;
    // A display of the type was opened or closed.
    void UpdateOpenMark(int displayType);

    // ---- prompt --------------------------------------------------------------------------
    void ClearPrompt();
    bool IsPromptPending() const { return m_PromptPending; }

    // ---- dispatch ------------------------------------------------------------------------
    void OnItemSelected(bool activate);
    void OnItemToggled(bool expanded);

    // ---- file actions --------------------------------------------------------------------
    void ScanDrives(bool force);
    void PopulateDrives(BrowserHandle actionItem);
    // The drives under a file action's item, or under each action of a group
    // (Import, Print); false for an item of another code.
    bool PopulateDrivesFor(BrowserHandle item, int code);
    void RefreshFolder(BrowserHandle item);
    // lastChild (may be null): the parent's last child, kept up to date
    // across the inserts of one listing so that names in order go in
    // without a walk.
    BrowserHandle InsertFileItem(BrowserHandle parent, const QString& name, bool isFolder, bool local,
                                 BrowserHandle* lastChild = nullptr);
    // The action item above the item's drive root (path set), or null.
    BrowserHandle GetItemPath(BrowserHandle item, QString& path) const;
    int GetFileAction(BrowserHandle actionItem) const;
    static int GetImportFormat(int fileAction);

    // ---- the master's show files -----------------------------------------------------------
    void SyncNetwork();
    void RequestRemoteFolder(BrowserHandle item);
    void RefreshRemoteDirs();

    // ---- read back by the owner and the tests ------------------------------------------------
    QBrowserControl& Tree() { return m_Tree; }
    const QBrowserControl& Tree() const { return m_Tree; }
    const QTimer& DeviceTimer() const { return m_DeviceTimer; }
    // The fixed item with the code (null when it was not built).
    BrowserHandle ItemOfCode(int code) const;
    BrowserHandle FileItem() const { return m_File; }
    BrowserHandle NetworkItem() const { return m_Network; }
    BrowserHandle MasterItem() const { return m_Master; }
    BrowserHandle TransferStressItem() const { return m_TransferStress; }
    // The root path of a drive item under its action; empty when none.
    QString RootPathOf(BrowserHandle driveItem) const;
    // The number text an object item queues; empty for other items.
    QString ObjectNumberOf(BrowserHandle item) const;

public Q_SLOTS:
    void itemSelected(bool alternate);
    void itemSelected();
    void itemToggled(bool expanded);
    void onDeviceTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:

    // ---- menu and object lists (DisplayBrowserMenu.cpp) ----
    void BuildMenu();
    BrowserHandle AddChild(BrowserHandle parent, const QString& text, int code);
    void SyncCueLists();
    bool SyncCues(BrowserHandle listItem, const IBrowserShowC::CueListC& list);
    void SyncList(IBrowserShowC::ListKind kind);
    void SyncPalettes();
    // The sheets under "Magic Sheets", by name.
    void SyncMagicSheets();
    void RunMagicSheetItem(BrowserHandle item, int code, bool activate);
    // Brings the children of parent to the texts (with their numbers);
    // true when an item was added, deleted or renamed.
    bool SyncChildren(BrowserHandle parent, const std::vector<QString>& texts, const std::vector<QString>& numbers,
                      int code);
    void DeleteRemainingChildren(BrowserHandle parent, BrowserHandle from);
    void DeleteItemKeepingCurrent(BrowserHandle item);
    // Drops what is kept beside the item and its descendants (numbers, root
    // paths, handles); the caller deletes the item.
    void ForgetItems(BrowserHandle item);
    void RunItemAction(BrowserHandle item, int code, bool activate);
    void RunDisplayItem(int code, bool activate);
    void RunListCommand(BrowserHandle item, int code, bool activate);
    void RunObjectItem(BrowserHandle item, int code);
    void ToggleTransferStress();
    // Queues the list for the command line (nothing without a command queue).
    void SendToCommandLine(const ControlCommandListC& list);
    // While the browser holds the focus the console input hands every key
    // to its navigation: an item that makes a command gives the focus back
    // to the active display first.
    void ReturnFocus();
    void QueueKeys(const std::vector<int>& keys);
    void QueueKeysAndText(const std::vector<int>& keys, const std::string& text);
    void QueueReset();
    bool IsMarked(int code) const;

    // ---- files (DisplayBrowserFiles.cpp) ----
    void SyncDriveItem(BrowserHandle actionItem, const QString& rootPath, const QString& text, bool enabled);
    QStringList ListFolder(int fileAction, const QString& folder) const;
    void OnFileItemSelected(BrowserHandle item, int code);
    void DeleteFileItem(BrowserHandle item, int code, bool confirmed);
    void CreateNewFolder(BrowserHandle item, const QString& folderPath);
    void StoreAndQueue(const QString& path, int importFormat, int key);
    bool ActionWrites(int fileAction) const;
    void RepopulateIfOpen(BrowserHandle item, bool force);

    // ---- the master (DisplayBrowserRemote.cpp) ----
    // Adds or removes "Master" by the console's role and connection.
    void SyncMaster();
    void OnRemoteItem(BrowserHandle item);
    BrowserHandle FindOrAddRemotePath(BrowserHandle start, const std::vector<std::string>& path);
    std::vector<std::string> RemotePathOf(BrowserHandle item) const;

    BrowserHostC m_Host;
    QBrowserControl m_Tree;
    bool m_PromptPending = false;
    // The path the pending prompt asks about (only that is deleted).
    QString m_PromptPath;
    BrowserHandle m_PromptItem = QBrowserControl::kNullHandle;
    std::map<int, BrowserHandle> m_Fixed;
    BrowserHandle m_File = QBrowserControl::kNullHandle;
    BrowserHandle m_Network = QBrowserControl::kNullHandle;
    BrowserHandle m_Master = QBrowserControl::kNullHandle;
    BrowserHandle m_TransferStress = QBrowserControl::kNullHandle;
    std::array<std::map<BrowserHandle, QString>, FILE_ACTION_COUNT> m_RootPaths;
    // The number text each object item queues.
    std::map<BrowserHandle, QString> m_ObjectNumbers;
    // The master's folders asked for and not answered yet.
    std::map<std::vector<std::string>, int> m_RequestedRemote;
    QTimer m_DeviceTimer;
};
