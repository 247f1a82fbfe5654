// The show transfers between headless consoles end to end: master M,
// backup B and client C, each a console program in a network namespace of
// its own. M holds a show of about 1 MB; C fetches it (a first and a second
// sync), B asks while M sends, M pushes a new show with a filter and an
// import type.

#include "ShowTransferConsolesFixture.h"

#include "BrenixFramework/MultiConsole/ShowTransferC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShowTransferTest;

namespace {

constexpr const char* BIG_SHOW = "Big.zod";

class ShowTransferSync : public ShowTransferConsoles {
protected:
    void SetUp() override
    {
        ShowTransferConsoles::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // About 1 MB packed: 2000 channels with 350 letters of notes each.
        const std::uintmax_t size = WriteTransferTestShow(M.Archive() + BIG_SHOW, "Big", 2000, 350, 7);
        ASSERT_GT(size, 800u * 1024u);
        ASSERT_LT(size, 1400u * 1024u);
        ASSERT_NO_FATAL_FAILURE(StartMaster(BIG_SHOW));
    }
};

// One suite per case: each runs as a test of its own, in parallel, within
// the per-test time limit of a sanitizer build.
class ShowTransferFirstSync : public ShowTransferSync {};
class ShowTransferBackupWait : public ShowTransferSync {};
class ShowTransferNewShow : public ShowTransferSync {};

} // namespace

// A console syncs when it finds its master active: C's first sync.
TEST_F(ShowTransferFirstSync, FirstSyncCarriesTheMastersShowThenCommandsRunOnEveryConsole)
{
    std::size_t fromM = 0;
    ASSERT_NO_FATAL_FAILURE(StartFollower(C, fromM));
    ASSERT_NE(M.WaitFor(std::string("transfer: ") + INACTIVE, fromM, LONG_WAIT), M.NONE);

    EXPECT_EQ(Changes(C.TransferStates(C.StartedAt())), (std::vector<int>{5, 4, 6, 7, 1, 0}));
    EXPECT_EQ(Changes(M.TransferStates(fromM)), (std::vector<int>{12, 13, 14, 15, 0}));
    const std::string source = TransferFile(M, "transfer_src.zod");
    const std::string received = TransferFile(C, "transfer_dst.zod");
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    EXPECT_GT(std::filesystem::file_size(source), 800u * 1024u);
    EXPECT_FALSE(Sha256OfFile(source).empty());
    EXPECT_EQ(Sha256OfFile(received), Sha256OfFile(source));
    // Both sides count the same packets and octets.
    const std::string sent = After(M.Line(M.Find("MASTER: sent show, packets= ", fromM)).text, "packets= ");
    const std::string got = After(C.Line(C.Find("USER: received current show completed, packets= ", C.StartedAt())).text, "packets= ");
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(sent, got);
    // A first sync asks for no confirmation.
    EXPECT_EQ(C.Find("Master requires sync confirmation", C.StartedAt()), C.NONE);

    // A command typed on C runs on every console.
    ASSERT_NO_FATAL_FAILURE(StartFollower(B));
    ASSERT_TRUE(C.Command("keys Chan 1 Thru 10 @ 50 Enter"));
    std::map<int, int> expected;
    for (int channel = 1; channel <= 12; ++channel)
        expected[channel] = channel <= 10 ? 50 : 0;
    EXPECT_TRUE(LevelsEverywhere(1, 12, expected));

    // The second sync needs the user's confirmation.
    const std::size_t again = C.Mark();
    C.Send("sync");
    EXPECT_NE(C.WaitFor("log: CLIENT: Master requires sync confirmation", again, LONG_WAIT), C.NONE);
}

// B asks while M sends to C (C's first sync).
TEST_F(ShowTransferBackupWait, BackupAskingWhileTheMasterSendsWaitsForItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(StartFollower(B));
    const std::size_t fromB = B.Mark();
    // C starts; M sends to it (a start whose subscriptions M refused is
    // repeated, as StartFollower does).
    std::size_t fromM = 0;
    bool sending = false;
    for (int attempt = 0; attempt < 3 && !sending; ++attempt) {
        fromM = M.Mark();
        ASSERT_TRUE(C.StartHeadless(spaceC));
        const auto end = std::chrono::steady_clock::now() + LONG_WAIT;
        while (!sending && std::chrono::steady_clock::now() < end) {
            sending = M.Find("transfer: MASTER_CUR_INPROGRESS", fromM) != M.NONE;
            if (!sending && C.Find("SUBSCRIBE FAILED", C.StartedAt()) != C.NONE) {
                C.Kill();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_TRUE(sending);
    B.Send("sync");
    const std::size_t waiting = B.WaitFor("transfer: CLIENT_CUR_WAITING", fromB, LONG_WAIT);
    ASSERT_NE(waiting, B.NONE);
    const std::size_t sent = M.WaitFor("MASTER: sent show", fromM, LONG_WAIT);
    ASSERT_NE(sent, M.NONE);
    const std::size_t pending = B.WaitFor("transfer: CLIENT_CUR_PENDING", fromB, LONG_WAIT);
    ASSERT_NE(pending, B.NONE);
    ASSERT_NE(B.WaitFor("log: USER: load of show from master completed", fromB, LONG_WAIT), B.NONE);
    ASSERT_NE(C.WaitFor("log: USER: load of show from master completed", C.StartedAt(), LONG_WAIT), C.NONE);

    // B waited in state 4 while M sent to C (for seconds: M paces 1 MB),
    // and asked only on M's end event: M never refused its request, and
    // began B's transfer after C's.
    EXPECT_LT(B.Line(waiting).at, M.Line(sent).at);
    EXPECT_NE(B.Line(pending - 1).text.find("CLIENT_CUR_WAITING -> CLIENT_CUR_PENDING"), std::string::npos);
    EXPECT_NE(B.Line(pending - 1).text.find("master idle"), std::string::npos);
    EXPECT_EQ(M.Find("show was requested, but I am in the wrong state", fromM), M.NONE);
    EXPECT_NE(M.Find("transfer: MASTER_CUR_SAVE_START", sent), M.NONE);
    EXPECT_EQ(Changes(B.TransferStates(fromB)), (std::vector<int>{5, 4, 6, 7, 1, 0}));
    // M sent twice: to C, then to B.
    const std::size_t second = M.WaitFor("MASTER: sent show", sent + 1, LONG_WAIT);
    ASSERT_NE(second, M.NONE);
    EXPECT_EQ(After(M.Line(second).text, "packets= "),
              After(B.Line(B.Find("USER: received current show completed", fromB)).text, "packets= "));
}

TEST_F(ShowTransferNewShow, NewShowReachesBackupAndClientWithItsFilterAndImportType)
{
    ASSERT_NO_FATAL_FAILURE(StartFollower(C));
    ASSERT_NO_FATAL_FAILURE(StartFollower(B));
    const std::size_t fromB = B.Mark();
    const std::size_t fromC = C.Mark();
    const std::size_t fromM = M.Mark();
    ASSERT_TRUE(M.Command("new-show 11110000111100,1 2"));
    for (ShowTransferConsoleC* console : {&B, &C}) {
        const std::size_t from = console == &B ? fromB : fromC;
        ASSERT_NE(console->WaitFor("log: USER: load of show from master completed", from, LONG_WAIT), console->NONE);
        ASSERT_NE(console->WaitFor(std::string("transfer: ") + INACTIVE, from, LONG_WAIT), console->NONE);
        EXPECT_EQ(Changes(console->TransferStates(from)), (std::vector<int>{8, 1, 0})) << console->Name();
        EXPECT_NE(console->Find("loading show type 2", from), console->NONE) << console->Name();
        const std::size_t filter = console->Find("loading show with show filter: ", from);
        ASSERT_NE(filter, console->NONE);
        EXPECT_EQ(console->Line(filter).text.find("none"), std::string::npos) << console->Line(filter).text;
    }
    ASSERT_NE(M.WaitFor(std::string("transfer: ") + INACTIVE, fromM, LONG_WAIT), M.NONE);
    EXPECT_EQ(Changes(M.TransferStates(fromM)), (std::vector<int>{16, 17, 0}));
}
