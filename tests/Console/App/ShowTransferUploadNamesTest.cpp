// Upload names that try to leave the master's show archive, from a peer
// program: this test program started again as a client console (the real
// framework and multi-console object, no console core), which uploads files
// under the names it is told, or writes a request record made by hand. The
// master is a headless console. Every accepted upload lands in the master's
// archive under the last component of its name; a name without a usable
// last component is refused and logged; nothing outside the archive
// changes, and a link in the archive is replaced, never followed.

#include "Support/Network/NetNamespaceC.h"
#include "../../BrenixFramework/MultiConsole/RecordingMultiConsoleListenerC.h"
#include "../../BrenixFramework/RecordingFrameworkListenerC.h"
#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "BrenixFramework/MultiConsole/ShowTransferC.h"
#include "Acn/Dmp/CDMPAddress.h"
#include "ShowTransferConsolesFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace ShowTransferTest;

namespace {

const char* const PEER_SWITCH = "VEK_SHOW_TRANSFER_PEER";
constexpr const char* CID_P = "D1D1D1D1-1111-4222-8333-444444444444";
constexpr const char* COMPONENT_P = "D1D1D1D1-2222-4222-8333-444444444444";

std::string OwnExecutable()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length <= 0 ? std::string() : std::string(path, static_cast<std::size_t>(length));
}

std::mutex g_sayLock;

// One line on standard output, whole, from any thread.
void Say(const std::string& line)
{
    std::lock_guard<std::mutex> hold(g_sayLock);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// The framework's log lines, and the transfer state's changes as the
// headless console prints them.
class PeerLogC : public RecordingFrameworkListenerC {
public:
    void LogRecord(std::uint32_t, std::uint32_t, const char*, const char*, const char* text) override
    {
        const std::string line = text != nullptr ? text : "";
        Say("log: " + line);
        const std::string prefix = "Transfer State: ";
        const std::size_t arrow = line.find(" -> ");
        if (line.rfind(prefix, 0) == 0 && arrow != std::string::npos) {
            const std::size_t end = line.find(' ', arrow + 4);
            Say("transfer: " + line.substr(arrow + 4, end == std::string::npos ? std::string::npos : end - arrow - 4));
        }
    }
};

// The console side of an uploading client: says how each upload ended.
class PeerConsoleC : public RecordingMultiConsoleListenerC {
public:
    std::string ShowFileRelativePath(const char* name) override { return name != nullptr ? name : ""; }
    void clientLoadFileResult(bool ok) override { Say(ok ? "peer: upload sent" : "peer: upload refused"); }
};

std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

std::string Hex(const std::string& bytes)
{
    static const char* const DIGITS = "0123456789abcdef";
    std::string out;
    for (const unsigned char byte : bytes) {
        out += DIGITS[byte >> 4];
        out += DIGITS[byte & 15];
    }
    return out;
}

// A request record by hand: length word, the name, its terminator.
std::string RawRequest(const std::string& name)
{
    const auto length = static_cast<std::uint16_t>(name.size() + 3);
    std::string record(reinterpret_cast<const char*>(&length), 2);
    record += name;
    record += '\0';
    return record;
}

} // namespace

// The peer, run only as the child of the tests below. Commands on standard
// input: "upload NAME" (clientLoadShow), "raw HEX" (a request record written
// to the master as it stands, then read back), "quit".
TEST(ShowTransferUploadPeer, RunsAsThePeer)
{
    if (std::getenv(PEER_SWITCH) == nullptr) {
        GTEST_SKIP() << "runs only as the peer of ShowTransferUploadNames";
    }
    // Relative names start one folder below the root.
    ASSERT_EQ(::chdir("work"), 0);
    PeerLogC log;
    PeerConsoleC console;
    BrenixFrameworkC framework(&log, COMPONENT_P, true);
    ASSERT_TRUE(framework.Startup(nullptr, "Desk P", {}));
    framework.setMultiConsoleMaker(MultiConsoleC::Make);
    MultiConsoleC* client = MultiConsoleC::createMultiConsole(&framework, "show", 2);
    ASSERT_NE(client, nullptr);
    client->setListener(&console);

    std::mutex lock;
    std::deque<std::string> lines;
    bool ended = false;
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::lock_guard<std::mutex> hold(lock);
            lines.push_back(line);
        }
        std::lock_guard<std::mutex> hold(lock);
        ended = true;
    });
    reader.detach();
    Say("ready");
    for (;;) {
        std::string line;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!lines.empty()) {
                line = lines.front();
                lines.pop_front();
            } else if (ended) {
                line = "quit";
            }
        }
        if (line == "quit")
            break;
        if (line.rfind("upload ", 0) == 0) {
            client->clientLoadShow(line.substr(7).c_str(), nullptr, 0, 0);
            Say("ok " + line);
        } else if (line.rfind("raw ", 0) == 0) {
            const std::vector<std::uint8_t> record = FromHex(line.substr(4));
            // Written and read back, as clientLoadShow does.
            framework.SetPropertyValue(client->getMasterHandle(), CDMPAddress(MultiConsoleC::UPLOAD_FILENAME), 12,
                                       static_cast<std::uint32_t>(record.size()), record.data(), 0);
            framework.GetPropertyValue(client->getMasterHandle(), CDMPAddress(MultiConsoleC::UPLOAD_FILENAME));
            framework.Commit();
            Say("ok " + line);
        } else if (!line.empty()) {
            Say("error: unknown command " + line);
        }
        client->takeActions();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    client->setListener(nullptr);
    framework.Shutdown(nullptr);
    std::_Exit(0);
}

namespace {

// The master and the peer, started once for both cases.
class UploadPeersC {
public:
    void Start()
    {
        ASSERT_TRUE(spaceM.IsValid() && spaceP.IsValid()) << spaceM.Why();
        ASSERT_TRUE(NetNamespaceC::Link(spaceM, "169.254.79.1/16", spaceP, "169.254.79.2/16")) << spaceM.Why();
        M.Configure("Master", CID_M, "");
        P.Configure("Client", CID_P, CID_M);
        std::filesystem::create_directories(P.Root() + "/work/sub");
        std::filesystem::create_directories(P.Mapped("C:\\"));
        ASSERT_GT(WriteTransferTestShow(M.Archive() + "Stage.zod", "Stage", 20, 20, 4), 0u);
        // A link in the archive to a file outside it.
        std::ofstream(M.Root() + "/outside.zod") << "outside the archive";
        std::filesystem::create_symlink(M.Root() + "/outside.zod", M.Archive() + "link.zod");

        ASSERT_TRUE(M.StartReady(&spaceM, M.Root()));
        ASSERT_TRUE(M.Command("load Stage.zod", LONG_WAIT));
        ASSERT_TRUE(P.StartProgram(&spaceP, {OwnExecutable(), "--gtest_filter=ShowTransferUploadPeer.RunsAsThePeer"},
                                   {std::string(PEER_SWITCH) + "=1"}));
        ASSERT_NE(P.WaitFor("ready"), P.NONE);
        ASSERT_NE(P.WaitFor("log: USER: connected to master", 0, LONG_WAIT), P.NONE);
        ASSERT_NE(P.WaitFor("SUBSCRIBE SUCCEEDED: 9", 0, LONG_WAIT), P.NONE);
        // The sync the peer starts on finding its master active ends (the
        // peer has no version text: it refuses the show).
        const std::size_t syncing = P.WaitFor("transfer: CLIENT_CUR_INPROGRESS", 0, LONG_WAIT);
        ASSERT_NE(syncing, P.NONE);
        ASSERT_NE(P.WaitFor(INACTIVE, syncing, LONG_WAIT), P.NONE);
        const std::size_t sending = M.WaitFor("transfer: MASTER_CUR_INPROGRESS", 0, LONG_WAIT);
        ASSERT_NE(sending, M.NONE);
        ASSERT_NE(M.WaitFor(INACTIVE, sending, LONG_WAIT), M.NONE);
    }

    void PrintTranscripts() const { std::printf("%s%s", M.Transcript().c_str(), P.Transcript().c_str()); }

    NetNamespaceC spaceM;
    NetNamespaceC spaceP;
    HeadlessConsoleC M{"master"};
    HeadlessConsoleC P{"peer"};
};

class ShowTransferUploadNames : public SharedConsolesTest<UploadPeersC> {
protected:
    // Writes the peer's file at path (relative to its working folder, or
    // absolute) with its own contents; the contents.
    std::string PeerFile(const std::string& path, const std::string& contents)
    {
        const std::filesystem::path file =
            path[0] == '/' ? std::filesystem::path(path) : std::filesystem::path(P.Root() + "/work") / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        return contents;
    }

    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Every file under the root with its contents, the archive left out.
    static std::map<std::string, std::string> Outside(const HeadlessConsoleC& console)
    {
        std::map<std::string, std::string> files;
        const std::string archive = std::filesystem::path(console.Archive()).parent_path().string();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(console.Root())) {
            const std::string path = entry.path().string();
            if (path.rfind(archive, 0) == 0 || !entry.is_regular_file() || entry.is_symlink())
                continue;
            // The console's own working files and logs change as it runs.
            const std::string extension = entry.path().extension().string();
            if (path.find("Program Files") != std::string::npos || path.find("WINDOWS") != std::string::npos ||
                extension == ".txt" || extension == ".log")
                continue;
            files[path] = Contents(path);
        }
        return files;
    }

    // The peer uploads under name; true when M stored and loaded it and
    // the peer received the show M then sends to every console.
    bool Uploaded(const std::string& name)
    {
        const std::size_t fromM = M.Mark();
        const std::size_t fromP = P.Mark();
        P.Send("upload " + name);
        const std::size_t done = P.WaitFor("peer: upload", fromP, LONG_WAIT);
        if (done == P.NONE || P.Line(done).text != "peer: upload sent" ||
            M.WaitFor("log: MASTER: load of show from client completed", fromM, LONG_WAIT) == M.NONE)
            return false;
        // The new show goes out from within the load, before its last line.
        return M.Find("transfer: MASTER_NEW_START", fromM) == M.NONE ||
               P.WaitFor("log: USER: load of show from master completed", fromP, LONG_WAIT) != P.NONE;
    }

    HeadlessConsoleC& M = Group().M;
    HeadlessConsoleC& P = Group().P;
};

} // namespace

TEST_F(ShowTransferUploadNames, NamesLandInTheArchiveUnderTheirLastComponent)
{
    const std::string absolute = P.Root() + "/abs/x.zod";
    const std::vector<std::string> names = {"../x.zod", absolute, "..\\x.zod", "C:\\x.zod", "sub/../../x.zod"};
    const std::map<std::string, std::string> before = Outside(M);
    const std::string outsideFile = Contents(M.Root() + "/outside.zod");
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        // Where the peer itself reads the name: its working folder, or the
        // mapped drive for "C:\".
        const std::string contents = "show " + std::to_string(index) + " under " + name;
        if (name == "C:\\x.zod")
            std::ofstream(P.Mapped(name), std::ios::binary) << contents;
        else
            PeerFile(name == "..\\x.zod" ? "../x.zod" : name, contents);
        ASSERT_TRUE(Uploaded(name)) << name;
        EXPECT_EQ(Contents(M.Archive() + "x.zod"), contents) << name;
    }
    // The link is replaced; the file it pointed to stays as it was.
    std::ofstream(P.Root() + "/work/link.zod", std::ios::binary) << "uploaded over the link";
    ASSERT_TRUE(Uploaded("./link.zod"));
    EXPECT_FALSE(std::filesystem::is_symlink(M.Archive() + "link.zod"));
    EXPECT_EQ(Contents(M.Archive() + "link.zod"), "uploaded over the link");
    EXPECT_EQ(Contents(M.Root() + "/outside.zod"), outsideFile);
    EXPECT_EQ(Outside(M), before);
    EXPECT_EQ(ArchiveNames(M), (std::vector<std::string>{"Stage.zod", "link.zod", "x.zod"}));
}

TEST_F(ShowTransferUploadNames, NamesWithoutAUsableLastComponentAreRefusedAndLogged)
{
    const std::map<std::string, std::string> before = Outside(M);
    const std::vector<std::string> names = {"", ".", "..", "sub/..", "a\x01.zod", "a\tb.zod", "a:b.zod", "dir/"};
    for (const std::string& name : names) {
        const std::size_t fromM = M.Mark();
        P.Send("raw " + Hex(RawRequest(name)));
        EXPECT_NE(M.WaitFor("log: MASTER: upload refused, the file name is not usable", fromM, LONG_WAIT), M.NONE)
            << Hex(name);
    }
    // Still free for a good name afterwards.
    std::vector<std::string> archive = ArchiveNames(M);
    std::ofstream(P.Root() + "/work/good.zod", std::ios::binary) << "good";
    ASSERT_TRUE(Uploaded("./good.zod"));
    archive.push_back("good.zod");
    std::sort(archive.begin(), archive.end());
    EXPECT_EQ(ArchiveNames(M), archive);
    EXPECT_EQ(Outside(M), before);
}
