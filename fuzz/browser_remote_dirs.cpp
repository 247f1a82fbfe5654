// The master's folder listings reach the browser from another console:
// whatever a listing holds, nothing outside "Master" changes, every item
// below it is a plain name, and nothing crashes.
// Input: byte 0 bit 0 makes the listing answer "Master"; the rest is one
// remote-directory payload as it comes off the wire.
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/Core/RemoteDirList.h"
#include "Console/Core/RemoteDirRecord.h"
#include "Console/Displays/Browser/DisplayBrowserC.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class ConnectedClientC : public IMultiConsoleC {
public:
    bool isMaster() const override { return false; }
    bool isOffline() const override { return false; }
    bool isInControl() const override { return false; }
    bool sendCommand(bool, int, const unsigned char*) override { return true; }
    bool isConnectedToMaster() const override { return true; }
};

struct WorldC {
    WorldC()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        BrowserHostC host;
        host.multiConsole = [this]() -> IMultiConsoleC* { return &multi; };
        host.remoteDirs = [this] { return &remote; };
        host.requestRemoteDir = [](const std::vector<std::string>&) { return true; };
        browser = std::make_unique<DisplayBrowserC>(nullptr, std::move(host));
    }
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    ConnectedClientC multi;
    RemoteDirList remote;
    std::unique_ptr<DisplayBrowserC> browser;
};

// Every item outside the "Master" branch, in order.
void Walk(const QBrowserControl& tree, BrowserHandle item, BrowserHandle master, std::vector<QString>& out)
{
    for (; item != QBrowserControl::kNullHandle; item = tree.GetNextSibling(item)) {
        if (item == master)
            continue;
        out.push_back(tree.GetItemText(item) + QString::number(tree.GetItemState(item)));
        Walk(tree, tree.GetFirstChild(item), master, out);
    }
}

void CheckMasterNames(const QBrowserControl& tree, BrowserHandle item)
{
    for (BrowserHandle c = tree.GetFirstChild(item); c != QBrowserControl::kNullHandle; c = tree.GetNextSibling(c)) {
        const QString text = tree.GetItemText(c);
        if (tree.GetItemState(c) != DisplayBrowserC::CODE_NONE &&
            (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text == QLatin1String("..") ||
             text.toUtf8().size() > DisplayBrowserC::MAX_REMOTE_NAME_BYTES))
            std::abort();
        CheckMasterNames(tree, c);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WorldC world;
    DisplayBrowserC& browser = *world.browser;
    QBrowserControl& tree = browser.Tree();
    if (size < 1)
        return 0;
    bool request = false;
    std::unique_ptr<RemoteDirRecord> record =
        RemoteDirRecord::FromBytes(data + 1, static_cast<int>(size - 1), request);
    if (record == nullptr)
        return 0;
    const BrowserHandle master = browser.MasterItem();
    if (master == QBrowserControl::kNullHandle)
        std::abort();
    // Each input starts from a "Master" that was just asked for.
    browser.RequestRemoteFolder(master);
    // Bit 0: the listing answers "Master" itself (a folder that was asked
    // for); otherwise it keeps its own path, which nobody asked for.
    if ((data[0] & 1) != 0)
        record->SetPath(nullptr);
    std::vector<QString> before;
    Walk(tree, browser.FileItem(), master, before);
    {
        ScopedTrackedLockC guard(world.remote.GetLock(), "fuzz");
        world.remote.Append(std::move(record));
    }
    browser.RefreshKinds({DisplayBrowserC::KIND_REMOTE_DIRS});
    std::vector<QString> after;
    Walk(tree, browser.FileItem(), browser.MasterItem(), after);
    if (before != after || browser.MasterItem() != master)
        std::abort();
    CheckMasterNames(tree, master);
    return 0;
}
