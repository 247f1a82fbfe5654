// The show transfers between headless consoles end to end: master M,
// backup B and client C, each a console program in a network namespace of
// its own. M holds a show of about 1 MB. B starts and fetches it; C starts
// and fetches it (its first sync) while B asks again. A command typed on C
// runs everywhere; M pushes a show of its archive as a new show with a
// filter and an import type; C's second sync asks for confirmation. The
// cases share the consoles and run in this order.

#include "ShowTransferConsolesFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace ShowTransferTest;

namespace {

constexpr const char* BIG_SHOW = "Big.zod";

// The marks of C's first sync and B's request during it, and what the
// transfer files held then (M writes its file again for each transfer).
struct FirstSyncS {
    std::size_t fromB = 0;
    std::size_t fromC = 0;
    std::size_t syncedC = 0;
    std::size_t fromM = 0;
    std::size_t sendingM = 0;
    std::size_t endedM = 0;
    std::uintmax_t sourceSize = 0;
    std::string sourceHash;
    std::string receivedHash;
};

class SyncGroupC : public ConsoleGroupC {
public:
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Join());
        // About 1 MB packed: 2000 channels with 350 letters of notes each.
        const std::uintmax_t size = WriteTransferTestShow(M.Archive() + BIG_SHOW, "Big", 2000, 350, 7);
        ASSERT_GT(size, 800u * 1024u);
        ASSERT_LT(size, 1400u * 1024u);
        // The show M pushes as a new show (small: its size does not matter).
        ASSERT_GT(WriteTransferTestShow(M.Archive() + "Small.zod", "Small", 40, 20, 8), 0u);
        ASSERT_NO_FATAL_FAILURE(StartMaster(BIG_SHOW));
        ASSERT_NO_FATAL_FAILURE(StartFollower(B));

        // C starts: its first sync. While M sends to it, B asks.
        first.fromB = B.Mark();
        first.fromM = M.Mark();
        ASSERT_TRUE(C.StartReady(&spaceC, C.Root()));
        first.fromC = C.StartedAt();
        first.sendingM = M.WaitFor("transfer: MASTER_CUR_INPROGRESS", first.fromM, LONG_WAIT);
        ASSERT_NE(first.sendingM, M.NONE);
        // The file M sends is complete once it sends.
        const std::string source = TransferFile(M, "transfer_src.zod");
        std::error_code error;
        first.sourceSize = std::filesystem::file_size(source, error);
        first.sourceHash = Sha256OfFile(source);
        ASSERT_TRUE(B.Command("sync"));
        ASSERT_NO_FATAL_FAILURE(Following(C));
        first.syncedC = C.Mark();
        first.receivedHash = Sha256OfFile(TransferFile(C, "transfer_dst.zod"));
        first.endedM = M.WaitFor(INACTIVE, first.sendingM, LONG_WAIT);
        ASSERT_NE(first.endedM, M.NONE);
        ASSERT_NE(B.WaitFor("log: USER: load of show from master completed", first.fromB, LONG_WAIT), B.NONE);
        ASSERT_NE(B.WaitFor(INACTIVE, first.fromB, LONG_WAIT), B.NONE);
    }

    FirstSyncS first;
};

class ShowTransferSync : public SharedConsolesTest<SyncGroupC> {};

} // namespace

// A console syncs when it finds its master active: C's first sync.
TEST_F(ShowTransferSync, FirstSyncCarriesTheMastersShow)
{
    const FirstSyncS& first = Group().first;
    HeadlessConsoleC& M = Group().M;
    HeadlessConsoleC& C = Group().C;
    EXPECT_EQ(Changes(C.TransferStates(first.fromC, first.syncedC)), (std::vector<int>{5, 4, 6, 7, 1, 0}));
    EXPECT_EQ(Changes(M.TransferStates(first.fromM, first.endedM + 1)), (std::vector<int>{12, 13, 14, 15, 0}));
    EXPECT_GT(first.sourceSize, 800u * 1024u);
    EXPECT_FALSE(first.sourceHash.empty());
    EXPECT_EQ(first.receivedHash, first.sourceHash);
    // Both sides count the same packets and the same checksum.
    const std::size_t sent = M.Find("MASTER: sent show, packets= ", first.fromM);
    const std::size_t got = C.Find("USER: received current show completed, packets= ", first.fromC);
    ASSERT_NE(sent, M.NONE);
    ASSERT_LT(got, first.syncedC);
    EXPECT_FALSE(After(M.Line(sent).text, "packets= ").empty());
    EXPECT_EQ(After(M.Line(sent).text, "packets= "), After(C.Line(got).text, "packets= "));
    // A first sync asks for no confirmation.
    EXPECT_EQ(C.Find("Master requires sync confirmation", first.fromC), C.NONE);
}

// B asked while M sent to C: it waited in state 4 (for seconds: M paces
// 1 MB) and asked only on M's end event, so M never refused its request and
// began B's transfer after C's.
TEST_F(ShowTransferSync, BackupAskingWhileTheMasterSendsWaitsForItsEnd)
{
    const FirstSyncS& first = Group().first;
    HeadlessConsoleC& M = Group().M;
    HeadlessConsoleC& B = Group().B;
    const std::size_t waiting = B.Find("transfer: CLIENT_CUR_WAITING", first.fromB);
    const std::size_t pending = B.Find("transfer: CLIENT_CUR_PENDING", first.fromB);
    ASSERT_NE(waiting, B.NONE);
    ASSERT_NE(pending, B.NONE);
    EXPECT_LT(B.Line(waiting).at, M.Line(first.endedM).at);
    EXPECT_NE(B.Line(pending - 1).text.find("CLIENT_CUR_WAITING -> CLIENT_CUR_PENDING"), std::string::npos);
    EXPECT_NE(B.Line(pending - 1).text.find("master idle"), std::string::npos);
    EXPECT_EQ(M.Find("show was requested, but I am in the wrong state", first.fromM), M.NONE);
    EXPECT_NE(M.Find("transfer: MASTER_CUR_SAVE_START", first.endedM), M.NONE);
    EXPECT_EQ(Changes(B.TransferStates(first.fromB)), (std::vector<int>{5, 4, 6, 7, 1, 0}));
    // M sent twice: to C, then to B.
    const std::size_t sentC = M.Find("MASTER: sent show", first.fromM);
    ASSERT_NE(sentC, M.NONE);
    const std::size_t sentB = M.WaitFor("MASTER: sent show", sentC + 1, LONG_WAIT);
    ASSERT_NE(sentB, M.NONE);
    EXPECT_EQ(After(M.Line(sentB).text, "packets= "),
              After(B.Line(B.Find("USER: received current show completed", first.fromB)).text, "packets= "));
}

TEST_F(ShowTransferSync, ACommandTypedOnTheClientRunsOnEveryConsole)
{
    ASSERT_TRUE(Group().C.Command("keys Chan 1 Thru 10 @ 50 Enter"));
    std::map<int, int> expected;
    for (int channel = 1; channel <= 12; ++channel)
        expected[channel] = channel <= 10 ? 50 : 0;
    EXPECT_TRUE(Group().LevelsEverywhere(1, 12, expected));
}

// A patch list of M's archive sent as a new show of import type 2 with a
// filter: B and C import it (a show file sent as a patch list is refused).
TEST_F(ShowTransferSync, NewShowReachesBackupAndClientWithItsFilterAndImportType)
{
    HeadlessConsoleC& M = Group().M;
    {
        std::ofstream list(M.Archive() + "Rig.txt");
        list << "Device Type\tChannel\tDimmer\tPurpose\n";
        for (int channel = 1; channel <= 12; ++channel)
            list << "Light\t" << channel << "\t" << 100 + channel << "\tFront\n";
    }
    EXPECT_EQ(M.Ask("new-show 11110000111100,1 2 Small", "error:"),
              "error: refused show file name \"Small\": the name must end in \".txt\"");
    EXPECT_EQ(M.Ask("new-show - 2", "error:").rfind("error: new-show of import type 2 sends", 0), 0u);
    const std::size_t fromB = Group().B.Mark();
    const std::size_t fromC = Group().C.Mark();
    const std::size_t fromM = M.Mark();
    ASSERT_TRUE(M.Command("new-show 11110000111100,1 2 Rig.txt"));
    for (HeadlessConsoleC* console : {&Group().B, &Group().C}) {
        const std::size_t from = console == &Group().B ? fromB : fromC;
        const std::size_t done = console->WaitForAny(
            {"log: USER: load of show from master completed", "log: USER: load of show from master failed"}, from,
            LONG_WAIT);
        ASSERT_NE(done, console->NONE) << console->Name();
        EXPECT_NE(console->Line(done).text.find("completed"), std::string::npos) << console->Name();
        EXPECT_EQ(console->Find("FILE DID NOT OPEN", from), console->NONE) << console->Name();
        ASSERT_NE(console->WaitFor(INACTIVE, from, LONG_WAIT), console->NONE);
        EXPECT_EQ(Changes(console->TransferStates(from)), (std::vector<int>{8, 1, 0})) << console->Name();
        EXPECT_NE(console->Find("loading show type 2", from), console->NONE) << console->Name();
        const std::size_t filter = console->Find("loading show with show filter: ", from);
        ASSERT_NE(filter, console->NONE);
        EXPECT_EQ(console->Line(filter).text.find("none"), std::string::npos) << console->Line(filter).text;
        EXPECT_EQ(Sha256OfFile(TransferFile(*console, "transfer_dst.zod")), Sha256OfFile(M.Archive() + "Rig.txt"))
            << console->Name();
    }
    ASSERT_NE(M.WaitFor(INACTIVE, fromM, LONG_WAIT), M.NONE);
    EXPECT_EQ(Changes(M.TransferStates(fromM)), (std::vector<int>{16, 17, 0}));
}

// Last: nobody answers the prompt here (confirm-sync would), so it stays open.
// Only a client that follows its master is asked: one whose last load
// failed (its command queue stopped) syncs without asking first, and
// follows again.
TEST_F(ShowTransferSync, TheClientsSecondSyncAsksForConfirmation)
{
    HeadlessConsoleC& C = Group().C;
    std::size_t again = C.Mark();
    ASSERT_TRUE(C.Command("sync"));
    const std::size_t first = C.WaitForAny(
        {"log: CLIENT: Master requires sync confirmation", "log: USER: load of show from master completed"}, again,
        LONG_WAIT);
    ASSERT_NE(first, C.NONE);
    if (C.Line(first).text.find("completed") != std::string::npos) {
        EXPECT_EQ(Changes(C.TransferStates(again, first)), (std::vector<int>{5, 4, 6, 7, 1, 0}));
        again = C.Mark();
        ASSERT_TRUE(C.Command("sync"));
    }
    const std::size_t asked = C.WaitFor("log: CLIENT: Master requires sync confirmation", again, LONG_WAIT);
    ASSERT_NE(asked, C.NONE);
    EXPECT_EQ(Changes(C.TransferStates(again)), (std::vector<int>{5, 2, 3}));
}
