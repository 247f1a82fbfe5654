// The multi-console command queue: what is queued from whom, where each kind
// runs, the send gate, purges and overflow, connections, dropped users and
// the backup switch.

#include "Console/Core/ContextCommand.h"
#include "ContextWrapperFixture.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "PersistentStorage/UndoFilesBlockC.h"
#include "PersistentStorage/WorkingFileNames.h"
#include "Platform/DrivePath.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "Text/CommandKeywords.h"

#include <filesystem>

namespace {

// Connection handles as the fake multi-console link knows them. MASTER is what a client holds as
// its masterHandle; OTHER_CLIENT reaches a master only after a test has entered it in
// multiConsole.connections.
constexpr int MASTER = 7;
constexpr int OTHER_CLIENT = 8;

// Copies the command's bytes, so the builders below can return them after their local command is
// gone.
std::vector<unsigned char> Bytes(const ContextCommand& command)
{
    return std::vector<unsigned char>(command.Data(), command.Data() + command.Length());
}

std::vector<unsigned char> Text(const char* text, int user)
{
    ContextCommand command;
    command.SetText(text, user, 0, nullptr);
    return Bytes(command);
}

std::vector<unsigned char> Tick(int elapsed)
{
    ContextCommand command;
    // The second value is the master's time. The first test reads 4242 back through MasterTickTime
    // after the tick has run.
    command.SetTick(elapsed, 4242);
    return Bytes(command);
}

// A command that is nothing but its type. It takes 5 bytes, which the purge test relies on when it
// counts two of them as 10.
std::vector<unsigned char> OfType(int type)
{
    ContextCommand command;
    command.SetType(type);
    return Bytes(command);
}

} // namespace

// Drives a real wrapper against the fixture's fakes. A test sets the role flags in multiConsole
// first, since Initialize acts on them, then hands raw bytes to receivedCommand as a peer would,
// and runs the queue itself with processCommands: false stands for the GUI thread's pass and true
// for the fade thread's. Results are read from the fake command lines, the journal, the commands
// sent and, last of all, the log.
class MultiConsoleQueueTest : public ContextWrapperTest {
protected:
    void SetUp() override { std::filesystem::create_directories(root.Path() + "/d"); }

    // A client linked to its master (handle 7) with its queue enabled, not
    // yet running.
    std::unique_ptr<ContextWrapperC> MakeClient()
    {
        multiConsole.client = true;
        multiConsole.masterHandle = MASTER;
        multiConsole.connectedToMaster = true;
        auto wrapper = Make(true);
        wrapper->Initialize();
        // The first argument enables queueing, the second asks for a purge. Enabled is not
        // running: commands collect here, but texts wait until StartQueuedCommands.
        wrapper->enableCommandQ(true, false);
        return wrapper;
    }

    // A master in control (its queue runs from Initialize).
    std::unique_ptr<ContextWrapperC> MakeMaster()
    {
        multiConsole.master = true;
        multiConsole.inControl = true;
        auto wrapper = Make(true);
        wrapper->Initialize();
        return wrapper;
    }

    // Passes on receivedCommand's result, where true means refused. False covers both a queued
    // command and one left out because the queue is disabled, so tests check the count as well.
    static bool Receive(ContextWrapperC& wrapper, const std::vector<unsigned char>& bytes, int source)
    {
        return wrapper.receivedCommand(static_cast<int>(bytes.size()), bytes.data(), source);
    }

    std::vector<std::string> Fed(int user)
    {
        FakeCommandLineC* line = commandLines.Of(user);
        // A user without a command line gives an empty list, the same as a user whose line was fed
        // nothing.
        return line == nullptr ? std::vector<std::string>() : line->fed;
    }

    // Tears the wrapper down and gives its message log.
    std::string LogOf(std::unique_ptr<ContextWrapperC>& wrapper)
    {
        // The caller's pointer is null after this, so a test reads the log only when it is
        // finished with the wrapper.
        wrapper.reset();
        return TempVekRoot::ReadFile(root.Mapped("D:\\TambConsole.log"));
    }
};

TEST_F(MultiConsoleQueueTest, TicksRunOnTheFadeThreadAndTextsOnTheGuiThreadInArrivalOrder)
{
    auto wrapper = MakeClient();
    wrapper->StartQueuedCommands(true);
    ASSERT_FALSE(Receive(*wrapper, Tick(25), MASTER));
    ASSERT_FALSE(Receive(*wrapper, Text("Chan 1", 2), MASTER));
    // Drops what setup and receiving recorded, so the heartbeat counted below can only come from
    // running the tick.
    journal.Clear();

    wrapper->processCommands(false); // the main pass stops at the tick
    // The text is behind the tick and must not overtake it, so the pass that may not run ticks
    // leaves both commands queued.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 2);
    EXPECT_TRUE(Fed(2).empty());

    wrapper->processCommands(true); // the fade thread runs the tick, stops at the text
    // Only the tick is gone. The fade thread's pass may not run texts, so the queue empties only
    // when the two passes take turns.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 1);
    EXPECT_EQ(JournalWith("Heartbeats sample").size(), 1u);
    EXPECT_TRUE(Fed(2).empty());

    wrapper->processCommands(false);
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);
    EXPECT_EQ(Fed(2), std::vector<std::string>{"Chan 1"});
    EXPECT_EQ(wrapper->QueuedBytes(), 0u);
    // What the diagnostics show: the most commands held, the master's time.
    EXPECT_EQ(wrapper->PeakQueuedCommandCount(), 2);
    EXPECT_EQ(wrapper->MasterTickTime(), 4242u);
}

TEST_F(MultiConsoleQueueTest, ATickAtAConsoleInControlIsDiscarded)
{
    auto wrapper = MakeMaster();
    // The pair holds the kind of connection, 1 for a client and 0 for a backup, and the user last
    // seen on it. Without this entry the master would refuse the tick on arrival.
    multiConsole.connections[OTHER_CLIENT] = {1, 3};
    ASSERT_FALSE(Receive(*wrapper, Tick(25), OTHER_CLIENT));
    journal.Clear();
    wrapper->processCommands(true);
    // The tick leaves the queue, yet the empty journal shows that it was not run. A console in
    // control does not take its timing from another one.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);
    EXPECT_TRUE(JournalWith("Heartbeats").empty());
    EXPECT_TRUE(JournalWith("updateInputs").empty());
}

TEST_F(MultiConsoleQueueTest, AClientHoldsTextsUntilItsShowLoadedThenLogsTheQueue)
{
    auto wrapper = MakeClient();
    ASSERT_FALSE(Receive(*wrapper, Text("Go", 1), MASTER));
    wrapper->processCommands(false);
    // The pass returns with the text still queued: the queue is enabled but not started, so the
    // text is kept for later rather than lost.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 1);
    EXPECT_TRUE(Fed(1).empty());

    // Taken before the queue runs, because the log line gives the fill level at the start and the
    // next pass brings the byte count to zero.
    const std::uint32_t bytes = wrapper->QueuedBytes();
    wrapper->StartQueuedCommands(true);
    EXPECT_TRUE(wrapper->IsCommandQueueRunning());
    EXPECT_GT(multiConsole.queueStateChanges, 0);
    wrapper->processCommands(false);
    EXPECT_EQ(Fed(1), std::vector<std::string>{"Go"});

    const std::string log = LogOf(wrapper);
    // The percentage is a whole-number division, so a single short text is logged as 0% full.
    const std::string expected = "Start Processing Queued MultiConsole Commands (" +
                                 std::to_string(bytes * 100 / ContextWrapperC::QUEUE_LIMIT) + "% full : 1 cmds)";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST_F(MultiConsoleQueueTest, PurgeKeepsTheConnectionAndBackupCommandsAndLogsTheCount)
{
    auto wrapper = MakeClient();
    ASSERT_FALSE(Receive(*wrapper, Text("A", 1), MASTER));
    ASSERT_FALSE(Receive(*wrapper, OfType(ContextCommand::BACKUP_ACTIVATED), MASTER));
    ASSERT_FALSE(Receive(*wrapper, Tick(20), MASTER));
    ASSERT_FALSE(Receive(*wrapper, OfType(ContextCommand::CLIENT_CONNECTED), MASTER));
    // Disables and purges in one call. The text and the tick go, while BACKUP_ACTIVATED and
    // CLIENT_CONNECTED stay, since losing those would leave the consoles with a wrong picture of
    // each other.
    wrapper->enableCommandQ(false, true);
    EXPECT_EQ(wrapper->QueuedCommandCount(), 2);
    // Two commands of 5 bytes each: the purge also takes the removed commands off the byte count.
    EXPECT_EQ(wrapper->QueuedBytes(), 10u);
    EXPECT_FALSE(wrapper->IsCommandQueueEnabled());

    // While disabled, texts are left out (not refused); types 9 to 12 still queue.
    EXPECT_FALSE(Receive(*wrapper, Text("B", 1), MASTER));
    EXPECT_EQ(wrapper->QueuedCommandCount(), 2);
    EXPECT_FALSE(Receive(*wrapper, OfType(ContextCommand::BACKUP_DEACTIVATED), MASTER));
    EXPECT_EQ(wrapper->QueuedCommandCount(), 3);

    const std::string log = LogOf(wrapper);
    // The number in brackets is how many commands the purge removed, here the text and the tick,
    // not how many it kept.
    EXPECT_NE(log.find("Stopped MultiConsole Command Queue (purge : yes(2))"), std::string::npos) << log;
}

TEST_F(MultiConsoleQueueTest, AFullQueueStopsQueueing)
{
    auto wrapper = MakeClient();
    const std::string filler(60000, 'x');
    int refused = 0;
    int sent = 0;
    // The limit of 10 ends the loop even if no message is ever refused; the check on sent then
    // fails instead of the test hanging.
    while (refused == 0 && sent < 10) {
        refused += Receive(*wrapper, Text(filler.c_str(), 1), MASTER) ? 1 : 0;
        ++sent;
    }
    // Five messages make 300,150 bytes and still fit. The sixth would bring the total to 360,180,
    // so it is the one refused, and that total is the figure in the log.
    EXPECT_EQ(sent, 6); // 6 x 60030 bytes reach 327,272
    EXPECT_FALSE(wrapper->IsCommandQueueEnabled());
    // The overflow throws away the five messages already queued too, not just the one that did not
    // fit.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);
    EXPECT_EQ(wrapper->QueuedBytes(), 0u);
    // Once the overflow has disabled the queue, later texts are dropped without being reported as
    // refused.
    EXPECT_FALSE(Receive(*wrapper, Text("Go", 1), MASTER));
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);

    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("Command Queue is too large (360180), command queueing disabled!"), std::string::npos) << log;
}

TEST_F(MultiConsoleQueueTest, TheSendGateHoldsLinkedTypesUntilTheQueueRuns)
{
    auto wrapper = MakeClient();
    const auto text = Text("Go", 1);
    const auto connected = OfType(ContextCommand::CLIENT_CONNECTED);
    // Held because the client's queue is not running yet. The connection message on the next line
    // passes the gate, as the master has to learn of the client before the show is loaded.
    EXPECT_FALSE(wrapper->SendCommand(text.data(), static_cast<int>(text.size())));
    EXPECT_TRUE(wrapper->SendCommand(connected.data(), static_cast<int>(connected.size())));
    // ProcessInput gives 0 whether or not the input could be sent, so the return value does not
    // tell the two apart. The held input is reported separately by ReportInputNotSent.
    EXPECT_EQ(wrapper->ProcessInput(" Go ", 0), 0);
    // A bare return adds nothing to the report: the line expected below ends with "Go" alone, also
    // without the blanks typed around it.
    EXPECT_EQ(wrapper->ProcessInput("\r", 0), 0);
    EXPECT_EQ(multiConsole.SentTypes(), std::vector<int>{ContextCommand::CLIENT_CONNECTED});
    wrapper->ReportInputNotSent();

    wrapper->StartQueuedCommands(true);
    EXPECT_TRUE(wrapper->SendCommand(text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(wrapper->ProcessInput("Go", 0), 0);
    // Nothing has been held since the last report, so this call must stay silent. The search for a
    // second refusal line at the end checks that.
    wrapper->ReportInputNotSent();
    // The type starts at byte 1, so this is a command of type 99. It is turned away even though
    // the queue is running and the gate is open.
    const unsigned char junk[5] = {0, 99, 0, 0, 0};
    EXPECT_FALSE(wrapper->SendCommand(junk, 5));
    // The operator heard of the input that went nowhere, in one line, with
    // the reason (linked, the show is not loaded yet): the later input went
    // to the master.
    const std::string refusal = "MultiConsole: the show from the master is not loaded yet, input not sent: Go\n";
    const std::string log = LogOf(wrapper);
    const std::size_t first = log.find(refusal);
    // One match, and none after it: the input held before the start was reported once, and the
    // input sent afterwards was not reported.
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(refusal, first + 1), std::string::npos) << log;
}

// Without a link to its master a client says so.
TEST_F(MultiConsoleQueueTest, InputHeldWithoutALinkSaysSo)
{
    auto wrapper = MakeClient();
    // Cleared after MakeClient, which sets it. The queue is not running either, so this also shows
    // that the missing link is the reason given when both apply.
    multiConsole.connectedToMaster = false;
    EXPECT_EQ(wrapper->ProcessInput("Go", 0), 0);
    wrapper->ReportInputNotSent();
    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("MultiConsole: no link to the master, input not sent: Go\n"), std::string::npos) << log;
}

TEST_F(MultiConsoleQueueTest, AMasterRelaysWhatItExecutes)
{
    auto wrapper = MakeMaster();
    multiConsole.connections[OTHER_CLIENT] = {1, -1};
    ASSERT_FALSE(Receive(*wrapper, Text("Chan 5", 3), OTHER_CLIENT));
    // The relay happens as the text is executed: the same pass feeds it to user 3's command line
    // and sends it out to the other consoles.
    wrapper->processCommands(false);
    EXPECT_EQ(Fed(3), std::vector<std::string>{"Chan 5"});
    EXPECT_EQ(multiConsole.SentTypes(), std::vector<int>{ContextCommand::TEXT});
    EXPECT_EQ(multiConsole.connections[OTHER_CLIENT].second, 3); // the user is recorded for the connection
}

TEST_F(MultiConsoleQueueTest, PeersAndUsersAreChecked)
{
    // One case: the role of the console under test, the message, the handle it comes from and the
    // expected result of receivedCommand.
    struct Row {
        const char* name;
        bool master;
        std::vector<unsigned char> bytes;
        int source;
        bool refused;
    };
    ContextCommand blob;
    const unsigned char payload[1] = {1};
    blob.SetBlob(payload, 1, 3, 1, 0);
    // The rows with a text at the master cover the user check: 1, 105 and 210 are accepted, while
    // -1, 11 and 150 are refused. The others cover the source: a client takes texts and blobs from
    // its master, a master takes them from a known connection, and connection messages pass even
    // from a handle nobody has entered.
    const Row rows[] = {
        {"text from the master", false, Text("Go", 1), MASTER, false},
        {"text from an unknown connection", false, Text("Go", 1), 99, true},
        {"text from a linked client", true, Text("Go", 1), OTHER_CLIENT, false},
        {"remote user 105", true, Text("Go", 105), OTHER_CLIENT, false},
        {"remote user 210", true, Text("Go", 210), OTHER_CLIENT, false},
        {"user 11", true, Text("Go", 11), OTHER_CLIENT, true},
        {"user -1", true, Text("Go", -1), OTHER_CLIENT, true},
        {"user 150", true, Text("Go", 150), OTHER_CLIENT, true},
        {"blob from the master at a client", false, Bytes(blob), MASTER, false},
        {"blob from another client at a client", false, Bytes(blob), OTHER_CLIENT, true},
        {"blob from a client at the master", true, Bytes(blob), OTHER_CLIENT, false},
        {"connection message from anyone", false, OfType(ContextCommand::CLIENT_CONNECTED), 99, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        multiConsole.master = row.master;
        multiConsole.inControl = row.master;
        multiConsole.client = !row.master;
        multiConsole.masterHandle = row.master ? -1 : MASTER;
        // Each row starts with OTHER_CLIENT as the one known connection, which is why handle 99
        // counts as unknown.
        multiConsole.connections.clear();
        multiConsole.connections[OTHER_CLIENT] = {1, -1};
        // A new wrapper for each row, so the count below is that of this message alone: 1 if
        // accepted, 0 if refused.
        auto wrapper = Make(true);
        wrapper->Initialize();
        wrapper->enableCommandQ(true, false);
        EXPECT_EQ(Receive(*wrapper, row.bytes, row.source), row.refused);
        EXPECT_EQ(wrapper->QueuedCommandCount(), row.refused ? 0 : 1);
        if (row.refused) {
            const std::string log = LogOf(wrapper);
            EXPECT_NE(log.find("Refused MultiConsole command type"), std::string::npos) << log;
        }
    }
}

TEST_F(MultiConsoleQueueTest, BadMessagesAreRefused)
{
    auto wrapper = MakeClient();
    const unsigned char shortText[31] = {};
    // A text command has 30 bytes besides its characters, so 31 bytes are room for a text of one
    // character.
    unsigned char noTerminator[31];
    std::memset(noTerminator, 'x', sizeof noTerminator);
    // The first five bytes are cleared so that the message reads as a text. The rest stays 'x', so
    // no zero byte ends the string before the message does.
    noTerminator[0] = 0;
    noTerminator[1] = 0;
    noTerminator[2] = noTerminator[3] = noTerminator[4] = 0;
    // Type 1, a blob, in a message of 22 bytes. The data begins at byte 21, after the size that
    // starts at byte 17, which leaves one byte of data.
    unsigned char blob[22] = {0, 1, 0, 0, 0};
    blob[17] = 200; // declares 200 bytes of data, carries 1
    EXPECT_TRUE(wrapper->receivedCommand(-1, shortText, MASTER));
    EXPECT_TRUE(wrapper->receivedCommand(31, noTerminator, MASTER));
    EXPECT_TRUE(wrapper->receivedCommand(22, blob, MASTER));
    // Three bytes are too few for even the 5-byte form that carries nothing but a type.
    EXPECT_TRUE(wrapper->receivedCommand(3, shortText, MASTER));
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);
}

TEST_F(MultiConsoleQueueTest, OneRunStopsAfterHalfASecond)
{
    auto wrapper = MakeClient();
    wrapper->StartQueuedCommands(true);
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(Receive(*wrapper, Tick(20), MASTER));
    }
    framework->onSend = [this] { clock.now += 300; }; // every executed tick takes 300 ms
    wrapper->processCommands(true);
    // The clock stands at 300 ms after the first tick and at 600 ms after the second, which is
    // past the half second, so the third tick waits. The time is looked at between commands; a
    // command that has begun is finished.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 1);
    wrapper->processCommands(true);
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);
}

TEST_F(MultiConsoleQueueTest, ADroppedUserIsClearedOnlyWhenNoOtherConnectionCarriesIt)
{
    // Needed before CommandKeyword can give the text of the reset command that is expected below.
    FillCommandKeywords();
    auto wrapper = MakeMaster();
    multiConsole.connections[OTHER_CLIENT] = {1, 4};
    multiConsole.connections[9] = {1, 4};
    wrapper->ServiceDisconnected(nullptr, OTHER_CLIENT);
    // Connection 9 still carries user 4, so clearing the command line now would wipe what that
    // user is typing there.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 0);
    wrapper->ServiceDisconnected(nullptr, 9);
    // With the last connection of user 4 gone, the clearing is queued as a command like any other
    // and takes effect only in the next pass.
    EXPECT_EQ(wrapper->QueuedCommandCount(), 1);
    wrapper->processCommands(false);
    EXPECT_EQ(Fed(4), std::vector<std::string>{std::string(" ") + CommandKeyword(KW_TOKEN_RESET_COMMAND) + " "});

    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("I just disconnected from my CLIENT"), std::string::npos);
    EXPECT_NE(log.find("Automatically clearing command line on behalf of dropped user 4"), std::string::npos);
}

TEST_F(MultiConsoleQueueTest, LosingTheMasterFailsTheLoadsAndAnAutoSwitchingBackupTakesOver)
{
    multiConsole.backup = true;
    multiConsole.autoSwitch = true;
    multiConsole.connectedToMaster = true;
    multiConsole.masterHandle = MASTER;
    auto wrapper = Make(true);
    wrapper->Initialize();
    // Enabled here so that the check at the end shows the queue being stopped, not one that was
    // never on.
    wrapper->enableCommandQ(true, false);
    // setBackupActive puts the backup in control.
    wrapper->ServiceDisconnected(multiConsole.masterId, MASTER);
    EXPECT_EQ(multiConsole.backupActivations, std::vector<bool>{true});
    // The backup tells the other consoles that it has taken over, besides switching itself.
    EXPECT_EQ(multiConsole.SentTypes(), std::vector<int>{ContextCommand::BACKUP_ACTIVATED});
    // Not in control after the switch (the fake does not change control): the queue stops.
    EXPECT_FALSE(wrapper->IsCommandQueueEnabled());
}

TEST_F(MultiConsoleQueueTest, ConnectingAndTheBackupSwitch)
{
    multiConsole.backup = true;
    multiConsole.backupActive = true;
    auto wrapper = Make(true);
    wrapper->Initialize();
    wrapper->Connected();
    // A connecting backup announces itself; an active one activates with notification.
    EXPECT_EQ(multiConsole.SentTypes(),
              (std::vector<int>{ContextCommand::BACKUP_CONNECTED, ContextCommand::BACKUP_ACTIVATED}));
    EXPECT_TRUE(multiConsole.backupActivations.empty()); // already active: no switch

    // The second argument is the state to switch to. Here the active backup is switched off, which
    // the fake records as false.
    EXPECT_TRUE(wrapper->NotifyBackup("test", false, false));
    EXPECT_EQ(multiConsole.backupActivations, std::vector<bool>{false});

    multiConsole.backup = false;
    multiConsole.client = true;
    // A console that is not a backup refuses the switch, and the recorded activations stay as they
    // were.
    EXPECT_FALSE(wrapper->NotifyBackup("test", true, true));
    EXPECT_EQ(multiConsole.backupActivations, std::vector<bool>{false});
    wrapper->Connected();
    EXPECT_EQ(multiConsole.SentTypes().back(), ContextCommand::CLIENT_CONNECTED);
}

TEST_F(MultiConsoleQueueTest, ConnectionMessagesAddConnectionsOnTheMaster)
{
    auto wrapper = MakeMaster();
    // Handles 11 and 12 are not known yet. The messages are accepted all the same, because they
    // are what makes a connection known.
    ASSERT_FALSE(Receive(*wrapper, OfType(ContextCommand::BACKUP_CONNECTED), 11));
    ASSERT_FALSE(Receive(*wrapper, OfType(ContextCommand::CLIENT_CONNECTED), 12));
    // The connections are entered when the queued messages run, not when they arrive.
    wrapper->processCommands(false);
    EXPECT_EQ(multiConsole.connections[11].first, 0);
    EXPECT_EQ(multiConsole.connections[12].first, 1);
    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("I just connected to a BACKUP"), std::string::npos);
    EXPECT_NE(log.find("I just connected to a CLIENT"), std::string::npos);
}

// The master's undo reaches a console not in control as an undo block: it is
// unpacked and applied there, rolling the objects it holds back. Here the
// block holds the console's own working pair from a save, so applying it
// brings group 1 back to its label at that save.
TEST_F(MultiConsoleQueueTest, AReceivedUndoBlockRollsTheObjectsItHoldsBack)
{
    multiConsole.master = true;
    multiConsole.inControl = true;
    auto wrapper = Make(true);
    wrapper->Initialize();
    ShowDocumentC& show = *wrapper->GetShowDocument();
    show.SetContext(wrapper.get(), true);
    wrapper->UpdataData();
    const auto label = [&] {
        GroupC* group = show.FindGroup(1.0, false);
        return group == nullptr ? std::string("<none>") : std::string(group->GetLabel());
    };
    show.FindGroup(1.0, true)->SetLabel("Before");
    // The label has to reach the show's working files before the save, as those files are what the
    // block is built from.
    wrapper->UpdataData();
    wrapper->SaveShow("D:\\ShowArchive\\Undo.zod", 0, false, false);
    // The save must be finished before its working files are read, or the block could hold a
    // half-written pair.
    wrapper->WaitForSave();
    wrapper->UpdataData();
    // Hides the fixture's journal of recorded calls for the rest of this test; here the name means
    // the content of the working journal file.
    const std::string journal =
        TempVekRoot::ReadFile(Platform::MapDrivePath(WorkingFileNames::InProgramFolder(WorkingFileNames::JOURNAL)));
    const std::string data =
        TempVekRoot::ReadFile(Platform::MapDrivePath(WorkingFileNames::InProgramFolder(WorkingFileNames::DATA_FILE)));
    ASSERT_FALSE(journal.empty());
    ASSERT_FALSE(data.empty());
    UndoFilesBlockC block(reinterpret_cast<const unsigned char*>(journal.data()), static_cast<std::uint32_t>(journal.size()),
                          reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::uint32_t>(data.size()));
    ASSERT_TRUE(block.HasBlock());
    // Changed after the files were read, so the block still holds "Before" and applying it makes a
    // visible difference.
    show.FindGroup(1.0, false)->SetLabel("After");
    wrapper->UpdataData();

    // Now a client of its master.
    multiConsole.master = false;
    // The role changes on the wrapper that already holds the show, so the queue has to be enabled
    // and started by hand instead of through MakeClient.
    multiConsole.inControl = false;
    multiConsole.client = true;
    multiConsole.masterHandle = MASTER;
    multiConsole.connectedToMaster = true;
    wrapper->enableCommandQ(true, false);
    wrapper->StartQueuedCommands(true);

    // A copy, because the intact block is sent afterwards.
    std::vector<unsigned char> damaged(block.GetBlock(), block.GetBlock() + block.GetSize());
    // XOR with a value other than zero is certain to change the byte, so the stored checksum
    // cannot match whatever it was.
    damaged[0] ^= 0x5A; // the CRC
    ContextCommand refused;
    refused.SetUndoFile(damaged.data(), static_cast<int>(damaged.size()));
    // The damaged block is accepted into the queue: receiving does not look at the checksum. The
    // refusal comes when the command runs, and shows in the log.
    ASSERT_FALSE(Receive(*wrapper, Bytes(refused), MASTER));
    wrapper->processCommands(false);
    EXPECT_EQ(label(), "After") << "a damaged block changes nothing";

    ContextCommand undo;
    undo.SetUndoFile(block.GetBlock(), static_cast<int>(block.GetSize()));
    ASSERT_FALSE(Receive(*wrapper, Bytes(undo), MASTER));
    wrapper->processCommands(false);
    EXPECT_EQ(label(), "Before");
    // The undo journal unpacked for the rollback is gone once the block has been applied.
    EXPECT_FALSE(std::filesystem::exists(Platform::MapDrivePath(WorkingFileNames::InProgramFolder(WorkingFileNames::UNDO_JOURNAL))));

    const std::string log = LogOf(wrapper);
    EXPECT_NE(log.find("Received undo file refused"), std::string::npos) << log;
}
