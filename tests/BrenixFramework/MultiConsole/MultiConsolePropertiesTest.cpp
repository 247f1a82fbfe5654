// The service's properties: the connect sequence, reads, the backup's
// registration, the admission of peers and what a follower hears.

#include "MultiConsoleFixture.h"

#include "Platform/PrivateProfile.h"

#include <string>
#include <vector>

namespace {

// Plays the part of other consoles: a test gives the fake framework a peer under a connection
// number, then hands the object bytes as if that peer had written them.
class MultiConsolePropertiesTest : public MultiConsoleFixture {
protected:
    static constexpr int BACKUP_PEER = 31;
    static constexpr int SECOND_PEER = 32;
    static constexpr const char* BACKUP_COMPONENT_CID = "CCCCCCCC-0000-0000-0000-000000000031";
    static constexpr const char* SECOND_COMPONENT_CID = "CCCCCCCC-0000-0000-0000-000000000032";

    // The registration properties carry a CID in its 16-byte binary form, not as text.
    static std::vector<std::uint8_t> CidBytes(const char* text)
    {
        const CID cid = Cid(text);
        return std::vector<std::uint8_t>(cid.Bytes(), cid.Bytes() + CID::BYTES);
    }
    // Passes on setProp's result, which reads inverted: false means the write was taken, true that
    // it was refused.
    bool Write(int connection, int address, const std::vector<std::uint8_t>& data)
    {
        return object->setProp(connection, address, static_cast<std::uint32_t>(data.size()), data.data());
    }
};

// The size is the return value, while type and class come back through the references. Row {10,
// 11, 16, 2} thus expects a return of 16, type 11 and class 2 for address 10.
TEST_F(MultiConsolePropertiesTest, DescriptionsFollowTheTable)
{
    // Address, type, size, class.
    const int expected[][4] = {{1, 12, -1, 1}, {2, 7, 4, 1},   {3, 5, 1, 1},    {4, 12, -1, 1},
                               {5, 7, 4, 1},   {6, 12, -1, 4}, {7, 12, -1, 3},  {8, 12, -1, 2},
                               {9, 12, -1, 1}, {10, 11, 16, 2}, {11, 11, 16, 1}, {12, 5, 1, 1}};
    for (const auto& row : expected) {
        // Reset for every row, so that a value left from the row before cannot pass for an answer.
        int type = 0;
        int propertyClass = 0;
        EXPECT_EQ(object->propertyDescription(row[0], type, propertyClass), row[2]) << row[0];
        EXPECT_EQ(type, row[1]) << row[0];
        EXPECT_EQ(propertyClass, row[3]) << row[0];
    }
    // The table covers addresses 1 to 12, so 0 and 13 are its nearest neighbours outside. They
    // return size 0, and the -5 shows that type is left untouched.
    int type = -5;
    int propertyClass = -5;
    EXPECT_EQ(object->propertyDescription(0, type, propertyClass), 0);
    EXPECT_EQ(object->propertyDescription(13, type, propertyClass), 0);
    EXPECT_EQ(type, -5);
}

TEST_F(MultiConsolePropertiesTest, BackupRegistersBeforeItSubscribes)
{
    MakeFollower(true);
    ClearRecords();
    object->setTalking(true);
    // The writes of 10 and 11 come after the first six subscriptions but before the subscriptions
    // to 10, 11 and 12. The retry after a refusal must repeat this same sequence, as
    // ConsoleRefusedByItsMasterConnectsAgainLater checks.
    const std::vector<std::string> expected = {"sub 7",  "sub 1",  "sub 2",  "sub 5",  "sub 4", "sub 9",
                                               "set 10", "set 11", "sub 10", "sub 11", "sub 12"};
    EXPECT_EQ(framework.order, expected);
    // Five of the nine subscribed addresses are read as well; 7, 1, 2 and 4 are subscribed to
    // without a read.
    EXPECT_EQ(framework.reads, (std::vector<int>{5, 9, 10, 11, 12}));
    ASSERT_EQ(framework.writes.size(), 2u);
    // The backup names itself twice: by its component's CID under 10 and by its multi-console
    // object's own CID under 11.
    EXPECT_EQ(framework.writes[0].data, CidBytes(FakeMultiConsoleFrameworkC::OWN_COMPONENT_CID));
    const CID own = object->ownCid();
    EXPECT_EQ(framework.writes[1].data, std::vector<std::uint8_t>(own.Bytes(), own.Bytes() + 16));
    EXPECT_TRUE(framework.HasLog("USER: connected to master"));
    EXPECT_TRUE(object->isConnectedToMaster());
    // The status is 1 while the subscription waits for its answer, 2 once it was accepted and 3
    // once it was refused.
    EXPECT_EQ(object->subscriptionStatus(12), 1);
    object->subscriptionResult(true, 12);
    object->subscriptionResult(false, 9);
    EXPECT_EQ(object->subscriptionStatus(12), 2);
    EXPECT_EQ(object->subscriptionStatus(9), 3);
}

// A repeated report of the link's state changes nothing and is logged once
// until the state changes.
TEST_F(MultiConsolePropertiesTest, TalkingTwiceOnlyLogsOnce)
{
    MakeFollower(false);
    object->setTalking(true);
    ClearRecords();
    object->setTalking(true);
    object->setTalking(true);
    // A repeated report must not run the connect sequence again, or every subscription would be
    // made twice.
    EXPECT_TRUE(framework.order.empty());
    EXPECT_EQ(framework.CountLogsStartingWith("MultiConsole Talking, but Talking already set to TRUE"), 1);
    object->setTalking(false);
    EXPECT_TRUE(framework.HasLog("USER: lost connection to master"));
    EXPECT_FALSE(object->isConnectedToMaster());
    object->setTalking(false);
    object->setTalking(false);
    EXPECT_EQ(framework.CountLogsStartingWith("MultiConsole Talking, but Talking already set to FALSE"), 1);
    object->setTalking(true);
    object->setTalking(true);
    // The logs were not cleared since the first repeats, so the count adds up: one line from
    // before the link was lost and one from after it came back.
    EXPECT_EQ(framework.CountLogsStartingWith("MultiConsole Talking, but Talking already set to TRUE"), 2);
}

// Walks one registration through its whole life: 10 and then 11 are set by the first peer, the
// second peer is turned away, the first peer clears both, and the second can then register.
TEST_F(MultiConsolePropertiesTest, OneBackupAtATimeAndItsZeroWriteUnregistersIt)
{
    MakeMaster();
    framework.AddPeer(BACKUP_PEER, Cid(BACKUP_COMPONENT_CID));
    framework.AddPeer(SECOND_PEER, Cid(SECOND_COMPONENT_CID));
    const std::vector<std::uint8_t> backupMc = CidBytes("DDDDDDDD-0000-0000-0000-000000000001");
    // The CID written to 10 is the one the framework knows this connection by.
    EXPECT_FALSE(Write(BACKUP_PEER, MultiConsoleC::BACKUP_CONTROLLER, CidBytes(BACKUP_COMPONENT_CID)));
    EXPECT_TRUE(framework.HasLog(std::string("Backup console set to ") + BACKUP_COMPONENT_CID));
    // 11 only from the registered controller.
    EXPECT_TRUE(Write(SECOND_PEER, MultiConsoleC::BACKUP_MULTICONSOLE, backupMc));
    EXPECT_FALSE(Write(BACKUP_PEER, MultiConsoleC::BACKUP_MULTICONSOLE, backupMc));
    EXPECT_TRUE(framework.HasLog("Backup server set to DDDDDDDD-0000-0000-0000-000000000001"));
    // A second backup is refused while the first is registered.
    EXPECT_TRUE(Write(SECOND_PEER, MultiConsoleC::BACKUP_CONTROLLER, CidBytes(SECOND_COMPONENT_CID)));
    // Only the registered one may unregister.
    const std::vector<std::uint8_t> zeros(16, 0);
    // Sixteen zero bytes ask to unregister. The second peer holds no registration, so its request
    // must leave the first peer's in place.
    EXPECT_TRUE(Write(SECOND_PEER, MultiConsoleC::BACKUP_CONTROLLER, zeros));
    // 11 is cleared while the peer is still the registered controller, because writes to 11 are
    // taken from that controller only. Clearing 10 then ends the registration.
    EXPECT_FALSE(Write(BACKUP_PEER, MultiConsoleC::BACKUP_MULTICONSOLE, zeros));
    EXPECT_FALSE(Write(BACKUP_PEER, MultiConsoleC::BACKUP_CONTROLLER, zeros));
    EXPECT_TRUE(object->backupControllerCid().IsNull());
    EXPECT_TRUE(framework.HasLog("Master lost its backup"));
    // The write that was refused above is taken now that the place is free. It also makes this
    // peer the registered controller, so the write to 11 below can fail only for its length of 15
    // bytes instead of 16.
    EXPECT_FALSE(Write(SECOND_PEER, MultiConsoleC::BACKUP_CONTROLLER, CidBytes(SECOND_COMPONENT_CID)));
    // Short writes change nothing.
    EXPECT_TRUE(Write(SECOND_PEER, MultiConsoleC::BACKUP_MULTICONSOLE, std::vector<std::uint8_t>(15, 1)));
}

// The backup's own writes, handed to a master: it registers, leaves with
// the zeros it writes when it stops being a backup, and another console can
// then register.
TEST_F(MultiConsolePropertiesTest, BackupThatLeavesFreesTheRegistrationForAnother)
{
    // A second object with a framework of its own acts as the master, while the fixture's object
    // is the backup. The two share nothing; deliver carries the writes from one to the other.
    FakeMultiConsoleFrameworkC masterFramework;
    MultiConsoleC master(&masterFramework);
    ASSERT_FALSE(master.changeMode(true, false, nullptr, false));
    // The backup registers with its own framework's component CID, so the master must know
    // connection 31 by that same CID.
    masterFramework.AddPeer(BACKUP_PEER, Cid(FakeMultiConsoleFrameworkC::OWN_COMPONENT_CID));
    masterFramework.AddPeer(SECOND_PEER, Cid(SECOND_COMPONENT_CID));
    // Replays the recorded writes to 10 and 11 in their order and expects the master to take each
    // one. The record is emptied afterwards, so the next call delivers only what was written
    // since.
    auto deliver = [this, &master] {
        for (const auto& write : framework.writes) {
            if (write.address == MultiConsoleC::BACKUP_CONTROLLER || write.address == MultiConsoleC::BACKUP_MULTICONSOLE) {
                EXPECT_FALSE(master.setProp(BACKUP_PEER, write.address, static_cast<std::uint32_t>(write.data.size()),
                                            write.data.data()))
                    << write.address;
            }
        }
        framework.writes.clear();
    };
    MakeFollower(true);
    // The last entry is the master's, which MakeFollower has just added.
    framework.multiConsoles.back()->setConnected(true);
    object->setTalking(true);
    deliver();
    EXPECT_EQ(master.backupControllerCid(), Cid(FakeMultiConsoleFrameworkC::OWN_COMPONENT_CID));
    EXPECT_EQ(master.backupMultiConsoleCid(), object->ownCid());
    // A second console is refused while the first is registered.
    EXPECT_TRUE(master.setProp(SECOND_PEER, MultiConsoleC::BACKUP_CONTROLLER, 16,
                               CidBytes(SECOND_COMPONENT_CID).data()));

    const CID masterCid = Cid(MASTER_CID);
    // The master stays the same and only the backup flag is dropped, so the writes that follow
    // come from leaving the role and not from changing masters.
    ASSERT_FALSE(object->changeMode(false, false, &masterCid, false));
    EXPECT_TRUE(object->isClient());
    // deliver emptied the record before the mode change, so these two writes are all that leaving
    // produced.
    ASSERT_EQ(framework.writes.size(), 2u);
    for (const auto& write : framework.writes) {
        EXPECT_EQ(write.component, MASTER_COMPONENT);
        EXPECT_EQ(write.data, std::vector<std::uint8_t>(16, 0));
    }
    // The zeros for the controller must come last: once the master has cleared 10, this console is
    // no longer the controller whose writes to 11 it takes.
    EXPECT_EQ(framework.writes[1].address, MultiConsoleC::BACKUP_CONTROLLER);
    deliver();
    EXPECT_TRUE(master.backupControllerCid().IsNull());
    EXPECT_FALSE(master.setProp(SECOND_PEER, MultiConsoleC::BACKUP_CONTROLLER, 16,
                                CidBytes(SECOND_COMPONENT_CID).data()));
    EXPECT_EQ(master.backupControllerCid(), Cid(SECOND_COMPONENT_CID));
}

TEST_F(MultiConsolePropertiesTest, BackupLostClearsTheRegistration)
{
    MakeMaster();
    framework.AddPeer(BACKUP_PEER, Cid(BACKUP_COMPONENT_CID));
    Write(BACKUP_PEER, MultiConsoleC::BACKUP_CONTROLLER, CidBytes(BACKUP_COMPONENT_CID));
    // Losing a console that is not the registered backup must not touch the registration.
    object->onBackupLost(Cid(SECOND_COMPONENT_CID));
    EXPECT_FALSE(object->backupControllerCid().IsNull());
    ClearRecords();
    object->onBackupLost(Cid(BACKUP_COMPONENT_CID));
    EXPECT_TRUE(object->backupControllerCid().IsNull());
    // Subscribers hear of the loss through one event for each of the two CIDs, 10 before 11, with
    // zeros as the new value.
    ASSERT_EQ(framework.events.size(), 2u);
    EXPECT_EQ(framework.events[0].address, 10);
    EXPECT_EQ(framework.events[1].address, 11);
    EXPECT_EQ(framework.events[0].data, std::vector<std::uint8_t>(16, 0));
}

// Describes a peer that misses one condition of admission and meets the others, so each refusal
// can be put down to that condition.
struct PeerCaseC {
    const char* name;
    bool known;
    const char* fixedName;
    bool zeroClass;
    bool listed;
};

TEST_F(MultiConsolePropertiesTest, OnlyAdmittedConsolesMayWrite)
{
    const PeerCaseC cases[] = {
        {"plain component unknown to the registry", false, "", true, true},
        {"component of another class", true, "Qel Desk", false, true},
        {"component of another maker", true, "Other Desk", true, true},
        {"console missing from AdmitCIDs", true, "Qel Desk", true, false},
    };
    // The list is written before the object is built anew, because the one from SetUp was built
    // when the file did not hold it yet. The size of 2 asserted below shows that the list was
    // taken in and split at the comma.
    const char* admitted = "EEEEEEEE-0000-0000-0000-000000000001";
    Platform::WritePrivateProfileString("MultiConsole", "AdmitCIDs", (std::string(admitted) + ", " +
                                                                      "EEEEEEEE-0000-0000-0000-000000000002")
                                                                         .c_str(),
                                        "vek.ini");
    object = std::make_unique<MultiConsoleC>(&framework);
    object->setListener(&listener);
    ASSERT_EQ(object->admission().admitted().size(), 2u);
    MakeMaster();
    // Every case gets a connection number of its own, 51 to 54, so nothing remembered about one
    // peer can affect the next.
    int connection = 50;
    for (const PeerCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        ++connection;
        const char* cid = c.listed ? admitted : "EEEEEEEE-0000-0000-0000-000000000099";
        if (c.known) {
            framework.AddPeer(connection, Cid(cid), c.fixedName, c.zeroClass);
        } else {
            // The framework can name the component behind this connection, but no peer is added
            // for it. The CID is on the admitted list, so being listed is not enough by itself.
            framework.componentCids[connection] = Cid(cid);
        }
        framework.logs.clear();
        const std::vector<std::uint8_t> command = {0, 1, 2};
        EXPECT_TRUE(Write(connection, MultiConsoleC::CURRENT_REQUEST, {0xFF}));
        EXPECT_TRUE(Write(connection, MultiConsoleC::COMMAND_TO_MASTER, command));
        EXPECT_TRUE(Write(connection, MultiConsoleC::UPLOAD_FILENAME, command));
        EXPECT_TRUE(Write(connection, MultiConsoleC::BACKUP_CONTROLLER, CidBytes(cid)));
        EXPECT_FALSE(object->admitsPeer(connection));
        // Four writes and the query are refused, yet the log gets one line, so a stranger that
        // keeps writing does not flood it.
        EXPECT_EQ(framework.CountLogsStartingWith("MASTER: refused"), 1);
        EXPECT_TRUE(listener.received.empty());
        EXPECT_TRUE(object->backupControllerCid().IsNull());
    }
    // The admitted console gets through.
    framework.AddPeer(60, Cid(admitted));
    const std::vector<std::uint8_t> command = {0, 1, 2};
    // These are the same three bytes that were refused in every case above, so the refusals were
    // due to the peer and not to the data.
    EXPECT_FALSE(Write(60, MultiConsoleC::COMMAND_TO_MASTER, command));
    EXPECT_EQ(listener.received.size(), 1u);
    EXPECT_TRUE(object->admitsPeer(60));
}

TEST_F(MultiConsolePropertiesTest, WritesOfShowTransferAreCheckedBeforeTheyAreTaken)
{
    MakeMaster();
    framework.AddPeer(30, Cid("BBBBBBBB-0000-0000-0000-000000000030"));
    // A stranger's request is refused; a console's is taken while the
    // master is idle, then refused; uploads need an announced upload.
    EXPECT_TRUE(Write(31, MultiConsoleC::CURRENT_REQUEST, {0xFF}));
    // Connection 30 was added as a peer and 31 was not. The first request is taken and occupies
    // the master, which is why the identical one after it is refused.
    EXPECT_FALSE(Write(30, MultiConsoleC::CURRENT_REQUEST, {0xFF}));
    EXPECT_TRUE(Write(30, MultiConsoleC::CURRENT_REQUEST, {0xFF}));
    EXPECT_TRUE(Write(30, MultiConsoleC::UPLOAD_DATA, {1, 2}));
    EXPECT_TRUE(Write(30, MultiConsoleC::UPLOAD_FILENAME, {1, 2}));
    // The peer is admitted, yet its write of the active state is refused: consoles hear that state
    // from the master and do not set it.
    EXPECT_TRUE(Write(30, MultiConsoleC::MASTER_ACTIVE, {1}));
}

// What a console in control takes from events (a show request, a command)
// is a peer's write too: a stranger's changes nothing.
TEST_F(MultiConsolePropertiesTest, EventsOfStrangersReachNothingOnTheConsoleInControl)
{
    MakeMaster();
    // Only a CID is set for 41, with no peer entry, which makes it a stranger; 30 is added as a
    // full peer.
    framework.componentCids[41] = Cid("EEEEEEEE-0000-0000-0000-000000000041");
    framework.AddPeer(30, Cid("BBBBBBBB-0000-0000-0000-000000000030"));
    const std::uint8_t request = 0xFF;
    const std::uint8_t command[] = {0, 1, 2};
    // Events come in through PropertyChanged rather than setProp, so this path needs the same
    // admission check as a write.
    object->PropertyChanged(41, MultiConsoleC::CURRENT_REQUEST, 1, &request);
    object->PropertyChanged(41, MultiConsoleC::COMMAND_TO_MASTER, 3, command);
    EXPECT_EQ(object->transferState(), 0);
    EXPECT_TRUE(listener.received.empty());
    EXPECT_EQ(framework.CountLogsStartingWith("MASTER: refused"), 1);
    // An admitted console's request and command get through.
    object->PropertyChanged(30, MultiConsoleC::COMMAND_TO_MASTER, 3, command);
    EXPECT_EQ(listener.received.size(), 1u);
    object->PropertyChanged(30, MultiConsoleC::CURRENT_REQUEST, 1, &request);
    // The transfer state was 0 after the stranger's request and leaves 0 only for the admitted
    // console's.
    EXPECT_NE(object->transferState(), 0);
}

TEST_F(MultiConsolePropertiesTest, ReadsAnswerTheStateOfThisConsole)
{
    MakeMaster();
    std::uint32_t length = 0;
    // Connection 1 is not added as a peer here and still gets its answers: reads do not need the
    // admission that writes do.
    auto updating = object->getProp(1, MultiConsoleC::CURRENT_UPDATING, length);
    ASSERT_TRUE(updating);
    EXPECT_EQ(length, 4u);
    // Joining the four bytes with OR gives 0 only if each of them is 0, whatever the byte order of
    // the value.
    EXPECT_EQ(updating[0] | updating[1] | updating[2] | updating[3], 0);
    auto active = object->getProp(1, MultiConsoleC::MASTER_ACTIVE, length);
    ASSERT_TRUE(active);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(active[0], 1);
    // No upload runs: the empty request record.
    auto upload = object->getProp(1, MultiConsoleC::UPLOAD_FILENAME, length);
    ASSERT_TRUE(upload);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(upload[0], 2);
    // Addresses outside 1 to 12 are answered with a null pointer.
    EXPECT_FALSE(object->getProp(1, 0, length));
    EXPECT_FALSE(object->getProp(1, 13, length));
}

TEST_F(MultiConsolePropertiesTest, FollowerHearsOnlyItsMaster)
{
    MakeFollower(false);
    const std::uint8_t command[] = {0, 4, 4};
    // Component 77 is not the master's handle, 20, so its event is dropped. The same bytes sent
    // from MASTER_COMPONENT below reach the listener.
    object->PropertyChanged(77, MultiConsoleC::COMMAND_FROM_MASTER, 3, command);
    const std::uint8_t inactive = 0;
    object->PropertyChanged(77, MultiConsoleC::MASTER_ACTIVE, 1, &inactive);
    EXPECT_TRUE(listener.received.empty());
    EXPECT_EQ(object->masterActiveState(), 0);
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::COMMAND_FROM_MASTER, 3, command);
    EXPECT_EQ(listener.received.size(), 1u);
}

TEST_F(MultiConsolePropertiesTest, MasterStateReachesAFollower)
{
    MakeFollower(false);
    // Taking the follower's role may have switched the queue already; only switches caused by the
    // master's state should count.
    listener.queueSwitches.clear();
    // The values 2 and 3 differ only in their lowest bit, and that is enough to turn the master
    // from inactive to active. The check of masterStates expects the whole value 3, not a bare 1.
    const std::uint8_t inactive = 2;
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::MASTER_ACTIVE, 1, &inactive);
    EXPECT_FALSE(object->isMasterActive());
    EXPECT_EQ(listener.queueSwitches, (std::vector<std::string>{"off purge"}));
    EXPECT_TRUE(framework.HasLog("CLIENT: my master just became INACTIVE, stop queueing commands"));
    const std::uint8_t active = 3;
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::MASTER_ACTIVE, 1, &active);
    EXPECT_TRUE(object->isMasterActive());
    EXPECT_TRUE(framework.HasLog("CLIENT: my master just became ACTIVE, time to sync"));
    // Checked after a pass, the listener's list holds the latest state, 3, and not the 2 that came
    // before it.
    object->takeActions();
    EXPECT_EQ(listener.masterStates, (std::vector<int>{3}));
}

TEST_F(MultiConsolePropertiesTest, ClientAnnouncedInBothCidsBecomesTheBackup)
{
    MakeFollower(false);
    const CID own = object->ownCid();
    const std::vector<std::uint8_t> controller = CidBytes(FakeMultiConsoleFrameworkC::OWN_COMPONENT_CID);
    // One matching CID is not enough: the client changes its role only when both the controller
    // and the multi-console named by the master are its own.
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::BACKUP_CONTROLLER, 16, controller.data());
    EXPECT_TRUE(object->isClient());
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::BACKUP_MULTICONSOLE, 16, own.Bytes());
    EXPECT_TRUE(object->isBackup());
    // Another console announced: it is not the backup after all.
    const std::vector<std::uint8_t> other = CidBytes("DDDDDDDD-0000-0000-0000-000000000002");
    // A single CID that names another console is enough to end the role, although 11 still names
    // this one.
    object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::BACKUP_CONTROLLER, 16, other.data());
    EXPECT_TRUE(object->isClient());
}

TEST_F(MultiConsolePropertiesTest, RefusedRegistrationDemotesABackup)
{
    MakeFollower(true);
    // No subscription was refused before this, so the failed write is taken as the master turning
    // down the backup itself. In ConsoleRefusedByItsMasterConnectsAgainLater the same failure
    // follows refused subscriptions, and there the role is kept.
    object->PropertyFailed(MultiConsoleC::BACKUP_CONTROLLER);
    EXPECT_TRUE(object->isClient());
    ASSERT_EQ(framework.CountLogsStartingWith("MultiConsole Mode: BACKUP -> CLIENT"), 1);
    for (const std::string& line : framework.logs) {
        // With position 0, rfind can match only at the start of the line, so this picks the lines
        // that begin with the text.
        if (line.rfind("MultiConsole Mode: BACKUP -> CLIENT", 0) == 0) {
            EXPECT_NE(line.find(": Prop Failed, I'm not actually a backup)"), std::string::npos) << line;
        }
    }
}

} // namespace

namespace {

// A master refuses a console its discovery has not found yet (it joined the
// session first): the console connects again after a while, and a backup
// among them stays a backup.
TEST_F(MultiConsolePropertiesTest, ConsoleRefusedByItsMasterConnectsAgainLater)
{
    MakeFollower(true);
    object->setTalking(true);
    // Copied because ClearRecords empties the record below; each later try is compared with this
    // first connect.
    const std::vector<std::string> sequence = framework.order;
    // Answers the whole connect sequence as a refusing master would, in the order it was sent: six
    // subscriptions, the two registration writes, the reads of 10 and 11, then the last three
    // subscriptions. The zeros read back must not demote the backup, unlike another console's CID.
    auto refuse = [this] {
        for (int address : {7, 1, 2, 5, 4, 9}) {
            object->subscriptionResult(false, address);
        }
        object->PropertyFailed(MultiConsoleC::BACKUP_CONTROLLER);
        object->PropertyFailed(MultiConsoleC::BACKUP_MULTICONSOLE);
        // The reads of the registration are answered: nobody registered.
        const std::vector<std::uint8_t> nobody(16, 0);
        object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::BACKUP_CONTROLLER, 16, nobody.data());
        object->PropertyChanged(MASTER_COMPONENT, MultiConsoleC::BACKUP_MULTICONSOLE, 16, nobody.data());
        for (int address : {10, 11, 12}) {
            object->subscriptionResult(false, address);
        }
    };
    // Passes until the next try, twice as long after each; a success resets it.
    const struct {
        // An accepted subscription before the refusal sets the wait back, so the fourth try comes
        // after 32 passes and not after 256.
        bool succeedFirst;
        int passes;
    } tries[] = {{false, 32}, {false, 64}, {false, 128}, {true, 32}};
    for (const auto& attempt : tries) {
        SCOPED_TRACE(attempt.passes);
        if (attempt.succeedFirst) {
            object->subscriptionResult(true, 7);
        }
        // One call refuses nine subscriptions and two writes, yet the wait may double only once
        // for all of them.
        refuse();
        EXPECT_TRUE(object->isBackup());
        ClearRecords();
        // Starting at 1 leaves out the last pass: for a wait of 32 this runs 31 passes, in which
        // nothing may be sent, and the single takeActions below is the 32nd.
        for (int pass = 1; pass < attempt.passes; ++pass) {
            object->takeActions();
        }
        EXPECT_TRUE(framework.order.empty());
        // Counted just before the deciding pass, so that the one extra call can only come from it.
        const int announced = listener.connectedCalls;
        object->takeActions();
        EXPECT_EQ(framework.order, sequence);
        EXPECT_TRUE(framework.HasLog("USER: master refused this console, connecting again"));
        // The console core is told to announce itself again.
        EXPECT_EQ(listener.connectedCalls, announced + 1);
    }

    // A lost link ends the wait.
    refuse();
    object->setTalking(false);
    // The value -1 means that no further try is scheduled.
    EXPECT_EQ(object->resubscribePasses(), -1);
    ClearRecords();
    for (int pass = 0; pass < 40; ++pass) {
        object->takeActions();
    }
    EXPECT_TRUE(framework.order.empty());
}

TEST_F(MultiConsolePropertiesTest, RefusedSubscriptionOfAMasterOrWithoutLinkSchedulesNothing)
{
    MakeMaster();
    object->subscriptionResult(false, 7);
    EXPECT_EQ(object->resubscribePasses(), -1);
    // Rebuilds the object within the test, so that it starts without the master's role. The
    // framework and the listener are members and keep what they hold.
    TearDown();
    SetUp();
    MakeFollower(false);
    // setTalking(true) was not called for this follower, so there is no link over which to connect
    // again; a try belongs to the next connect instead.
    object->subscriptionResult(false, 7);
    EXPECT_EQ(object->resubscribePasses(), -1);
}

} // namespace
