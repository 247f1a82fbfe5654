// Takes arbitrary bytes as what peers send a master and a client: a run of
// messages, each a header of four bytes (bits 0-1: connection 20 the master,
// 30 an admitted console, 40 a stranger, 41 another; bit 2: a read instead
// of a write or event; bits 3-7 the property address 0-31; then a 16-bit
// length) and that many bytes. The master gets each message as a write
// (setProp) and as an event (PropertyChanged), the client as an event. After
// the run every connection goes away: no partial command may stay, no
// command may have reached a console from a stranger, and no message of a
// stranger may have changed either console's role, transfer, master state or
// backup registration.

#include "BrenixFramework/Interface/IBrenixACNFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/Interface/MultiConsoleNotifyC.h"
#include "fuzz/support/FuzzEnvironment.h"
#include "fuzz/support/FuzzPeerFrameworkC.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int MASTER = 20;
constexpr int ADMITTED = 30;
constexpr int STRANGER = 40;
constexpr int CONNECTIONS[4] = {MASTER, ADMITTED, STRANGER, STRANGER + 1};


class CountingListenerC : public MultiConsoleNotifyC {
public:
    bool WriteTransferFile() override { return true; }
    const char* TransferSourceFile() const override { return "src"; }
    const char* TransferDestinationFile() const override { return "dst"; }
    std::string ShowFileRelativePath(const char*) override { return {}; }
    void enableCommandQ(bool, bool) override {}
    bool loadFile(const char*, bool, const unsigned char*, int, int, const char*) override { return false; }
    void clientLoadInitiated() override {}
    void clientLoadFileResult(bool) override {}
    bool receivedCommand(int, const unsigned char*, int source) override
    {
        if (source == STRANGER || source == STRANGER + 1) {
            FuzzSupport::Fail("multi_console_peer", "a command from a stranger reached the console");
        }
        return false;
    }
    void Connected() override {}
    void TransferProgress(int, int, std::int64_t, std::int64_t) override {}
    std::string ArchivePathOf(const char*) override { return {}; }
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
};

struct PeersC {
    FuzzPeerFrameworkC framework {FuzzPeerFrameworkC::OptionsC {MASTER, "AAAAAAAA-0000-0000-0000-000000000001", 0xC0, false, [](int component) { return component == ADMITTED || component == MASTER; }}};
    CountingListenerC listener;
    std::unique_ptr<MultiConsoleC> master;
    std::unique_ptr<MultiConsoleC> client;
};

// What a stranger's message must leave as it was.
struct StateC {
    int role;
    int transferState;
    int masterActiveState;
    CID backupController;
    CID backupMultiConsole;
    bool operator==(const StateC&) const = default;
};

StateC StateOf(const MultiConsoleC& console)
{
    return {console.role(), console.transferState(), console.masterActiveState(), console.backupControllerCid(),
            console.backupMultiConsoleCid()};
}

PeersC& Peers()
{
    static PeersC* peers = [] {
        auto* made = new PeersC();
        made->master = std::make_unique<MultiConsoleC>(&made->framework);
        made->master->changeMode(true, false, nullptr, false);
        auto* entry = new ServiceDefC();
        entry->m_ComponentHandle = MASTER;
        entry->m_CID = made->framework.MasterCid();
        made->framework.list.push_back(entry);
        made->client = std::make_unique<MultiConsoleC>(&made->framework);
        const CID master = made->framework.MasterCid();
        made->client->changeMode(false, false, &master, false);
        made->master->setListener(&made->listener);
        made->client->setListener(&made->listener);
        return made;
    }();
    return *peers;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SetUpFuzzRoot("multi_console_peer");
    Peers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PeersC& peers = Peers();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t head = data[at];
        const int connection = CONNECTIONS[head & 3];
        const bool read = (head & 4) != 0;
        const int address = head >> 3;
        std::size_t length = static_cast<std::size_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        length = std::min(length, size - at);
        const auto* bytes = data + at;
        const auto n = static_cast<std::uint32_t>(length);
        if (read) {
            std::uint32_t got = 0;
            auto value = peers.master->getProp(connection, address, got);
            FuzzSupport::FuzzCheck(!value || got <= 16, "multi_console_peer", "read longer than any property");
        } else {
            const bool stranger = connection == STRANGER || connection == STRANGER + 1;
            const StateC before[2] = {StateOf(*peers.master), StateOf(*peers.client)};
            peers.master->setProp(connection, address, n, bytes);
            peers.master->PropertyChanged(connection, address, n, bytes);
            peers.client->PropertyChanged(connection, address, n, bytes);
            FuzzSupport::FuzzCheck(!stranger || (before[0] == StateOf(*peers.master) &&
                                                 before[1] == StateOf(*peers.client)),
                                   "multi_console_peer", "a stranger's message changed a console");
        }
        at += length;
    }
    for (int connection : CONNECTIONS) {
        peers.master->connectionLost(connection);
        peers.client->connectionLost(connection);
        FuzzSupport::FuzzCheck(peers.master->partialCommandSize(connection) == 0 &&
                                   peers.client->partialCommandSize(connection) == 0,
                               "multi_console_peer", "a partial command outlived its connection");
    }
    // A registration from the run is dropped so that inputs stay independent.
    peers.master->onBackupLost(peers.master->backupControllerCid());
    peers.client->takeActions();
    peers.master->takeActions();
    return 0;
}
