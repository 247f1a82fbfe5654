// The command relay: packet cuts, the spooler's pacing and its keeping of
// whole commands, the receiver's reassembly with its cap, and the commands
// of the multi-console object itself.

#include "MultiConsoleFixture.h"

#include "BrenixFramework/MultiConsole/CommandReceiverC.h"
#include "BrenixFramework/MultiConsole/DataSpoolerC.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <numeric>
#include <vector>

namespace {

// The suite adds nothing to the fixture, which gives each test the object, the fake framework that
// records traffic and the recording listener. Sending is driven through sendCommand and
// takeActions, receiving through setProp, PropertyChanged and executeCommand. A few tests build a
// spooler or receiver directly to reach cases the object does not expose.
class MultiConsoleRelayTest : public MultiConsoleFixture {};

// The running pattern makes a lost, swapped or repeated packet visible when the pieces are joined
// and compared. Values wrap at 256, and 1350 is no multiple of 256, so the second packet of a long
// command starts at 0x86, not at 0x40. The size must be at least 1, because octet 0 is written in
// any case.
std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t first = 0x40)
{
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    bytes[0] = 0; // a context command's flag octet
    return bytes;
}

// One command length and the sizes of the writes it must become. A packet shorter than 1350 ends a
// command, so a length that is an exact multiple of 1350 needs an empty packet behind it.
struct CutCaseC {
    int length;
    std::vector<std::size_t> packets;
};

TEST_F(MultiConsoleRelayTest, ClientCutsCommandsIntoWritesOfSixEndingShort)
{
    MakeFollower(false);
    // The lengths sit around the packet size: 2701 is 1350 + 1350 + 1 and ends by itself, 2700
    // fills two packets and needs the empty third, and 1349 is the longest command that fits in
    // one write.
    const CutCaseC cases[] = {
        {2701, {1350, 1350, 1}}, {1350, {1350, 0}}, {1349, {1349}}, {2700, {1350, 1350, 0}}, {1, {1}}};
    for (const CutCaseC& c : cases) {
        SCOPED_TRACE(c.length);
        ClearRecords();
        // With a full pass of credits at most three packets leave inside sendCommand itself, so
        // the writes can be counted right after the call with nothing left queued.
        object->takeActions(); // fresh credits
        const std::vector<std::uint8_t> bytes = Bytes(static_cast<std::size_t>(c.length));
        EXPECT_FALSE(object->sendCommand(false, c.length, bytes.data()));
        // This has to stop the test on a mismatch, since the loop below indexes the writes by the
        // expected packet count.
        ASSERT_EQ(framework.writes.size(), c.packets.size());
        std::vector<std::uint8_t> joined;
        for (std::size_t i = 0; i < c.packets.size(); ++i) {
            EXPECT_EQ(framework.writes[i].component, MASTER_COMPONENT);
            EXPECT_EQ(framework.writes[i].address, MultiConsoleC::COMMAND_TO_MASTER);
            EXPECT_EQ(framework.writes[i].type, 12);
            EXPECT_EQ(framework.writes[i].data.size(), c.packets[i]);
            joined.insert(joined.end(), framework.writes[i].data.begin(), framework.writes[i].data.end());
        }
        // The sizes alone would not notice a packet cut from the wrong offset; the joined octets
        // do.
        EXPECT_EQ(joined, bytes);
    }
}

TEST_F(MultiConsoleRelayTest, NothingToSendReportsTrue)
{
    MakeFollower(false);
    const std::uint8_t one = 0;
    // Zero length, no data and no framework are the three ways to have nothing to send. Each
    // answers true, the opposite of what a command that was sent returns.
    EXPECT_TRUE(object->sendCommand(false, 0, &one));
    EXPECT_TRUE(object->sendCommand(false, 5, nullptr));
    MultiConsoleC detached(nullptr);
    EXPECT_TRUE(detached.sendCommand(false, 1, &one));
}

// A master uses the same sendCommand as a client, but its command leaves as an event of its own
// service instead of a write to another component.
TEST_F(MultiConsoleRelayTest, MasterSendsEventsOfSevenFromItsService)
{
    MakeMaster();
    // Drops what becoming master has recorded, so the single event expected below can only be the
    // command.
    ClearRecords();
    const std::vector<std::uint8_t> bytes = Bytes(10);
    object->sendCommand(false, 10, bytes.data());
    ASSERT_EQ(framework.events.size(), 1u);
    EXPECT_EQ(framework.events[0].owner, OWN_SERVICE);
    EXPECT_EQ(framework.events[0].address, MultiConsoleC::COMMAND_FROM_MASTER);
    EXPECT_EQ(framework.events[0].data, bytes);
}

TEST_F(MultiConsoleRelayTest, EleventhPacketOfAPassWaitsForTheNext)
{
    MakeFollower(false);
    // Starts a pass, which grants ten credits; the counts below rest on that full allowance.
    object->takeActions();
    ClearRecords();
    const std::vector<std::uint8_t> bytes = Bytes(20);
    // Each 20 octet command is one packet and costs one credit. Ten go out at once, the eleventh
    // finds no credit and is queued, and the next pass sends it first.
    for (int i = 0; i < 11; ++i) {
        object->sendCommand(false, 20, bytes.data());
    }
    EXPECT_EQ(framework.writes.size(), 10u);
    EXPECT_EQ(object->spoolerQueued(), 1u);
    object->takeActions();
    EXPECT_EQ(framework.writes.size(), 11u);
    EXPECT_EQ(object->spoolerQueued(), 0u);
}

TEST_F(MultiConsoleRelayTest, EmptyClosingPacketIsQueuedWhenCreditsAreGone)
{
    MakeFollower(false);
    object->takeActions();
    const std::vector<std::uint8_t> small = Bytes(5);
    // Spends nine of the ten credits on one-packet commands, leaving exactly one for the command
    // under test.
    for (int i = 0; i < 9; ++i) {
        object->sendCommand(false, 5, small.data());
    }
    ClearRecords();
    // 1350 octets need a full packet and an empty closing one. The full packet takes the last
    // credit, so the closing one has to wait.
    const std::vector<std::uint8_t> bytes = Bytes(1350);
    object->sendCommand(false, 1350, bytes.data());
    ASSERT_EQ(framework.writes.size(), 1u);
    // Were the closing packet lost here, the receiver would hold the command open and join the
    // next one to it.
    EXPECT_EQ(object->spoolerQueued(), 1u);
    object->takeActions();
    ASSERT_EQ(framework.writes.size(), 2u);
    // An empty packet has to pass through the queue as a packet of its own, not be skipped as
    // nothing to send.
    EXPECT_TRUE(framework.writes[1].data.empty());
}

TEST_F(MultiConsoleRelayTest, FailedWriteStaysForTheNextPassAndKeepsTheCommandWhole)
{
    MakeFollower(false);
    object->takeActions();
    ClearRecords();
    // Only one write is refused, so the two packets behind the first would have gone through had
    // they been tried.
    framework.failWrites = 1;
    const std::vector<std::uint8_t> bytes = Bytes(2701);
    object->sendCommand(false, 2701, bytes.data());
    EXPECT_TRUE(framework.writes.empty());
    // All three packets wait, not just the refused one. Sending the second and third ahead of the
    // first would give the receiver a command without its beginning.
    EXPECT_EQ(object->spoolerQueued(), 3u);
    object->takeActions();
    ASSERT_EQ(framework.writes.size(), 3u);
    std::vector<std::uint8_t> joined;
    for (const auto& write : framework.writes) {
        joined.insert(joined.end(), write.data.begin(), write.data.end());
    }
    // The retry keeps the cutting order, so the receiver can join the packets as if nothing had
    // failed.
    EXPECT_EQ(joined, bytes);
}

TEST_F(MultiConsoleRelayTest, ChangeOfDestinationSendsTheOldQueueFirst)
{
    FakeMultiConsoleFrameworkC fw;
    DataSpoolerC spooler(&fw, 1350, 0);
    const std::uint8_t a[] = {1, 2};
    const std::uint8_t b[] = {3};
    // The two destinations differ only in their component, 20 and 21, which is enough to make them
    // separate.
    DataSpoolerC::DestinationC first{20, -1, false, 6};
    DataSpoolerC::DestinationC second{21, -1, false, 6};
    ASSERT_EQ(spooler.spool(first, 2, a), 0);
    ASSERT_EQ(spooler.spool(second, 1, b), 0);
    // A new spooler holds no credits before its first process call, so both packets are queued and
    // nothing is written yet.
    EXPECT_EQ(spooler.queuedCount(), 2u);
    EXPECT_EQ(spooler.process(10), 0);
    // The packet for 20 was queued first and leaves first; the change to 21 neither overtakes nor
    // discards it.
    ASSERT_EQ(fw.writes.size(), 2u);
    EXPECT_EQ(fw.writes[0].component, 20);
    EXPECT_EQ(fw.writes[1].component, 21);
    // Ten credits were granted and two packets sent, so eight remain.
    EXPECT_EQ(spooler.credits(), 8u);
    EXPECT_EQ(spooler.totalCount(), 2u); // both buffers back on the free list
}

TEST_F(MultiConsoleRelayTest, QueueOfALostLinkIsEmptied)
{
    MakeFollower(false);
    object->takeActions();
    const std::vector<std::uint8_t> bytes = Bytes(20);
    // Twelve one-packet commands against ten credits leave two in the queue.
    for (int i = 0; i < 12; ++i) {
        object->sendCommand(false, 20, bytes.data());
    }
    EXPECT_EQ(object->spoolerQueued(), 2u);
    // The link is brought up first so that the following call is a real change from talking to not
    // talking, which is what empties the queue.
    object->setTalking(true);
    object->setTalking(false);
    EXPECT_EQ(object->spoolerQueued(), 0u);
}

// A client's commands to its master are kept until the master took them: the
// transport has every packet acknowledged, or the master relays the command
// back. A lost link hands the rest to the operator, oldest first; none is
// dropped without a word, none that the master took is told.
TEST_F(MultiConsoleRelayTest, CommandsTheMasterDidNotTakeAreToldWhenTheLinkIsLost)
{
    MakeFollower(false);
    object->setTalking(true);
    // The three commands differ in length and in pattern, so the comparison after the loss shows
    // exactly which of them were kept.
    const std::vector<std::uint8_t> relayed = Bytes(5, 0x10);
    const std::vector<std::uint8_t> first = Bytes(6, 0x20);
    const std::vector<std::uint8_t> second = Bytes(7, 0x30);

    // While the transport still reports packets in flight, a pass cannot conclude that the master
    // has received anything.
    framework.backlog = 2;
    for (const std::vector<std::uint8_t>* command : {&relayed, &first, &second})
        object->sendCommand(false, static_cast<int>(command->size()), command->data());
    object->takeActions();
    EXPECT_EQ(object->untakenCommands(), 3u) << "a backlog: none is known taken";
    // The master relays the first command back, which proves it was taken. Only that one leaves
    // the kept list, from three to two, although the backlog has not changed.
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::COMMAND_FROM_MASTER,
                            static_cast<std::uint32_t>(relayed.size()), relayed.data());
    EXPECT_EQ(object->untakenCommands(), 2u) << "the master ran what it relays";

    object->setTalking(false);
    // Only the two commands not relayed are told, in the order they were sent.
    EXPECT_EQ(listener.notTaken, (std::vector<std::vector<std::uint8_t>>{first, second}));
    EXPECT_TRUE(framework.HasLog("USER: 2 commands not taken by the master, the link is lost"));

    // Linked again: everything acknowledged is taken; nothing to tell.
    listener.notTaken.clear();
    object->setTalking(true);
    object->sendCommand(false, static_cast<int>(first.size()), first.data());
    // With no backlog left everything written has been acknowledged, so a single pass clears the
    // list.
    framework.backlog = 0;
    object->takeActions();
    EXPECT_EQ(object->untakenCommands(), 0u);
    // A link that never runs idle keeps a command no longer than it could
    // stay unacknowledged on a live link.
    framework.backlog = 1;
    object->sendCommand(false, static_cast<int>(second.size()), second.data());
    // The bound is inclusive, so this runs one pass more than TAKEN_AFTER_PASSES; a limit of 5
    // would give 6 passes. The backlog stays at 1 throughout, so age alone removes the command.
    for (std::uint32_t pass = 0; pass <= UntakenCommandsC::TAKEN_AFTER_PASSES; ++pass)
        object->takeActions();
    EXPECT_EQ(object->untakenCommands(), 0u);
    object->setTalking(false);
    EXPECT_TRUE(listener.notTaken.empty());

    // Without a link nothing is written: nothing is kept to tell later.
    object->sendCommand(false, static_cast<int>(first.size()), first.data());
    EXPECT_EQ(object->untakenCommands(), 0u);
}

TEST_F(MultiConsoleRelayTest, LostLinkEmptiesOnlyItsOwnPackets)
{
    FakeMultiConsoleFrameworkC fw;
    DataSpoolerC spooler(&fw, 1350, 0);
    const std::uint8_t a[] = {1};
    const std::uint8_t b[] = {2};
    const DataSpoolerC::DestinationC lost{20, -1, false, 6};
    const DataSpoolerC::DestinationC kept{21, -1, false, 6};
    // The queue becomes lost, kept, lost. The packet to keep lies between the two to remove, so
    // removal has to work at both ends of the queue without losing the middle.
    ASSERT_EQ(spooler.spool(lost, 1, a), 0);
    ASSERT_EQ(spooler.spool(kept, 1, b), 0);
    ASSERT_EQ(spooler.spool(lost, 1, a), 0);
    // The result is the number of packets removed: two of three, which leaves one.
    EXPECT_EQ(spooler.linkLost(20), 2u);
    EXPECT_EQ(spooler.queuedCount(), 1u);
    EXPECT_EQ(spooler.process(10), 0);
    ASSERT_EQ(fw.writes.size(), 1u);
    EXPECT_EQ(fw.writes[0].component, 21);
    EXPECT_EQ(fw.writes[0].data, std::vector<std::uint8_t>{2});
}

TEST_F(MultiConsoleRelayTest, SpoolerRefusesToQueueWhatDoesNotFit)
{
    FakeMultiConsoleFrameworkC fw;
    // Buffers of 4 octets make a 5 octet packet too long. spool takes a single packet and does not
    // cut it; cutting is left to the caller.
    DataSpoolerC spooler(&fw, 4, 0);
    const std::uint8_t five[5] = {};
    EXPECT_EQ(spooler.spool({1, -1, false, 6}, 5, five), -1);
    DataSpoolerC noFramework(nullptr, 1350, 0);
    EXPECT_EQ(noFramework.spool({1, -1, false, 6}, 1, five), -1);
    // A buffer size of zero leaves the spooler without a pool, and then even process, with nothing
    // queued, reports -1.
    DataSpoolerC noPool(&fw, 0, 0);
    EXPECT_EQ(noPool.process(10), -1);
}

TEST_F(MultiConsoleRelayTest, LongCommandFromAClientReachesTheConsoleOnceAndWhole)
{
    MakeMaster();
    framework.AddPeer(30, Cid("BBBBBBBB-0000-0000-0000-000000000030"));
    const std::vector<std::uint8_t> bytes = Bytes(2701);
    const std::size_t cuts[] = {1350, 1350, 1};
    std::size_t at = 0;
    // Feeds the command as a client would write it: two full packets keep it open and the single
    // octet ends it. 1350 + 1350 + 1 gives the 2701 named in the closing log line.
    for (std::size_t cut : cuts) {
        EXPECT_FALSE(object->setProp(30, MultiConsoleC::COMMAND_TO_MASTER, static_cast<std::uint32_t>(cut),
                                     bytes.data() + at));
        at += cut;
    }
    // The console is called once, after the last packet; a call per packet would give three
    // entries.
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].bytes, bytes);
    EXPECT_EQ(listener.received[0].source, 30);
    EXPECT_TRUE(framework.HasLog("Started receiving long command"));
    EXPECT_TRUE(framework.HasLog("Finished receiving long command (2701)"));
}

// One way for a command to exceed the cap. The sizes are fed in order to a fresh receiver, and the
// last one is below 1350 so that the skipping ends as well.
struct CapCaseC {
    const char* name;
    std::vector<std::size_t> packets; // the last one ends the command
};

TEST_F(MultiConsoleRelayTest, ReceiverCapsLongCommandsAndSkipsTheirRest)
{
    // 327272 / 1350 gives 242 full packets, or 326700 octets. The 243rd would make 328050 and
    // crosses the cap; the list below holds 244, so one more full packet arrives while the rest is
    // being skipped.
    const std::size_t fits = CommandReceiverC::MAX_COMMAND / 1350;
    // The expected log line spells this number out, so a changed limit stops the build here before
    // it fails the text comparison.
    static_assert(CommandReceiverC::MAX_COMMAND == 327272, "the console's command queue limit");
    std::vector<std::size_t> pastTheCap(fits + 2, 1350);
    pastTheCap.push_back(3);
    const CapCaseC cases[] = {
        {"packets that grow past the cap", pastTheCap},
        {"one packet longer than the cap", {CommandReceiverC::MAX_COMMAND + 1, 1350, 3}},
    };
    // One buffer as long as the largest packet serves all the calls, since only lengths matter
    // here.
    const std::vector<std::uint8_t> packet(CommandReceiverC::MAX_COMMAND + 1, 0x55);
    for (const CapCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, std::size_t>> run;
        std::vector<std::string> logs;
        // The receiver reports through two callbacks, one for finished commands and one for log
        // lines, so it can be tested without the object or a framework.
        CommandReceiverC receiver([&run](int n, std::uint32_t l, const std::uint8_t*) { run.emplace_back(n, l); },
                                  [&logs](const char* t) { logs.emplace_back(t); });
        std::size_t held = 0;
        for (std::size_t length : c.packets) {
            receiver.receive(4, static_cast<std::uint32_t>(length), packet.data());
            // Taken after each packet, so a partial that went past the cap for a moment would be
            // noticed too.
            held = std::max(held, receiver.partialSize(4));
        }
        EXPECT_LE(held, CommandReceiverC::MAX_COMMAND);
        EXPECT_EQ(receiver.partialSize(4), 0u);
        EXPECT_TRUE(run.empty());
        // Exactly one line: the packets skipped after the drop must not log again.
        EXPECT_EQ(std::count(logs.begin(), logs.end(), "Long command from 4 exceeds 327272 octets, dropped"), 1)
            << ::testing::PrintToString(logs);
        // The next command is whole again.
        receiver.receive(4, 3, packet.data());
        // The 3 octet packet that ended the oversized command also ended the skipping. Had it not,
        // this command would be swallowed as well.
        ASSERT_EQ(run.size(), 1u);
        EXPECT_EQ(run[0].second, 3u);
        EXPECT_EQ(receiver.partialCount(), 0u);
    }
}

TEST_F(MultiConsoleRelayTest, PartialOfAGoneConnectionIsDropped)
{
    MakeMaster();
    framework.AddPeer(30, Cid("BBBBBBBB-0000-0000-0000-000000000030"));
    const std::vector<std::uint8_t> bytes = Bytes(1350);
    // A full packet keeps the command open, so 1350 octets are now held for connection 30.
    object->setProp(30, MultiConsoleC::COMMAND_TO_MASTER, 1350, bytes.data());
    EXPECT_EQ(object->partialCommandSize(30), 1350u);
    object->connectionLost(30);
    EXPECT_EQ(object->partialCommandSize(30), 0u);
    EXPECT_EQ(framework.CountLogsStartingWith("Connection 30 went away during a long command (1350), dropped"), 1);
    // The same handle sends again after the loss. With the old partial still held, the console
    // would get 1353 octets joined from two commands instead of these 3.
    const std::uint8_t tail[] = {0, 1, 2};
    object->setProp(30, MultiConsoleC::COMMAND_TO_MASTER, 3, tail);
    ASSERT_EQ(listener.received.size(), 1u);
    EXPECT_EQ(listener.received[0].bytes.size(), 3u);
}

TEST_F(MultiConsoleRelayTest, ContextCommandReachesTheConsoleUnchanged)
{
    MakeFollower(false);
    // The first octet tells the kind of a command. These three are not kinds the object runs
    // itself, so the whole record goes to the listener, first octet included.
    const std::uint8_t records[][3] = {{0, 7, 9}, {14, 1, 2}, {200, 0, 0}};
    for (const auto& record : records) {
        object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::COMMAND_FROM_MASTER, 3, record);
    }
    ASSERT_EQ(listener.received.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(listener.received[i].bytes, std::vector<std::uint8_t>(records[i], records[i] + 3));
        EXPECT_EQ(listener.received[i].source, MASTER_COMPONENT);
    }
}

// A record one or more octets short of what its kind needs, and the reason it must be refused.
struct ShortCaseC {
    std::vector<std::uint8_t> record;
    const char* name;
};

TEST_F(MultiConsoleRelayTest, CommandsTooShortForTheirKindAreRefused)
{
    // The first octet does not count as payload: the size record carries 3 of its 4 octets, and
    // the file names have text but no closing zero, so reading them as strings would run past the
    // record.
    const ShortCaseC cases[] = {
        {{MultiConsoleC::CMD_UPLOAD_SIZE, 1, 2, 3}, "size needs four octets"},
        {{MultiConsoleC::CMD_MASTER_IMPORT_TYPE, 1}, "import type needs four octets"},
        {{MultiConsoleC::CMD_UPLOAD_IMPORT_TYPE}, "upload import type needs four octets"},
        {{MultiConsoleC::CMD_MASTER_FILENAME, 'a', 'b'}, "file name needs its terminator"},
        {{MultiConsoleC::CMD_UPLOAD_FILENAME, 'x'}, "upload file name needs its terminator"},
        {{MultiConsoleC::CMD_ACN_PRIORITY}, "priority needs one octet"},
        {{MultiConsoleC::CMD_WYRE2_PRIORITY}, "older-line priority needs one octet"},
    };
    MakeFollower(false);
    for (const ShortCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that the count of one refusal below belongs to this record
        // alone.
        framework.logs.clear();
        object->executeCommand(MASTER_COMPONENT, static_cast<std::uint32_t>(c.record.size()), c.record.data());
        EXPECT_EQ(framework.CountLogsStartingWith("Refused multi-console command"), 1);
        // Slot 0 holds the master's transfer and slot 1 the upload. Both are checked, so a refused
        // record cannot have left a partial value in either.
        for (int index = 0; index < 2; ++index) {
            const MultiConsoleC::TransferInfoC info = object->transferInfo(index);
            EXPECT_TRUE(info.fileName.empty());
            EXPECT_EQ(info.size, 0u);
            EXPECT_EQ(info.importType, 0);
        }
        EXPECT_EQ(framework.acnPriority, 0);
        EXPECT_EQ(framework.wyre2Priority, 0);
    }
    // A refused record is not passed on to the console as if it were an ordinary command.
    EXPECT_TRUE(listener.received.empty());
}

TEST_F(MultiConsoleRelayTest, CommandsOfTheObjectTakeEffect)
{
    MakeFollower(false);
    auto run = [this](std::vector<std::uint8_t> record) {
        object->executeCommand(MASTER_COMPONENT, static_cast<std::uint32_t>(record.size()), record.data());
    };
    run({MultiConsoleC::CMD_MASTER_FILENAME, 's', 'h', 'o', 'w', 0});
    std::vector<std::uint8_t> size = {MultiConsoleC::CMD_UPLOAD_SIZE, 0, 0, 0, 0};
    const std::uint32_t value = 123456;
    // The size starts at offset 1, unaligned and in the machine's own byte order, so it is copied
    // rather than written through a pointer.
    std::memcpy(size.data() + 1, &value, 4);
    run(size);
    run({MultiConsoleC::CMD_ACN_PRIORITY, 150});
    run({MultiConsoleC::CMD_FILE_ACTIVITY, 3});
    std::vector<std::uint8_t> version = {MultiConsoleC::CMD_VERSION};
    // Builds the record from the version the listener itself reports, closed by a zero, so that
    // the first comparison must match.
    version.insert(version.end(), listener.version.begin(), listener.version.end());
    version.push_back(0);
    run(version);
    EXPECT_EQ(object->transferInfo(0).fileName, "show");
    EXPECT_EQ(object->transferInfo(1).size, value);
    EXPECT_EQ(framework.acnPriority, 150);
    EXPECT_EQ(object->masterFileActivity(), 3);
    EXPECT_TRUE(object->versionMatch());
    // Flips the lowest bit of the first character. The second run also shows that a later mismatch
    // replaces an earlier match.
    version[1] ^= 1;
    run(version);
    EXPECT_FALSE(object->versionMatch());
}

TEST_F(MultiConsoleRelayTest, ConsoleInControlIgnoresPriorities)
{
    // The same record sets the priority to 150 on a follower. A master ignores it, so the fake
    // keeps its 0.
    MakeMaster();
    const std::vector<std::uint8_t> record = {MultiConsoleC::CMD_ACN_PRIORITY, 150};
    object->executeCommand(1, 2, record.data());
    EXPECT_EQ(framework.acnPriority, 0);
}

} // namespace
