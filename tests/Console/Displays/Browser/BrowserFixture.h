/*
 * Builds a browser display on fakes and records what it does, so a test can set up data, act on
 * the tree and read the result. SetUp() installs the services, the test fills the plain members,
 * Make() constructs the browser from Host(), and Find() and Select() then work on its tree. The
 * callbacks read those members when called, so a value changed after Make() is seen the next time
 * the browser asks. TearDown() destroys the browser before the services go.
 */
#pragma once
// The browser display under test: a fake show, workspace, drives and
// multi-console object, the command queue read back, and each case's own
// VEK_ROOT for its folders.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "Support/TempVekRoot.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Core/RemoteDirList.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"
#include "Console/Input/IWorkspaceManagerC.h"
#include "Platform/DriveProvider.h"

#include <QDir>
#include <QFile>

#include <map>
#include <memory>
#include <string>
#include <vector>

class FakeBrowserShowC : public IBrowserShowC {
public:
    bool ReadCueLists(std::vector<CueListC>& lists) const override
    {
        // Here lists is the parameter, which hides the member map of the same name; ReadObjects()
        // has no such parameter and searches the map.
        lists = cueLists;
        return true;
    }
    bool ReadObjects(ListKind kind, std::vector<ObjectC>& objects) const override
    {
        const auto found = lists.find(kind);
        if (found == lists.end())
            return false;
        objects = found->second;
        return true;
    }
    bool ReadShowFilePath(std::string& path) const override
    {
        path = showFile;
        return true;
    }

    std::vector<CueListC> cueLists;
    // Group, preset and palette numbers are in ten-thousandths, as are the cue numbers in
    // cueLists: 12500 is shown as 1.25. Macro and cue list numbers are whole, so 7 is shown as 7.
    std::map<ListKind, std::vector<ObjectC>> lists;
    std::string showFile;
};

class FakeBrowserWorkspaceC : public IWorkspaceManagerC {
public:
    void SetChannelDisplayMode(int mode, int paletteKind) override { modes.push_back({mode, paletteKind}); }
    // Reports success for any type, whether or not the test marked it open, and notes the request.
    bool ShowDisplayOfType(int type) override
    {
        raised.push_back(type);
        return true;
    }
    void OpenDisplay(int type) override { opened.push_back(type); }
    bool BrowserHasFocus() const override { return browserFocus; }
    // Clearing the flag lets a test see whether the focus had already left the browser when
    // something was queued.
    void ReturnFocusFromBrowser() override { browserFocus = false; }

    bool browserFocus = false;
    std::vector<std::pair<int, int>> modes;
    std::vector<int> raised;
    std::vector<int> opened;
};

class FakeDrivesC : public DriveProvider {
public:
    std::vector<DriveC> Drives() const override
    {
        ++scans;
        return drives;
    }
    std::vector<DriveC> drives;
    // Mutable because Drives() is const and still has to count its calls.
    mutable int scans = 0;
};

class FakeBrowserMultiC : public IMultiConsoleC {
public:
    bool isMaster() const override { return master; }
    bool isOffline() const override { return false; }
    bool isInControl() const override { return false; }
    // Accepts any command and records nothing; of this fake's state the stress flag is the part a
    // caller can change through the interface.
    bool sendCommand(bool, int, const unsigned char*) override { return true; }
    bool isConnectedToMaster() const override { return connected; }
    bool transferStress() const override { return stress; }
    void setTransferStress(bool on) override { stress = on; }
    bool master = false;
    bool connected = true;
    bool stress = false;
};

class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from here before any services are installed, so installed stays null
        // and TearDown() has nothing to undo.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        services.workspace = &workspace;
        installed = std::make_unique<ScopedDisplayServicesC>(&services);
    }
    void TearDown() override
    {
        // The browser goes first, while the services and the members behind its callbacks still
        // exist.
        browser.reset();
        installed.reset();
    }

    // The callbacks capture this fixture by pointer, so a host must not be used after the fixture
    // is gone. A test may replace single members before building its own browser.
    BrowserHostC Host()
    {
        BrowserHostC host;
        host.commands = &queue;
        host.show = &show;
        host.drives = &drives;
        host.betaMenu = [this] { return beta; };
        host.archivePath = [this] { return archive; };
        host.storeChosen = [this](const std::string& path, int format) {
            chosen = path;
            // A negative format leaves importFormat alone, so the member keeps the last real
            // format, or -1 when there was none.
            if (format >= 0)
                importFormat = format;
        };
        host.fixtureDefinitionsFolder = [this] { return definitions; };
        host.setMessage = [this](const QString& text) {
            message = text.toStdString();
            return true;
        };
        // Looking up an unknown type in the map adds it with 0, which means no such display is
        // open.
        host.countDisplays = [this](int type) { return open[type]; };
        host.showCiaPage = [this](int type, int argument) { pages.push_back({type, argument}); };
        // Written into the same list as the queued keys, so one comparison covers both.
        host.resetSystem = [this] { queue.queued.push_back("reset system"); };
        host.showTimeLog = [this](int index) { graphs.push_back(index); };
        host.multiConsole = [this]() -> IMultiConsoleC* { return withMulti ? &multi : nullptr; };
        host.requestRemoteDir = [this](const std::vector<std::string>& path) {
            requests.push_back(path);
            return true;
        };
        host.remoteDirs = [this] { return &remote; };
        host.askFolderName = [this](const QString&, QString& name) {
            // The name is filled in even when the answer is a refusal; the browser has to go by
            // the returned flag.
            name = QString::fromStdString(folderName);
            return folderAccepted;
        };
        host.magicSheetNames = [this] { return sheetNames; };
        host.openMagicSheet = [this](const QString& name) {
            openedSheets.push_back(name);
            return true;
        };
        host.setDeviceListener = [this](IDeviceChangeListenerC* l) { listener = l; };
        return host;
    }

    DisplayBrowserC& Make()
    {
        // The new browser is constructed before the assignment destroys an earlier one, so on a
        // second call both exist for a moment and share this fixture.
        browser = std::make_unique<DisplayBrowserC>(nullptr, Host());
        browser->resize(500, 289);
        return *browser;
    }

    QBrowserControl& Tree() { return browser->Tree(); }

    // The first item (in handle order) with the text; 0 when none.
    BrowserHandle Find(const QString& text, BrowserHandle under = QBrowserControl::kNullHandle)
    {
        // Walks the handles and not the visible rows, so items in collapsed branches are found as
        // well. Handles from 20000 on are not looked at.
        for (BrowserHandle h = 1; h < 20000; ++h) {
            // Unused handles are skipped before their text is asked for.
            if (Tree().FindItem(h) == nullptr || Tree().GetItemText(h) != text)
                continue;
            if (under == QBrowserControl::kNullHandle || Tree().GetParentItem(h) == under)
                return h;
        }
        return QBrowserControl::kNullHandle;
    }
    std::vector<QString> Children(BrowserHandle parent)
    {
        std::vector<QString> texts;
        for (BrowserHandle c = Tree().GetFirstChild(parent); c != QBrowserControl::kNullHandle;
             c = Tree().GetNextSibling(c))
            texts.push_back(Tree().GetItemText(c));
        return texts;
    }
    void Select(BrowserHandle item, bool activate)
    {
        // A failed ASSERT leaves this function alone; the calling test records the failure and
        // goes on with its next line.
        ASSERT_NE(item, QBrowserControl::kNullHandle);
        // OnItemSelected() takes no item, so the item must be made current first.
        Tree().SetCurrentItem(item);
        browser->OnItemSelected(activate);
    }
    // The mapped folder of a Windows path under the case's VEK_ROOT, made.
    QString MakeFolder(const std::string& windowsPath)
    {
        const QString path = QString::fromStdString(root.Mapped(windowsPath));
        QDir().mkpath(path);
        return path;
    }
    static void Touch(const QString& path)
    {
        // Opening for writing creates an empty file, or empties one that is there. The folder has
        // to exist already.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    TempVekRoot root;
    DisplayServicesC services;
    std::unique_ptr<ScopedDisplayServicesC> installed;
    FakeBrowserWorkspaceC workspace;
    ChooserTestQueueC queue;
    FakeBrowserShowC show;
    FakeDrivesC drives;
    FakeBrowserMultiC multi;
    RemoteDirList remote;
    bool withMulti = false;
    int beta = 0;
    std::string archive;
    std::string definitions; // the package folder of fixture definitions ("": none)
    std::string chosen;
    int importFormat = -1;
    std::string message;
    std::map<int, int> open;
    std::vector<std::pair<int, int>> pages;
    std::vector<std::vector<std::string>> requests;
    std::vector<int> graphs;
    std::string folderName;
    bool folderAccepted = false;
    IDeviceChangeListenerC* listener = nullptr;
    std::vector<QString> sheetNames;
    std::vector<QString> openedSheets;
    std::unique_ptr<DisplayBrowserC> browser;
};
