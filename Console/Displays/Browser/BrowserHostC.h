#pragma once
// What the browser display reaches beyond the display services: the command
// queue, the show, the drives, the console's show file record and message
// line, the CIA, the multi-console link, the magic sheets, the device
// listener registration, and the dialogs it runs. Every member may be left empty: the action that
// needs it then does nothing (tests fill only what they drive). The
// console's host is made in the program's assembly. GUI thread.

#include <QString>

#include <functional>
#include <string>
#include <vector>

class DriveProvider;
class IBrowserShowC;
class IControlCommandQueueC;
class IDeviceChangeListenerC;
class IMultiConsoleC;
class IShowInformationC;
class RemoteDirList;

struct BrowserHostC {
    IControlCommandQueueC* commands = nullptr;
    const IBrowserShowC* show = nullptr;
    const DriveProvider* drives = nullptr;

    // The show information record the "Save" item follows (looked up at
    // construction and again at destruction; null when there is none).
    std::function<IShowInformationC*()> showInformation;
    // vek.ini [VEK] BetaMenu, read once when the browser is made.
    std::function<int()> betaMenu;
    // The show archive folder (Windows form, trailing separator) of the
    // show file record; empty when there is no record.
    std::function<std::string()> archivePath;
    // Stores the chosen path in the show file record, and the import format
    // (0 show file, 1 USITT ASCII, 2 Patch List, the input processor's
    // FIXTURE_DEFINITIONS_FORMAT; -1 leaves it) before a file key is queued.
    std::function<void(const std::string& path, int importFormat)> storeChosen;
    // The folder of the installed fixture definitions the import of fixture
    // definitions lists beside the drives (this machine's path; empty: none).
    std::function<std::string()> fixtureDefinitionsFolder;
    // The console user's message line (an empty text clears it); false when
    // there is no message manager.
    std::function<bool(const QString& text)> setMessage;
    // The number of open displays of a type.
    std::function<int(int type)> countDisplays;
    // The CIA page of the type with its first argument.
    std::function<void(int type, int argument)> showCiaPage;
    // The workspace's new-show operation.
    std::function<void()> resetSystem;
    // Shows the time-log graph of the index (0 to 3).
    std::function<void(int index)> showTimeLog;
    // Runs the master-selection dialog.
    std::function<void()> runMasterSelect;
    // The multi-console object; null without one.
    std::function<IMultiConsoleC*()> multiConsole;
    // Sends a folder request (path components from the top) to the master;
    // false when it cannot be sent (no multi-console object, offline).
    std::function<bool(const std::vector<std::string>& path)> requestRemoteDir;
    // The received folder listings of the master; null without a context.
    std::function<RemoteDirList*()> remoteDirs;
    // The new-folder dialog (prompt, on-screen keyboard mode 1, modal over
    // the workspace's first area): true with the entered name when accepted.
    std::function<bool(const QString& prompt, QString& name)> askFolderName;
    // The names of the console's magic sheets, in name order.
    std::function<std::vector<QString>()> magicSheetNames;
    // Opens the magic sheet editor on the named sheet, or on a new sheet for
    // an empty name; false when it could not.
    std::function<bool(const QString& name)> openMagicSheet;
    // Registers the one device listener of the application (null removes it).
    std::function<void(IDeviceChangeListenerC* listener)> setDeviceListener;
};
