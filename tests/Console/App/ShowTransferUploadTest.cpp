// Show uploads between headless consoles end to end: a client sends a show
// of its archive to the master, which stores it in its own archive under
// the file's name and loads it; two consoles asking at once: one wins. The
// cases share the consoles.

#include "ShowTransferConsolesFixture.h"

#include <gtest/gtest.h>

#include "Support/TempVekRoot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ShowTransferTest;

namespace {

class UploadGroupC : public ConsoleGroupC {
public:
    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(Join());
        ASSERT_GT(WriteTransferTestShow(M.Archive() + "Stage.zod", "Stage", 40, 50, 1), 0u);
        ASSERT_GT(WriteTransferTestShow(C.Archive() + "FromC.zod", "FromC", 300, 200, 2), 0u);
        ASSERT_GT(WriteTransferTestShow(B.Archive() + "FromB.zod", "FromB", 300, 200, 3), 0u);
        ASSERT_NO_FATAL_FAILURE(StartMaster("Stage.zod"));
        ASSERT_NO_FATAL_FAILURE(StartFollower(C));
        ASSERT_NO_FATAL_FAILURE(StartFollower(B));
    }
};

class ShowTransferUpload : public SharedConsolesTest<UploadGroupC> {
protected:
    // The upload command of a show of the console's archive.
    static std::string Upload(const std::string& show) { return "upload D:\\ShowArchive\\" + show; }

    // Where each console's output stands now.
    struct MarksS {
        std::size_t b;
        std::size_t c;
        std::size_t m;
    };
    MarksS Marks() { return {Group().B.Mark(), Group().C.Mark(), Group().M.Mark()}; }

    // The console uploads the show; waits until M loaded it and B and C
    // loaded it from M. The marks are from before the upload.
    MarksS UploadAndWait(HeadlessConsoleC& from, const std::string& show)
    {
        const MarksS marks = Marks();
        HeadlessConsoleC& M = Group().M;
        if (!from.Command(Upload(show))) {
            ADD_FAILURE() << from.Name() << " refused the upload command";
        } else if (M.WaitFor("log: MASTER: load of show from client completed", marks.m, LONG_WAIT) == M.NONE) {
            ADD_FAILURE() << "M did not load the upload of " << show;
        } else {
            WaitForTheNewShow(marks.b, marks.c);
        }
        return marks;
    }

    // M loads an uploaded show and sends it to every console as a new show:
    // waits until B and C loaded it (marks from before the upload).
    void WaitForTheNewShow(std::size_t fromB, std::size_t fromC)
    {
        for (HeadlessConsoleC* console : {&Group().B, &Group().C}) {
            const std::size_t from = console == &Group().B ? fromB : fromC;
            const std::size_t started = console->WaitFor("transfer: CLIENT_NEW_INPROGRESS", from, LONG_WAIT);
            ASSERT_NE(started, console->NONE) << console->Name();
            ASSERT_NE(console->WaitFor("log: USER: load of show from master completed", started, LONG_WAIT),
                      console->NONE);
            ASSERT_NE(console->WaitFor(INACTIVE, started, LONG_WAIT), console->NONE);
        }
    }
};

std::vector<int> FirstStates(const std::vector<int>& states, std::size_t count)
{
    return std::vector<int>(states.begin(), states.begin() + static_cast<long>(std::min(count, states.size())));
}

} // namespace

TEST_F(ShowTransferUpload, ClientShowIsStoredInTheMastersArchiveAndLoaded)
{
    HeadlessConsoleC& M = Group().M;
    HeadlessConsoleC& B = Group().B;
    HeadlessConsoleC& C = Group().C;
    const MarksS first = UploadAndWait(C, "FromC.zod");
    ASSERT_FALSE(HasFailure());
    const std::size_t fromB = first.b;
    const std::size_t fromC = first.c;

    // C uploads, then receives the show M loaded from it.
    EXPECT_EQ(Changes(C.TransferStates(fromC)), (std::vector<int>{9, 10, 11, 0, 8, 1, 0}));
    EXPECT_EQ(Sha256OfFile(M.Archive() + "FromC.zod"), Sha256OfFile(C.Archive() + "FromC.zod"));
    EXPECT_FALSE(Sha256OfFile(M.Archive() + "FromC.zod").empty());
    // Nothing but the show arrived in M's archive (no temporary file left).
    EXPECT_EQ(ArchiveNames(M), (std::vector<std::string>{"FromC.zod", "Stage.zod"}));
    // Both followers hear the name, then the empty record that frees the
    // master again.
    for (HeadlessConsoleC* console : {&B, &C}) {
        const std::size_t from = console == &B ? fromB : fromC;
        const std::size_t busy =
            console->WaitFor("CLIENT: master upload filename 'D:\\ShowArchive\\FromC.zod'", from, LONG_WAIT);
        ASSERT_NE(busy, console->NONE) << console->Name();
        EXPECT_NE(console->WaitFor("CLIENT: master upload filename '[Empty]'", busy, LONG_WAIT), console->NONE);
    }
    // The master is free: B's upload goes through too.
    const MarksS next = UploadAndWait(B, "FromB.zod");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(FirstStates(Changes(B.TransferStates(next.b)), 4), (std::vector<int>{9, 10, 11, 0}));
    EXPECT_EQ(Sha256OfFile(M.Archive() + "FromB.zod"), Sha256OfFile(B.Archive() + "FromB.zod"));
}

// A file that is not a show is stored but does not load, and the master
// sends it to no console.
TEST_F(ShowTransferUpload, AFileThatIsNotAShowIsNotSentOn)
{
    HeadlessConsoleC& M = Group().M;
    HeadlessConsoleC& B = Group().B;
    HeadlessConsoleC& C = Group().C;
    std::ofstream(C.Archive() + "Junk.zod", std::ios::binary) << std::string(5000, 'j');
    const auto [fromB, fromC, fromM] = Marks();
    ASSERT_TRUE(C.Command(Upload("Junk.zod")));
    const std::size_t loaded = M.WaitFor("log: MASTER: load of show from client completed", fromM, LONG_WAIT);
    ASSERT_NE(loaded, M.NONE);
    EXPECT_NE(M.Find("log: MASTER: new show not sent to the other consoles, the load failed", fromM), M.NONE);
    // The new show would have started within the load, before its last line.
    EXPECT_EQ(M.Find("transfer: MASTER_NEW_START", fromM), M.NONE);
    EXPECT_EQ(TempVekRoot::ReadFile(M.Archive() + "Junk.zod"), std::string(5000, 'j'));
    // B and C hear the upload end (the empty record) and load nothing.
    for (HeadlessConsoleC* console : {&B, &C}) {
        const std::size_t from = console == &B ? fromB : fromC;
        ASSERT_NE(console->WaitFor("CLIENT: master upload filename '[Empty]'", from, LONG_WAIT), console->NONE)
            << console->Name();
        EXPECT_EQ(console->Find("transfer: CLIENT_NEW_INPROGRESS", from), console->NONE) << console->Name();
    }
    EXPECT_EQ(Changes(C.TransferStates(fromC)), (std::vector<int>{9, 10, 11, 0}));
}

// B and C ask at the same moment: both are stopped while their commands are
// written, then continued together. Which request reaches M first is up to
// the network; a console that hears the other's name before its own request
// went out refuses at once ("master is already busy"), and one whose request
// M refused because it took the other's first gives up too ("master became
// busy"), so the test tries a few rounds until both requests were taken and
// the loser read the winner's name back.
TEST_F(ShowTransferUpload, TwoConsolesAskingAtOnceOneWins)
{
    HeadlessConsoleC& M = Group().M;
    HeadlessConsoleC& B = Group().B;
    HeadlessConsoleC& C = Group().C;
    bool crossed = false;
    for (int round = 0; round < 8 && !crossed && !HasFailure(); ++round) {
        const auto [fromB, fromC, fromM] = Marks();
        B.Pause();
        C.Pause();
        C.Send(Upload("FromC.zod"));
        B.Send(Upload("FromB.zod"));
        C.Resume();
        B.Resume();
        const std::size_t loaded = M.WaitFor("log: MASTER: load of show from client completed", fromM, LONG_WAIT);
        ASSERT_NE(loaded, M.NONE);
        ASSERT_NO_FATAL_FAILURE(WaitForTheNewShow(fromB, fromC));
        const bool bWon = B.Find("CLIENT: sent show", fromB) != B.NONE;
        const bool cWon = C.Find("CLIENT: sent show", fromC) != C.NONE;
        EXPECT_NE(bWon, cWon) << "exactly one upload is sent";
        HeadlessConsoleC& loser = bWon ? C : B;
        const std::size_t from = bWon ? fromC : fromB;
        const bool wrongName = loser.Find("CLIENT: clientLoadShow failed, got wrong filename", from) != loser.NONE;
        const bool busy = loser.Find("CLIENT: clientLoadShow failed, master is already busy", from) != loser.NONE ||
                          loser.Find("CLIENT: clientLoadShow failed, master became busy", from) != loser.NONE;
        EXPECT_TRUE(wrongName || busy) << loser.Name();
        // Only the winner's show was stored and loaded.
        EXPECT_EQ(M.Find("MASTER: load of show from client completed", loaded + 1), M.NONE);
        crossed = wrongName;
        // The loser went from 9 back to 0. (Its two changes are made on
        // different threads and may be told in either order.)
        if (wrongName) {
            EXPECT_NE(loser.Find("CLIENT_UPLOAD_PENDING -> TRANSFER_INACTIVE", from), loser.NONE);
        }
    }
    EXPECT_TRUE(crossed) << "the two requests never crossed in 8 rounds";
}
