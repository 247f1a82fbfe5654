// Takes arbitrary bytes as the show-transfer messages peers send: a master
// gets writes of the upload properties (8, 9) from two consoles, a client
// gets events of the transfer properties (1, 2, 4, 5, 9) from its master.
// Each message is a head byte (bits 0-2: which property; bit 3: the second
// console), a 16-bit length and that many bytes. The first byte, when odd,
// has the client ask for the current show first. Every file either console
// writes must stay inside its folder (the archive, the transfer file); after
// the run the uploading console goes away and no partial upload may stay.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "fuzz/support/FuzzPeerFrameworkC.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Runs one master and one client console object on a fake framework and judges them by the files
// they leave on disk. Initialization creates the temporary root and then the pair, which serves
// all inputs of the process. A run attaches two connections to the master, cuts the input into
// messages, lets both consoles act on them and then walks the folders. The listeners choose the
// file paths, so they also decide what may lie where. Because the pair is reused, a run ends by
// dropping the connections, stopping synchronization and emptying the master's archive.
constexpr int TRANSFER_MASTER = 20;
constexpr int UPLOADER = 30;
constexpr int SECOND = 31;
// Indexed by the low three bits of a head byte, so it needs all eight entries; repeats fill the
// spare slots.
constexpr int PROPERTIES[8] = {1, 2, 4, 5, 9, 8, 9, 8};


class FolderListenerC : public MultiConsoleNotifyC {
public:
    explicit FolderListenerC(const std::string& folder)
        : m_folder(folder), m_archive(folder + "/archive"), m_destination(folder + "/transfer_dst.zod")
    {
        // Also creates the folder itself. The archive must exist before ArchiveFiles or
        // ClearArchive runs, since their iterators throw on a missing directory.
        std::filesystem::create_directories(m_archive);
    }
    bool WriteTransferFile() override { return true; }
    const char* TransferSourceFile() const override { return m_destination.c_str(); }
    const char* TransferDestinationFile() const override { return m_destination.c_str(); }
    std::string ShowFileRelativePath(const char*) override { return {}; }
    void enableCommandQ(bool, bool) override {}
    bool loadFile(const char*, bool, const unsigned char*, int, int, const char* name) override
    {
        // A null name passes; any other must come back unchanged from SafeRelativeName, or the run
        // aborts.
        FuzzSupport::FuzzCheck(name == nullptr || ShowTransferC::SafeRelativeName(name) == name, "show_transfer_peer",
                               "a show name that leaves the archive reached the load");
        return false;
    }
    void clientLoadInitiated() override {}
    void clientLoadFileResult(bool) override {}
    bool receivedCommand(int, const unsigned char*, int) override { return false; }
    void Connected() override {}
    void TransferProgress(int, int, std::int64_t, std::int64_t) override {}
    // Joins the name as given, so a bad one shows up on disk: "../x" would land in the folder,
    // where Contained refuses it, and "../../x" in the root, where RootHoldsOnlyTheConsoles does.
    std::string ArchivePathOf(const char* name) override { return m_archive + "/" + name; }
    bool LoadUploadedShow(const char*, const unsigned char*, int, int) override { return false; }
    void RoleChanged() override {}
    void SynchronizationStarted() override {}
    void SynchronizationEnded(bool) override {}
    void MasterStateChanged(int) override {}
    void getCommandQState(bool& enabled, bool& running) override { enabled = running = false; }
    std::string VersionText() override { return "1.0"; }
    void IncompatibleVersions() override {}
    int ShowRequested() override { return 0; }
    void commandNotTaken(int, const unsigned char*) override {}

    // Every file under the folder lies in the archive or is the transfer
    // file.
    bool Contained() const
    {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(m_folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string path = it->path().string();
            // The slash in the prefix keeps a sibling such as "archive2" from passing, which is
            // why the archive folder itself needs its own comparison. Directories are judged too,
            // so a stray empty folder also fails.
            if (path != m_archive && path.rfind(m_archive + "/", 0) != 0 && path != m_destination) {
                return false;
            }
        }
        return true;
    }
    // Counts direct entries without descending, so a subfolder counts as one.
    std::size_t ArchiveFiles() const
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_archive)) {
            (void)entry;
            ++count;
        }
        return count;
    }
    // Leaves the transfer file alone; only the archive's entries go.
    void ClearArchive() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_archive)) {
            std::filesystem::remove(entry.path());
        }
    }

private:
    std::string m_folder;
    std::string m_archive;
    std::string m_destination;
};

// Members are destroyed in reverse order, so the consoles would go before the listeners and the
// framework whose raw pointers they were given. Keep the framework first.
struct TransferPeersC {
    FuzzPeerFrameworkC framework {FuzzPeerFrameworkC::OptionsC {TRANSFER_MASTER, "AAAAAAAA-0000-0000-0000-000000000002", 0xC1, true, [](int) { return true; }}};
    std::unique_ptr<FolderListenerC> masterSide;
    std::unique_ptr<FolderListenerC> clientSide;
    std::unique_ptr<MultiConsoleC> master;
    std::unique_ptr<MultiConsoleC> client;
};

TransferPeersC& TransferPeers()
{
    // Built on the first call and never deleted, so no console destructor runs at process exit.
    // The root must be set up before that call, because the folder paths are taken from RootPath.
    static TransferPeersC* peers = [] {
        auto* made = new TransferPeersC();
        made->masterSide = std::make_unique<FolderListenerC>(FuzzSupport::RootPath() + "/master");
        made->clientSide = std::make_unique<FolderListenerC>(FuzzSupport::RootPath() + "/client");
        made->master = std::make_unique<MultiConsoleC>(&made->framework);
        made->master->changeMode(true, false, nullptr, false);
        // The master is listed before the client changes mode, so the framework can already
        // present it, by list entry or by CID, when the client is told to follow it.
        auto* entry = new ServiceDefC();
        entry->m_ComponentHandle = TRANSFER_MASTER;
        entry->m_CID = made->framework.MasterCid();
        made->framework.list.push_back(entry);
        made->client = std::make_unique<MultiConsoleC>(&made->framework);
        const CID master = made->framework.MasterCid();
        made->client->changeMode(false, false, &master, false);
        // Attached after both mode changes, so nothing reported during those calls reaches the
        // listeners.
        made->master->setListener(made->masterSide.get());
        made->client->setListener(made->clientSide.get());
        return made;
    }();
    return *peers;
}

// Nothing lands beside the consoles' folders in the temporary root either:
// the only other files are the logs (folder "d") and the settings file.
bool RootHoldsOnlyTheConsoles()
{
    const std::filesystem::path root = FuzzSupport::RootPath();
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Only files are judged here; the consoles' folders and the log folder are directories
        // themselves and would match no prefix.
        if (it->is_directory()) {
            continue;
        }
        const std::string path = it->path().lexically_relative(root).generic_string();
        const bool known = path.rfind("d/", 0) == 0 || path.rfind("master/", 0) == 0 ||
                           path.rfind("client/", 0) == 0 || path == "c/WINDOWS/vek.ini" ||
                           path == "c/WINDOWS/vek.ini.lock";
        if (!known) {
            // Printed here because the caller's check has a fixed text and cannot name the file.
            std::fprintf(stderr, "show_transfer_peer: unexpected file %s\n", path.c_str());
            return false;
        }
    }
    // A walk cut short by an error counts as a failure, since the files it did not reach were not
    // looked at.
    return !ec;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("show_transfer_peer");
    TransferPeers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TransferPeersC& peers = TransferPeers();
    peers.master->addConnection(1, UPLOADER);
    peers.master->addConnection(1, SECOND);
    if (size > 0 && (data[0] & 1) != 0) {
        peers.client->requestCurrentShow();
    }
    std::size_t at = size > 0 ? 1 : 0;
    // A message needs its three header bytes; one or two bytes left at the end are ignored.
    while (at + 3 <= size) {
        // For example, head 0x0D has index 5, so property 8, and bit 3 set, so SECOND; index 4 or
        // more goes to the master. For client messages bit 3 has no effect, as the sender is
        // TRANSFER_MASTER.
        const std::uint8_t head = data[at];
        const int property = PROPERTIES[head & 7];
        const int connection = (head & 8) != 0 ? SECOND : UPLOADER;
        // High byte first: 0x01 0x2C means 300.
        std::size_t length = static_cast<std::size_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        // Cuts the claimed length to what is left, so 300 with 10 bytes remaining delivers 10.
        // Without it the consoles would be handed a length past the end of the input.
        length = std::min(length, size - at);
        const auto n = static_cast<std::uint32_t>(length);
        if ((head & 7) >= 4) {
            peers.master->setProp(connection, property, n, data + at);
        } else {
            peers.client->PropertyChanged(TRANSFER_MASTER, property, n, data + at);
        }
        at += length;
        // Bit 4 lets the input choose how many messages arrive between two passes of takeActions.
        if ((head & 0x10) != 0) {
            peers.client->takeActions();
            peers.master->takeActions();
        }
    }
    // A last pass for messages that came after the last head with bit 4 set, before the disk is
    // checked.
    peers.client->takeActions();
    peers.master->takeActions();
    FuzzSupport::FuzzCheck(peers.masterSide->Contained() && peers.clientSide->Contained(), "show_transfer_peer",
                           "a file was written outside the console's folder");
    FuzzSupport::FuzzCheck(RootHoldsOnlyTheConsoles(), "show_transfer_peer",
                           "a file was written beside the consoles' folders");
    const std::size_t before = peers.masterSide->ArchiveFiles();
    // Has to be read before the removals, because the connection must be -1 after them.
    const bool uploading = peers.master->showTransfer().uploadConnection() != -1;
    peers.master->removeConnection(UPLOADER);
    peers.master->removeConnection(SECOND);
    FuzzSupport::FuzzCheck(peers.master->showTransfer().uploadConnection() == -1, "show_transfer_peer",
                           "the upload connection outlived its console");
    FuzzSupport::FuzzCheck(!uploading || peers.masterSide->ArchiveFiles() <= before, "show_transfer_peer",
                           "a partial upload outlived its console");
    // A synchronization left open would carry over into the next input, and a crash could then not
    // be reproduced from its own input alone.
    peers.client->abortSynchronization();
    peers.masterSide->ClearArchive();
    return 0;
}
