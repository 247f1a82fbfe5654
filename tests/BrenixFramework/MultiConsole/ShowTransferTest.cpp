// Show transfers between a master and its clients joined in one process.

#include "LinkedConsolesFixture.h"

#include "BrenixFramework/MultiConsole/CommandRecordBufferC.h"
#include "BrenixFramework/MultiConsole/TransferPacerC.h"

#include <algorithm>
#include <cstring>

namespace {

using StateList = std::vector<int>;

std::vector<std::uint8_t> Text(int kind, const std::string& text)
{
    return MultiConsoleC::makeCommand(kind, static_cast<std::uint32_t>(text.size() + 1),
                                      reinterpret_cast<const std::uint8_t*>(text.c_str()));
}

std::vector<std::uint8_t> Flag(std::uint32_t value)
{
    std::vector<std::uint8_t> octets(4);
    std::memcpy(octets.data(), &value, 4);
    return octets;
}

} // namespace

class ShowTransferTest : public LinkedConsolesFixture {
protected:
    std::string WriteMasterShow(std::size_t size)
    {
        const std::string show = Pattern(size, 7);
        WriteFile(Listener(0).source, show);
        return show;
    }
    // Delivers a current show to client 1 as a master would, after the
    // client asked for it (state 6).
    void InjectCurrentShow(const std::vector<std::vector<std::uint8_t>>& records, const std::string& file,
                           std::uint32_t announced)
    {
        ASSERT_FALSE(Object(1).requestCurrentShow());
        Pump();
        ASSERT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
        MultiConsoleC& client = Object(1);
        SavingNotice(client);
        std::vector<std::uint8_t> flag = Flag(announced);
        client.PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_UPDATING, 4, flag.data());
        for (const auto& packet : Packets(records, file)) {
            client.PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_CHUNK,
                                   static_cast<std::uint32_t>(packet.size()), packet.data());
        }
        flag = Flag(0);
        client.PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_UPDATING, 4, flag.data());
        client.takeActions();
    }
    // The master's notice that it saves the show this console asked for.
    static void SavingNotice(MultiConsoleC& client)
    {
        const std::vector<std::uint8_t> notice = MultiConsoleC::makeCommand(MultiConsoleC::CMD_TRANSFER_SAVED, 0, nullptr);
        client.PropertyChanged(MASTER_COMPONENT, MultiConsoleC::COMMAND_FROM_MASTER,
                               static_cast<std::uint32_t>(notice.size()), notice.data());
    }
    std::vector<std::vector<std::uint8_t>> VersionAndName(const std::string& name)
    {
        return {Text(MultiConsoleC::CMD_VERSION, Listener(1).version), Text(MultiConsoleC::CMD_MASTER_FILENAME, name)};
    }
};

TEST_F(ShowTransferTest, FirstSyncCarriesTheMastersShowAndLoadsIt)
{
    const std::string show = Pattern(1000003, 7);
    const std::filesystem::path masterFolder = std::filesystem::path(root.Path()) / "console0";
    std::filesystem::create_directories(masterFolder);
    WriteFile((masterFolder / "transfer_src.zod").string(), show);
    // Hearing that its master is active starts the client's sync.
    Join(1, true);
    EXPECT_TRUE(Logged(1, "CLIENT: my master just became ACTIVE, time to sync"));
    RunUntilIdle();

    EXPECT_EQ(States(1), (StateList{0, 5, 4, 6, 7, 1, 0}));
    EXPECT_EQ(States(0), (StateList{0, 12, 13, 14, 15, 0}));
    EXPECT_EQ(Listener(0).saves, 1);
    // The client stops its command queue for the sync and starts it again on
    // the master's notice that it saves the show being sent.
    ASSERT_FALSE(Listener(1).queueSwitches.empty());
    EXPECT_EQ(Listener(1).queueSwitches.front(), "off purge");
    EXPECT_EQ(Listener(1).queueSwitches.back(), "on purge");
    EXPECT_TRUE(ReadFile(Listener(1).destination) == show);
    const std::string sent = LogStartingWith(0, "MASTER: sent show, packets=");
    const std::string received = LogStartingWith(1, "USER: received current show completed, packets=");
    EXPECT_EQ(Counts(sent), Counts(received));
    EXPECT_NE(Counts(sent), "missing");
    ASSERT_EQ(Listener(1).loads.size(), 1U);
    EXPECT_EQ(Listener(1).loads[0].path, Listener(1).destination);
    EXPECT_FALSE(Listener(1).loads[0].newShow);
    EXPECT_EQ(Listener(1).loads[0].showFileName, "Spring Gala.zod");
    EXPECT_TRUE(Logged(1, "USER: load of show from master completed"));
    EXPECT_EQ(Listener(1).syncEnds, std::vector<bool>{true});
    EXPECT_FALSE(Logged(1, "CLIENT: Master requires sync confirmation"));
    EXPECT_TRUE(Logged(0, "MASTER: Does client 0x1f require sync confirmation? No"));
}

TEST_F(ShowTransferTest, SecondSyncAsksTheUserAndGoesOnOnlyWhenAccepted)
{
    Join(1);
    const std::string show = WriteMasterShow(5000);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    std::remove(Listener(1).destination.c_str());

    // Declined: back to rest, nothing fetched.
    EXPECT_FALSE(Object(1).requestCurrentShow());
    Pump();
    EXPECT_TRUE(Logged(1, "CLIENT: Master requires sync confirmation"));
    EXPECT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PROMPTED);
    Pass();
    EXPECT_EQ(Listener(1).confirmations, 1);
    Object(1).cancelSyncPrompt();
    EXPECT_EQ(Object(1).transferState(), 0);

    // Accepted: the show comes.
    EXPECT_FALSE(Object(1).requestCurrentShow());
    Pump();
    Object(1).initCurrentShowRequest();
    Pump();
    RunUntilIdle();
    EXPECT_TRUE(ReadFile(Listener(1).destination) == show);
    EXPECT_EQ(Listener(1).loads.size(), 2U);
}

// A second sync stops nothing until its operator answers: declined or
// aborted at the prompt, the client's command queue was never stopped.
// Confirmed, the queue stops as the request goes out.
TEST_F(ShowTransferTest, APromptedSyncStopsTheQueueOnlyWhenConfirmed)
{
    Join(1);
    WriteMasterShow(5000);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    for (const char* answer : {"decline", "abort", "confirm"}) {
        Listener(1).queueSwitches.clear();
        EXPECT_FALSE(Object(1).requestCurrentShow()) << answer;
        Pump();
        ASSERT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PROMPTED) << answer;
        const std::string said = answer;
        if (said == "decline") {
            Object(1).cancelSyncPrompt();
        } else if (said == "abort") {
            EXPECT_TRUE(Object(1).abortSynchronization());
        } else {
            Object(1).initCurrentShowRequest();
        }
        if (said == "confirm") {
            EXPECT_EQ(Listener(1).queueSwitches, std::vector<std::string>{"off purge"});
            RunUntilIdle();
            EXPECT_EQ(Listener(1).loads.size(), 2U);
        } else {
            EXPECT_TRUE(Listener(1).queueSwitches.empty()) << answer;
            EXPECT_EQ(Object(1).transferState(), 0) << answer;
        }
    }
    EXPECT_TRUE(Logged(1, "Sync Aborted at User's Request!"));
}

// A client whose queue is off (its link was lost) cannot follow its master
// until it syncs: it is not asked, so nobody has to answer.
TEST_F(ShowTransferTest, AClientWhoseQueueIsOffSyncsWithoutAsking)
{
    Join(1);
    WriteMasterShow(5000);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    Listener(1).queueEnabled = false;
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    EXPECT_EQ(Listener(1).loads.size(), 2U);
    EXPECT_EQ(Listener(1).confirmations, 0);
    EXPECT_FALSE(Logged(1, "CLIENT: Master requires sync confirmation"));
    EXPECT_TRUE(Logged(0, "MASTER: Does client 0x1f require sync confirmation? Yes"));
}

TEST_F(ShowTransferTest, ClientAskingWhileTheMasterSendsWaitsForTheEnd)
{
    Join(2);
    const std::string show = WriteMasterShow(60000);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    for (int i = 0; i < 50 && Master().transferState() != ShowTransferC::MASTER_CUR_INPROGRESS; ++i) {
        if (Master().transferState() == ShowTransferC::MASTER_CUR_SAVING) {
            Master().saveResult(true);
        }
        Pass();
    }
    ASSERT_EQ(Master().transferState(), ShowTransferC::MASTER_CUR_INPROGRESS);
    EXPECT_FALSE(Object(2).requestCurrentShow());
    Pump();
    EXPECT_EQ(Object(2).transferState(), ShowTransferC::CLIENT_CUR_WAITING);
    RunUntilIdle();

    EXPECT_EQ(States(2), (StateList{0, 5, 4, 6, 7, 1, 0}));
    EXPECT_TRUE(ReadFile(Listener(1).destination) == show);
    EXPECT_TRUE(ReadFile(Listener(2).destination) == show);
    EXPECT_EQ(States(0), (StateList{0, 12, 13, 14, 15, 0, 12, 13, 14, 15, 0}));
}

TEST_F(ShowTransferTest, NewShowReachesEveryClientWithItsFilterAndImportType)
{
    Join(2);
    const std::string show = Pattern(40000, 3);
    const std::string path = (Listener(0).archive / "Opening Night.zod").string();
    WriteFile(path, show);
    const unsigned char filter[] = {'F', '1'};
    EXPECT_FALSE(Master().sendNewShow(path.c_str(), filter, 2, 7));
    EXPECT_FALSE(Master().sendNewShow(path.c_str(), filter, 2, 7));
    EXPECT_TRUE(Logged(0, "MASTER: Send NEW show (again)"));
    RunUntilIdle();

    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(States(i), (StateList{0, 8, 1, 0})) << i;
        EXPECT_TRUE(ReadFile(Listener(i).destination) == show) << i;
        ASSERT_EQ(Listener(i).loads.size(), 1U) << i;
        EXPECT_TRUE(Listener(i).loads[0].newShow);
        EXPECT_EQ(Listener(i).loads[0].filter, "F1");
        EXPECT_EQ(Listener(i).loads[0].importType, 7);
        EXPECT_EQ(Listener(i).loads[0].showFileName, "Opening Night.zod");
    }
    EXPECT_EQ(States(0), (StateList{0, 16, 17, 0}));
}

// A received show that does not load is reported as a failure: the sync
// fails, and the log says so instead of telling of a completed load.
TEST_F(ShowTransferTest, AShowThatDoesNotLoadIsAFailedLoad)
{
    Join(2);
    WriteMasterShow(5000);
    Listener(1).failingLoad = 1;
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    ASSERT_EQ(Listener(1).loads.size(), 1U);
    EXPECT_TRUE(Logged(1, "USER: load of show from master failed"));
    EXPECT_FALSE(Logged(1, "USER: load of show from master completed"));
    EXPECT_EQ(Listener(1).syncEnds, std::vector<bool>{false});

    // A new show: the client whose load fails says so, the other loads it.
    const std::string path = (Listener(0).archive / "Rig.txt").string();
    WriteFile(path, "Device Type\tChannel\tDimmer\nLight\t1\t1\n");
    Listener(2).failingLoad = 1;
    const unsigned char filter[] = {'F', '1'};
    EXPECT_FALSE(Master().sendNewShow(path.c_str(), filter, 2, 2));
    RunUntilIdle();
    ASSERT_EQ(Listener(2).loads.size(), 1U);
    EXPECT_EQ(Framework(2).CountLogsStartingWith("USER: load of show from master failed"), 1);
    EXPECT_EQ(Framework(2).CountLogsStartingWith("USER: load of show from master completed"), 0);
    EXPECT_EQ(Framework(1).CountLogsStartingWith("USER: load of show from master completed"), 1);
    // A new show is no sync: nothing more is told of one.
    EXPECT_TRUE(Listener(2).syncEnds.empty());
    EXPECT_EQ(Listener(1).syncEnds, std::vector<bool>{false});
}

TEST_F(ShowTransferTest, PacingFollowsTheShrinkingBacklog)
{
    Join(1);
    WriteMasterShow(200000);
    Framework(0).backlogs = {10, 5, 4, 3, 40, 25};
    EXPECT_FALSE(Object(1).requestCurrentShow());
    for (int i = 0; i < 20 && Master().transferState() != ShowTransferC::MASTER_CUR_INPROGRESS; ++i) {
        if (Master().transferState() == ShowTransferC::MASTER_CUR_SAVING) {
            Master().saveResult(true);
        }
        Pass();
    }
    std::vector<int> perPass;
    for (int i = 0; i < 6; ++i) {
        auto& events = Framework(0).events;
        events.clear();
        Pass();
        int chunks = 0;
        for (const auto& event : events) {
            chunks += event.address == MultiConsoleC::CURRENT_CHUNK ? 1 : 0;
        }
        perPass.push_back(chunks);
    }
    EXPECT_EQ(perPass, (std::vector<int>{4, 8, 12, 16, 16, 11}));
    EXPECT_TRUE(Logged(0, "TransferSpeed: faster from 4 to 8 ppt (5 backedup)"));
    EXPECT_TRUE(Logged(0, "TransferSpeed: slower from 16 to 11 ppt (25 backedup)"));
}

// Two consoles ask at once: the master takes the first request and, while it
// saves for it, refuses the second. The second console neither loads the
// show saved for the first (its command queue was off when that save began)
// nor stays pending: it waits for the master's end and gets a transfer of
// its own, with the saving notice that starts its queue.
TEST_F(ShowTransferTest, AConsoleRefusedWhileTheMasterSavesForAnotherGetsItsOwnTransfer)
{
    Join(2);
    const std::string show = WriteMasterShow(30000);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    Pump();
    Pass();
    ASSERT_EQ(Master().transferState(), ShowTransferC::MASTER_CUR_SAVING);
    EXPECT_EQ(Listener(1).queueSwitches.back(), "on purge");
    // The second console had read an idle master (the answer of its read
    // still travels) and asks while the master saves for the first.
    ASSERT_FALSE(Object(2).requestCurrentShow());
    ASSERT_EQ(Object(2).transferState(), ShowTransferC::CLIENT_CUR_WAITING);
    const std::vector<std::uint8_t> idle = Flag(0);
    Object(2).PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_UPDATING, 4, idle.data());
    ASSERT_EQ(Object(2).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
    Pump();
    EXPECT_TRUE(Logged(0, "MASTER: show was requested, but I am in the wrong state"));
    RunUntilIdle();

    EXPECT_EQ(States(0), (StateList{0, 12, 13, 14, 15, 0, 12, 13, 14, 15, 0}));
    for (int index : {1, 2}) {
        EXPECT_TRUE(ReadFile(Listener(index).destination) == show) << index;
        EXPECT_EQ(Listener(index).loads.size(), 1U) << index;
        ASSERT_FALSE(Listener(index).queueSwitches.empty()) << index;
        EXPECT_EQ(Listener(index).queueSwitches.back(), "on purge") << index;
        EXPECT_EQ(Listener(index).syncEnds, std::vector<bool>{true}) << index;
    }
}

// A transfer start the console heard no saving notice for is another
// console's: a pending console leaves it and asks again at its end.
TEST_F(ShowTransferTest, APendingConsoleLeavesATransferItHadNoSavingNoticeFor)
{
    Join(1);
    const std::string show = WriteMasterShow(5000);
    ASSERT_FALSE(Object(1).requestCurrentShow());
    Pump();
    ASSERT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
    std::vector<std::uint8_t> flag = Flag(777);
    Object(1).PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_UPDATING, 4, flag.data());
    EXPECT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
    const std::size_t writes = Framework(1).writes.size();
    flag = Flag(0);
    Object(1).PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_UPDATING, 4, flag.data());
    EXPECT_EQ(Framework(1).writes.size(), writes + 1);
    EXPECT_TRUE(Logged(1, "USER: the master ended another console's transfer, asking again"));
    RunUntilIdle();
    EXPECT_TRUE(ReadFile(Listener(1).destination) == show);
    EXPECT_EQ(Listener(1).queueSwitches.back(), "on purge");
}

TEST(TransferPacerTest, SpeedsUpOnlyWhenTheBacklogFalls)
{
    TransferPacerC pacer;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pacer.update(0), "");
    }
    EXPECT_EQ(pacer.packetsPerTick(), 4U);
    // Exactly 20 changes nothing; a cut never goes below 4.
    pacer.update(60);
    EXPECT_EQ(pacer.update(20), "");
    pacer.update(200);
    EXPECT_EQ(pacer.update(100), "TransferSpeed: slower from 4 to 4 ppt (100 backedup)");
}

TEST_F(ShowTransferTest, EmptyShowIsNeverSent)
{
    Join(1);
    WriteMasterShow(0);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    EXPECT_TRUE(Logged(0, "MASTER: send show failed #4"));
    EXPECT_EQ(Framework(0).CountLogsStartingWith("MASTER: sending show"), 0);
    EXPECT_TRUE(Listener(1).loads.empty());
}

TEST_F(ShowTransferTest, IncompatibleVersionStopsAndWritesNothing)
{
    Join(1);
    WriteMasterShow(20000);
    Listener(1).version = "9.9.9.xx";
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    EXPECT_NE(LogStartingWith(1, "Transfer State: CLIENT_CUR_INPROGRESS -> TRANSFER_INACTIVE").find(
                  "Incompatible Vek Versions Detected!"),
              std::string::npos);
    EXPECT_EQ(ReadFile(Listener(1).destination).size(), 0U);
    EXPECT_TRUE(Listener(1).loads.empty());
    EXPECT_TRUE(Logged(1, "Show Transfer Failed!  Consoles will not be in sync!"));
}

// Consoles without a version text (a build that names none) are alike: the
// master still sends its (empty) version record.
TEST_F(ShowTransferTest, EmptyVersionTextsOnBothSidesMatch)
{
    Join(1);
    WriteMasterShow(20000);
    Listener(0).version.clear();
    Listener(1).version.clear();
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    EXPECT_EQ(Listener(1).loads.size(), 1U);
    EXPECT_FALSE(Logged(1, "Show Transfer Failed!  Consoles will not be in sync!"));
}

TEST_F(ShowTransferTest, RefusedSubscriptionAbortsTheRequest)
{
    Join(1);
    Object(1).subscriptionResult(false, MultiConsoleC::CURRENT_CHUNK);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    EXPECT_TRUE(Logged(1, "Required subscription failed, aborting transfer"));
    EXPECT_EQ(Object(1).transferState(), 0);
}

// A follower whose link is up but whose connect sequence has not run (its
// master's active state can arrive first) has asked for no transfer
// property: it asks for no show either, and asks once the sequence ran.
TEST_F(ShowTransferTest, AClientAsksForTheShowOnlyAfterItsConnectSequence)
{
    Join(1);
    Object(1).setTalking(false);
    EXPECT_TRUE(Object(1).requestCurrentShow());
    EXPECT_TRUE(Logged(1, "USER: Can't request current show, not connected"));
    EXPECT_EQ(Object(1).transferState(), 0);
    Object(1).setTalking(true);
    Pump();
    EXPECT_FALSE(Object(1).requestCurrentShow());
    Pump();
    EXPECT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
}

// A console that joins a master already active hears of that state only
// through the read of its connect sequence (the master's event went out
// before it subscribed). When the answer is lost (the master's side of the
// new link not set up yet), a console whose queue is off would never sync:
// the read is made again until an answer comes.
TEST_F(ShowTransferTest, AConsoleReadsTheMastersStateAgainWhenItsAnswerIsLost)
{
    // The read when it became a client (before its link was up) and the
    // connect sequence's.
    lostReads = {{MultiConsoleC::MASTER_ACTIVE, 2}};
    Join(1, true);
    WriteMasterShow(5000);
    const char* again = "USER: no answer to the read of the master's state, reading again";
    for (int i = 0; i + 1 < MultiConsoleC::READ_ANSWER_PASSES; ++i) {
        Pass();
    }
    EXPECT_FALSE(Logged(1, again));
    EXPECT_EQ(Object(1).transferState(), 0);
    Pass();
    EXPECT_TRUE(Logged(1, again));
    RunUntilIdle();
    EXPECT_EQ(Listener(1).loads.size(), 1U);
    EXPECT_EQ(Listener(1).syncEnds, std::vector<bool>{true});
    // Answered, it is not read again.
    const std::size_t reads = std::count(Framework(1).logs.begin(), Framework(1).logs.end(), std::string(again));
    for (int i = 0; i < 2 * MultiConsoleC::READ_ANSWER_PASSES; ++i) {
        Pass();
    }
    EXPECT_EQ(std::count(Framework(1).logs.begin(), Framework(1).logs.end(), std::string(again)),
              static_cast<std::ptrdiff_t>(reads));
}

TEST_F(ShowTransferTest, TransferStressAsksAgainInsteadOfLoading)
{
    Join(1);
    WriteMasterShow(3000);
    Object(1).showTransfer().setTransferStress(true);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    // The completed download asks again at once, and the master sends again.
    RunUntilIdle(200);
    EXPECT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
    RunUntilIdle(200);
    EXPECT_TRUE(Listener(1).loads.empty());
    EXPECT_GE(Framework(0).CountLogsStartingWith("MASTER: sent show"), 2);
}

TEST_F(ShowTransferTest, AbortSyncOnlyWhileWaitingOrReceiving)
{
    Join(1);
    WriteMasterShow(3000);
    EXPECT_FALSE(Object(1).abortSynchronization());
    EXPECT_FALSE(Object(1).requestCurrentShow());
    Pump();
    ASSERT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_PENDING);
    EXPECT_TRUE(Object(1).abortSynchronization());
    EXPECT_TRUE(Logged(1, "Sync Aborted at User's Request!"));
    EXPECT_EQ(Object(1).transferState(), 0);
}

// Aborted while it waits for the master (4) or while it receives (7), a
// client drops the transfer: it neither asks on the master's end event nor
// loads what still arrives. A new show (8) is not the user's to abort.
TEST_F(ShowTransferTest, AbortSyncDropsAWaitingOrRunningTransferButNotANewShow)
{
    Join(2);
    WriteMasterShow(60000);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    for (int i = 0; i < 50 && Master().transferState() != ShowTransferC::MASTER_CUR_INPROGRESS; ++i) {
        if (Master().transferState() == ShowTransferC::MASTER_CUR_SAVING) {
            Master().saveResult(true);
        }
        Pass();
    }
    ASSERT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_CUR_INPROGRESS);
    EXPECT_FALSE(Object(2).requestCurrentShow());
    Pump();
    ASSERT_EQ(Object(2).transferState(), ShowTransferC::CLIENT_CUR_WAITING);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(Object(i).abortSynchronization()) << i;
        EXPECT_TRUE(Logged(i, "Sync Aborted at User's Request!")) << i;
        EXPECT_EQ(Object(i).transferState(), 0) << i;
    }
    RunUntilIdle();
    EXPECT_EQ(States(0), (StateList{0, 12, 13, 14, 15, 0}));
    EXPECT_EQ(States(1), (StateList{0, 5, 4, 6, 7, 0}));
    EXPECT_EQ(States(2), (StateList{0, 5, 4, 0}));
    for (int i = 1; i <= 2; ++i) {
        EXPECT_TRUE(Listener(i).loads.empty()) << i;
        EXPECT_EQ(Framework(i).CountLogsStartingWith("USER: received current show completed"), 0) << i;
        EXPECT_EQ(Listener(i).syncEnds, std::vector<bool>{false}) << i;
    }

    const std::string path = (Listener(0).archive / "Next.zod").string();
    WriteFile(path, Pattern(20000, 2));
    EXPECT_FALSE(Master().sendNewShow(path.c_str(), nullptr, 0, 0));
    for (int i = 0; i < 50 && Object(1).transferState() != ShowTransferC::CLIENT_NEW_INPROGRESS; ++i) {
        Pass();
    }
    ASSERT_EQ(Object(1).transferState(), ShowTransferC::CLIENT_NEW_INPROGRESS);
    EXPECT_FALSE(Object(1).abortSynchronization());
    RunUntilIdle();
    EXPECT_EQ(Listener(1).loads.size(), 1U);
}

// The leading command records go in packets of their own: the file starts
// at a packet's first octet and fills every packet after them (a show
// smaller than one packet too).
TEST_F(ShowTransferTest, RecordsAndFileShareNoPacket)
{
    Join(1);
    const auto expectFileAfterRecords = [this](int address, const std::string& show) {
        std::vector<std::string> chunks;
        for (const auto& event : Framework(0).events) {
            if (event.address == address) {
                chunks.emplace_back(event.data.begin(), event.data.end());
            }
        }
        const std::size_t filePackets = (show.size() + MultiConsoleC::PACKET_SIZE - 1) / MultiConsoleC::PACKET_SIZE;
        ASSERT_GT(chunks.size(), filePackets) << show.size();
        for (std::size_t i = 0; i < filePackets; ++i) {
            EXPECT_TRUE(chunks[chunks.size() - filePackets + i] ==
                        show.substr(i * MultiConsoleC::PACKET_SIZE, MultiConsoleC::PACKET_SIZE))
                << show.size() << " packet " << i;
        }
    };
    const std::string current = WriteMasterShow(100);
    EXPECT_FALSE(Object(1).requestCurrentShow());
    RunUntilIdle();
    ASSERT_EQ(Listener(1).loads.size(), 1U);
    expectFileAfterRecords(MultiConsoleC::CURRENT_CHUNK, current);

    const unsigned char filter[] = {'F'};
    for (const std::size_t size : {std::size_t{1}, std::size_t{2700}, std::size_t{3000}}) {
        const std::string show = Pattern(size, 4);
        const std::string path = (Listener(0).archive / "New.zod").string();
        WriteFile(path, show);
        Framework(0).events.clear();
        EXPECT_FALSE(Master().sendNewShow(path.c_str(), filter, 1, 2));
        RunUntilIdle();
        expectFileAfterRecords(MultiConsoleC::NEW_CHUNK, show);
        EXPECT_TRUE(ReadFile(Listener(1).destination) == show) << size;
    }
}

TEST_F(ShowTransferTest, ReceivedSizeDifferentFromTheAnnouncedOneFails)
{
    Join(1);
    InjectCurrentShow(VersionAndName("a.zod"), Pattern(5000, 1), 6000);
    EXPECT_TRUE(Logged(1, "Show Transfer Failed!  Consoles will not be in sync!"));
    EXPECT_TRUE(Listener(1).loads.empty());
    EXPECT_EQ(Listener(1).syncEnds, std::vector<bool>{false});
}

TEST_F(ShowTransferTest, ShowNameFromTheMasterStaysInsideTheArchive)
{
    Join(1);
    InjectCurrentShow(VersionAndName("../../etc/x.zod"), Pattern(5000, 1), 5000);
    ASSERT_EQ(Listener(1).loads.size(), 1U);
    EXPECT_EQ(Listener(1).loads[0].showFileName, "<none>");
    EXPECT_TRUE(Logged(1, "USER: show name from master refused: it leaves the show archive"));
}

// The show name travels as every receiver takes it: an unnamed show as no
// name (no octets), and the show of a console that runs it from outside its
// archive (a backup in control runs the show it received) as no name too,
// not as a path the followers refuse. A name in the archive arrives.
TEST_F(ShowTransferTest, TheMastersShowNameArrivesWithoutARefusal)
{
    struct NameCaseC {
        const char* name;
        const char* sent;
        const char* loaded;
    };
    const NameCaseC cases[] = {
        {"unnamed", "", "<none>"},
        {"outside the archive", "../transfer_dst.zod", "<none>"},
        {"in the archive", "Sub/Spring Gala.zod", "Sub/Spring Gala.zod"},
    };
    const int clients = static_cast<int>(std::size(cases));
    Join(clients);
    WriteMasterShow(4000);
    for (int i = 1; i <= clients; ++i) {
        const NameCaseC& c = cases[i - 1];
        SCOPED_TRACE(c.name);
        Listener(0).showName = c.sent;
        ASSERT_FALSE(Object(i).requestCurrentShow());
        RunUntilIdle();
        ASSERT_EQ(Listener(i).loads.size(), 1U);
        EXPECT_EQ(Listener(i).loads[0].showFileName, c.loaded);
        EXPECT_TRUE(Logged(i, "USER: load of show from master completed"));
        for (const std::string& line : Framework(i).logs) {
            EXPECT_EQ(line.find("Refused multi-console command"), std::string::npos) << line;
            EXPECT_EQ(line.find("show name from master refused"), std::string::npos) << line;
        }
    }
}

TEST_F(ShowTransferTest, BrokenRecordPrefixFailsTheTransferOnly)
{
    Join(1);
    ASSERT_FALSE(Object(1).requestCurrentShow());
    Pump();
    SavingNotice(Object(1));
    std::vector<std::uint8_t> flag = Flag(100);
    Object(1).PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_UPDATING, 4, flag.data());
    const std::uint8_t shortPiece[2] = {1, 2};
    Object(1).PropertyChanged(MASTER_COMPONENT, MultiConsoleC::CURRENT_CHUNK, 2, shortPiece);
    EXPECT_EQ(Object(1).transferState(), 0);
    EXPECT_TRUE(Logged(1, "Show Transfer Failed!  Consoles will not be in sync!"));
    EXPECT_EQ(ReadFile(Listener(1).destination).size(), 0U);
}

TEST(ShowTransferNamesTest, PeerNamesStayInsideTheArchive)
{
    const std::vector<std::pair<std::string, std::string>> relative = {
        {"shows/a.zod", "shows/a.zod"}, {"a.zod", "a.zod"}, {"./a.zod", "a.zod"}, {"sub\\a.zod", "sub/a.zod"},
        {"../a.zod", ""}, {"/etc/a.zod", ""}, {"\\a.zod", ""}, {"C:\\a.zod", ""}, {"a/../../b.zod", ""}, {"", ""},
    };
    for (const auto& [name, expected] : relative) {
        EXPECT_EQ(ShowTransferC::SafeRelativeName(name), expected) << name;
    }
    const std::vector<std::pair<std::string, std::string>> upload = {
        {"../x.zod", "x.zod"}, {"/tmp/x.zod", "x.zod"}, {"..\\x.zod", "x.zod"}, {"C:\\x.zod", "x.zod"},
        {"sub/../../x.zod", "x.zod"}, {"", ""}, {".", ""}, {"..", ""}, {"a/..", ""}, {"a\x01" "b", ""},
        {"a:b", ""}, {"dir/", ""},
    };
    for (const auto& [name, expected] : upload) {
        EXPECT_EQ(ShowTransferC::SafeUploadName(name), expected) << name;
    }
    EXPECT_EQ(ShowTransferC::RequestRecord("a"), (std::vector<std::uint8_t>{4, 0, 'a', 0}));
    EXPECT_EQ(ShowTransferC::RequestRecord(""), (std::vector<std::uint8_t>{2, 0}));
}
