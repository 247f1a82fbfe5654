// Roles: the in-control and active-state tables, start-up from vek.ini,
// changeMode and the backup's take-over.

#include "MultiConsoleFixture.h"

#include "Platform/PrivateProfile.h"

#include <string>
#include <vector>

namespace {

// Reads back one key of the section the object writes. The "<missing>" default sets an absent key
// apart from any value the tests expect, so a key that was not written back fails the comparison.
std::string Ini(const char* key)
{
    return Platform::GetPrivateProfileString("MultiConsole", key, "<missing>", "vek.ini");
}

// Roles are changed through the fixture's MakeMaster and MakeFollower or directly through
// changeMode. The results are read from the object, the recording listener, vek.ini and the
// framework's list of definitions.
class MultiConsoleRolesTest : public MultiConsoleFixture {};

// One combination of role and backup flag with the control and state it must give. The same flag
// has opposite effects: it puts a backup in control and takes control from a master.
struct StateCaseC {
    const char* name;
    int role;
    bool backupActive;
    bool inControl;
    int activeState;
    // A backup that took over and was then made master keeps its take-over
    // service.
    bool holdsTakeOver = false;
};

TEST_F(MultiConsoleRolesTest, InControlAndActiveStateFollowRoleAndBackupFlag)
{
    // The states follow from the rows: 0 is a master whose backup is active, 2 a backup standing
    // by, 3 a console holding a take-over service, and 1 the remaining rows. A client stays at 1
    // even with the flag set.
    const StateCaseC cases[] = {
        {"offline", MultiConsoleC::OFFLINE, false, false, 1},
        {"master", MultiConsoleC::MASTER, false, true, 1},
        {"master whose backup took over", MultiConsoleC::MASTER, true, false, 0},
        {"standby backup", MultiConsoleC::BACKUP, false, false, 2},
        {"active backup", MultiConsoleC::BACKUP, true, true, 3},
        {"client", MultiConsoleC::CLIENT, false, false, 1},
        {"client told it is active", MultiConsoleC::CLIENT, true, false, 1},
        {"master holding a take-over service", MultiConsoleC::MASTER, false, true, 3, true},
    };
    for (const StateCaseC& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls SetUp and TearDown once per test, so each row repeats them by hand.
        // Definitions and handles are emptied in between, or a row could find the service of the
        // row before.
        TearDown();
        framework.ClearMultiConsoles();
        framework.handles.clear();
        SetUp();
        // This state can only be reached step by step: become a backup, take over, then become
        // master.
        if (c.holdsTakeOver) {
            MakeFollower(true);
            object->setBackupActive(true);
            // Without a take-over service this row would be the same as the plain master, and the
            // 3 expected below would fail for a misleading reason.
            ASSERT_NE(object->getBackupAsMasterHandle(), -1);
            MakeMaster();
        } else if (c.role == MultiConsoleC::MASTER) {
            MakeMaster();
        } else if (c.role != MultiConsoleC::OFFLINE) {
            MakeFollower(c.role == MultiConsoleC::BACKUP);
        }
        // Set after the role has been taken. In the last row this clears the flag, and the state
        // must still be 3 because the master keeps the take-over service.
        object->setBackupActive(c.backupActive);
        EXPECT_EQ(object->role(), c.role);
        EXPECT_EQ(object->isInControl(), c.inControl);
        EXPECT_EQ(object->activeState(), c.activeState);
    }
}

struct IniCaseC {
    const char* mode; // null: no section at all
    int role;         // of the definition handed to createService; 0 none
    const char* written;
};

TEST_F(MultiConsoleRolesTest, StartUpFromVekIniPicksTheRoleAndWritesItBack)
{
    // One letter or a short form is enough and case does not matter: "bk", "c" and "mASTER" are
    // all understood. An unknown word such as "x", like a missing section, gives a master. What is
    // written back is the full name.
    const IniCaseC cases[] = {
        {nullptr, ServiceDefC::ROLE_MASTER, "Master"}, {"bk", ServiceDefC::ROLE_BACKUP, "Backup"},
        {"Client", ServiceDefC::ROLE_CLIENT, "Client"}, {"x", ServiceDefC::ROLE_MASTER, "Master"},
        {"offline", 0, "Offline"},                     {"o", 0, "Offline"},
        {"Backup", ServiceDefC::ROLE_BACKUP, "Backup"}, {"c", ServiceDefC::ROLE_CLIENT, "Client"},
        {"mASTER", ServiceDefC::ROLE_MASTER, "Master"},
    };
    for (const IniCaseC& c : cases) {
        SCOPED_TRACE(c.mode != nullptr ? c.mode : "(no section)");
        // A null key removes the whole section, so no CID or mode from the case before is left to
        // be read.
        Platform::WritePrivateProfileString("MultiConsole", nullptr, nullptr, "vek.ini");
        if (c.mode != nullptr) {
            Platform::WritePrivateProfileString("MultiConsole", "Mode", c.mode, "vek.ini");
            // A follower has to know whose service to look for; this is the CID expected in its
            // definition below.
            Platform::WritePrivateProfileString("MultiConsole", "WhoIsMyMasterCID", MASTER_CID, "vek.ini");
        }
        framework.created.clear();
        // No object comes back from this call in these cases. The chosen role shows in the
        // definition handed to createService, which the fake records.
        EXPECT_EQ(MultiConsoleC::createMultiConsole(&framework, "show", 3), nullptr);
        EXPECT_EQ(Ini("Mode"), c.written);
        const std::string own = Ini("IAmAMasterCID");
        // The text form of a CID is 32 hex digits and 4 hyphens, 36 characters. Even the offline
        // cases must have written one.
        EXPECT_EQ(own.size(), 36u);
        EXPECT_FALSE(Cid(own.c_str()).IsNull());
        if (c.mode == nullptr) {
            EXPECT_EQ(Ini("WhoIsMyMasterCID"), "00000000-0000-0000-0000-000000000000");
        }
        if (c.role == 0) {
            EXPECT_TRUE(framework.created.empty());
            // Offline creates no service, so there is no definition for the checks below to read.
            continue;
        }
        ASSERT_EQ(framework.created.size(), 1u);
        const ServiceDefC& made = framework.created[0];
        EXPECT_EQ(made.m_Role, c.role);
        EXPECT_EQ(made.m_Kind, ServiceDefC::KIND_MULTI_CONSOLE);
        // Only a master's service is its own; a backup or client describes a remote one. The CID
        // follows the same split: the console's own for a master, the master's for a follower.
        EXPECT_EQ(made.m_Remote, c.role != ServiceDefC::ROLE_MASTER);
        EXPECT_EQ(made.m_CID, c.role == ServiceDefC::ROLE_MASTER ? Cid(own.c_str()) : Cid(MASTER_CID));
        // The 3 and "show" are the arguments given to createMultiConsole above.
        EXPECT_STREQ(made.getName(), "Console <3 : show>");
    }
}

TEST_F(MultiConsoleRolesTest, ChangeModeToMasterOnAMasterChangesNothing)
{
    MakeMaster();
    // The counters are noted after MakeMaster, so only what the second, redundant change does is
    // measured.
    const auto created = framework.componentsCreated.size();
    const int changes = listener.roleChanges;
    framework.logs.clear();
    EXPECT_FALSE(object->changeMode(true, false, nullptr, false));
    EXPECT_TRUE(framework.HasLog("MultiConsole Change Mode (Master=true, Backup=false, CID=no)"));
    EXPECT_EQ(framework.componentsCreated.size(), created);
    // This line is written for a change of role, and there was none.
    EXPECT_EQ(framework.CountLogsStartingWith("MultiConsole Mode:"), 0);
    // The listener is still told once although the role stayed the same, so a caller waiting for
    // the answer to its request gets one.
    EXPECT_EQ(listener.roleChanges, changes + 1);
}

TEST_F(MultiConsoleRolesTest, FailedMasterEndsOfflineAndReportsFailure)
{
    // The fake now answers each component creation with -1, which counts as failure. changeMode
    // returns true for failure, the reverse of the successful calls in the other tests.
    framework.createComponentResult = -1;
    EXPECT_TRUE(object->changeMode(true, false, nullptr, false));
    // A failed step must not leave the object half a master: it ends offline, not in the requested
    // role.
    EXPECT_TRUE(object->isOffline());
    EXPECT_TRUE(framework.HasLog("MASTER: creation failed"));
}

TEST_F(MultiConsoleRolesTest, SameMasterOnAConnectedClientKeepsTheConnectionUnlessForced)
{
    MakeFollower(false);
    // Marks the followed definition as connected, which is the condition for leaving the
    // connection alone.
    framework.multiConsoles.back()->setConnected(true);
    const CID master = Cid(MASTER_CID);
    const auto connects = framework.connects.size();
    // The two calls differ only in the last argument. Unforced, the same CID on a live connection
    // makes no new connect; forced, it makes exactly one.
    object->changeMode(false, false, &master, false);
    EXPECT_EQ(framework.connects.size(), connects);
    object->changeMode(false, false, &master, true);
    EXPECT_EQ(framework.connects.size(), connects + 1);
}

TEST_F(MultiConsoleRolesTest, RoleChangeIsLoggedOnceWithItsReason)
{
    MakeMaster();
    int found = 0;
    for (const std::string& line : framework.logs) {
        // rfind with position 0 tests for a prefix. The hexadecimal value that follows is left
        // open, and only the reason behind it is checked.
        if (line.rfind("MultiConsole Mode: OFFLINE -> MASTER (0x", 0) == 0) {
            ++found;
            EXPECT_NE(line.find(": becomeAMaster)"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(found, 1);
}

TEST_F(MultiConsoleRolesTest, MasterNameTakesTheNameFromVekIniAndKeepsItsTail)
{
    Platform::WritePrivateProfileString("MultiConsole", "Name", "Stage", "vek.ini");
    // Reads the console's own CID, or takes a fixed one if none is stored, and writes it back. The
    // object and the definition below then agree on the CID whichever it was.
    const std::string own = Platform::GetPrivateProfileString("MultiConsole", "IAmAMasterCID",
                                                              "01020304-0506-0708-090A-0B0C0D0E0F10", "vek.ini");
    Platform::WritePrivateProfileString("MultiConsole", "IAmAMasterCID", own.c_str(), "vek.ini");
    ServiceDefC definition;
    definition.m_CID = Cid(own.c_str());
    definition.setName("Console <3 : show>");
    // The definition lives on this test's stack while the object belongs to the fixture, so it has
    // to be detached again before the test ends.
    object->setDefinition(&definition);
    MakeMaster();
    // Only the part before the bracket is replaced by the configured name: "Console <3 : show>"
    // becomes "Stage <3 : show>".
    EXPECT_STREQ(definition.getName(), "Stage <3 : show>");
    EXPECT_EQ(definition.m_ComponentHandle, OWN_SERVICE);
    EXPECT_TRUE(definition.getConnected());
    object->setDefinition(nullptr);
}

// The object's definition is an entry of the framework's list, which the
// framework reads and changes on its own threads under the list's lock (a
// lost session's walk, the registry's steps): every role step changes it
// only with that lock held, from following a master not found yet (a
// backup's take-over service) to becoming master, leaving and retaking it.
TEST_F(MultiConsoleRolesTest, RoleStepsChangeTheDefinitionOnlyUnderTheServiceListLock)
{
    MakeFollower(false);
    ServiceDefC* followed = framework.multiConsoles.back();
    followed->setConnected(true);
    // Starts watching the definitions now in the list. It is called again after another one is
    // added, so that changes to the new entry are noticed too.
    framework.WatchDefinitions();
    // Definitions store the object as a pointer to this interface. With several base classes that
    // address can differ from the object's own, so the cast is needed before comparing.
    const void* self = static_cast<IMultiConsoleServerC*>(object.get());

    // The master is gone; the client follows a take-over service not found yet.
    const CID takeOver = Cid("BBBBBBBB-0000-0000-0000-000000000002");
    ASSERT_FALSE(object->changeMode(false, false, &takeOver, false));
    EXPECT_EQ(followed->m_CID, takeOver);
    // The definition already carries the new CID but no handle and no connection, since no such
    // service has been found.
    EXPECT_EQ(followed->m_ComponentHandle, -1);
    EXPECT_FALSE(followed->getConnected());
    EXPECT_EQ(framework.UnlockedChanges(), 0);

    // The service appears with a definition of its own; the client connects
    // to it and finds itself already a member.
    auto* found = new ServiceDefC();
    found->m_ComponentHandle = MASTER_COMPONENT + 1;
    found->m_CID = takeOver;
    found->m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
    framework.multiConsoles.push_back(found);
    framework.handles[takeOver] = MASTER_COMPONENT + 1;
    framework.connectFindsMember = true;
    framework.WatchDefinitions();
    // Forced, because the CID is the one already being followed.
    ASSERT_FALSE(object->changeMode(false, false, &takeOver, true));
    // The object's pointer moves from the old definition to the one that was found, so the two do
    // not both claim the same object.
    EXPECT_EQ(followed->m_pObject, nullptr);
    EXPECT_EQ(found->m_pObject, self);
    EXPECT_TRUE(found->getConnected());
    EXPECT_EQ(framework.UnlockedChanges(), 0);

    // It becomes master with a service of its own, leaves that role and
    // takes it again over the same definition.
    ASSERT_FALSE(object->changeMode(true, false, nullptr, false));
    EXPECT_EQ(found->m_pObject, nullptr);
    ServiceDefC* own = framework.multiConsoles.back();
    ASSERT_NE(own, found);
    EXPECT_EQ(own->m_ComponentHandle, OWN_SERVICE);
    EXPECT_EQ(own->m_pObject, self);
    ASSERT_FALSE(object->changeMode(false, false, nullptr, false));
    // Leaving the role takes the handle away but leaves the definition in the list.
    EXPECT_EQ(own->m_ComponentHandle, -1);
    ASSERT_FALSE(object->changeMode(true, false, nullptr, false));
    // Becoming master again reuses that definition; a second entry with the same CID would
    // otherwise stand beside it.
    EXPECT_EQ(framework.multiConsoles.back(), own);
    EXPECT_EQ(own->m_ComponentHandle, OWN_SERVICE);
    EXPECT_TRUE(own->getConnected());
    EXPECT_EQ(framework.UnlockedChanges(), 0);
}

TEST_F(MultiConsoleRolesTest, BackupTakeOverPublishesAServiceAndGivesItBack)
{
    MakeFollower(true);
    // A null value removes the key, so the test does not depend on an auto switch setting left in
    // the file.
    Platform::WritePrivateProfileString("MultiConsole", "AutoSwitch", nullptr, "vek.ini");
    // The take-over service appears under this name, so it is set before the backup becomes
    // active.
    object->setServiceName("Desk <1 : show>");
    ClearRecords();
    object->setBackupActive(true);
    EXPECT_TRUE(object->isInControl());
    EXPECT_EQ(object->getBackupAsMasterHandle(), OWN_SERVICE);
    ASSERT_FALSE(framework.componentsCreated.empty());
    EXPECT_EQ(framework.componentsCreated.back(), "Desk <1 : show>");
    // Other events may be recorded as well. One has to match in all three parts: raised by the new
    // service, on the active-state address, with 3, the state of a backup in control.
    bool published = false;
    for (const auto& event : framework.events) {
        published |= event.owner == OWN_SERVICE && event.address == MultiConsoleC::MASTER_ACTIVE &&
                     event.data == std::vector<std::uint8_t>{3};
    }
    EXPECT_TRUE(published);
    EXPECT_EQ(listener.queueSwitches.back(), "on");

    object->setBackupActive(false);
    // Giving control back destroys the service, forgets its handle and purges the queue, so
    // commands collected while in control are not left in it.
    EXPECT_EQ(object->getBackupAsMasterHandle(), -1);
    EXPECT_EQ(framework.componentsDestroyed.back(), OWN_SERVICE);
    EXPECT_EQ(listener.queueSwitches.back(), "off purge");
}

// A take-over whose service cannot be made (its CID held elsewhere) is not
// control: the backup publishes that it is not in control, its queue stays
// off, and the pass tries again until the service exists. Its CID was
// reserved for this console first. Giving control back meanwhile, or the
// object going, leaves no definition behind.
TEST_F(MultiConsoleRolesTest, ATakeOverWithoutItsServiceIsNoControlUntilARetryMakesIt)
{
    MakeFollower(true);
    // A handle discovery knows under the own CID (another component's).
    framework.handles[object->ownCid()] = 77;
    framework.createComponentResult = -1;
    ClearRecords();
    object->setBackupActive(true);
    EXPECT_TRUE(object->isBackupActive());
    EXPECT_FALSE(object->isInControl());
    // The flag is set, but without a service the state stays at 2, standing by, and control is not
    // claimed.
    EXPECT_EQ(object->activeState(), 2);
    EXPECT_EQ(object->getBackupAsMasterHandle(), -1);
    ASSERT_FALSE(framework.reserved.empty());
    EXPECT_EQ(framework.reserved.back(), object->ownCid());
    EXPECT_EQ(framework.CountLogsStartingWith("BACKUP: the service for taking control could not be created"), 1);
    EXPECT_EQ(listener.queueSwitches.back(), "off purge");
    // Searches all events recorded since ClearRecords, so a single early claim of control would be
    // found, even if it was corrected afterwards.
    auto publishedControl = [this] {
        return std::any_of(framework.events.begin(), framework.events.end(), [](const auto& event) {
            return event.address == MultiConsoleC::MASTER_ACTIVE && event.data == std::vector<std::uint8_t>{3};
        });
    };
    auto passes = [this](int count) {
        for (int i = 0; i < count; ++i)
            object->takeActions();
    };
    // Noted after the first failed attempt, so only the retries are counted.
    const std::size_t tries = framework.componentsCreated.size();
    passes(2 * MultiConsoleC::FOLLOW_CHECK_PASSES);
    EXPECT_EQ(framework.componentsCreated.size(), tries + 2) << "one try every FOLLOW_CHECK_PASSES passes";
    EXPECT_FALSE(object->isInControl());
    EXPECT_FALSE(publishedControl());
    // Still one line after three failed attempts: the retries do not log the failure again.
    EXPECT_EQ(framework.CountLogsStartingWith("BACKUP: the service for taking control could not be created"), 1);

    framework.createComponentResult = OWN_SERVICE;
    // One full retry interval is enough to include the attempt that now succeeds.
    passes(MultiConsoleC::FOLLOW_CHECK_PASSES);
    EXPECT_TRUE(object->isInControl());
    EXPECT_EQ(object->activeState(), 3);
    EXPECT_EQ(object->getBackupAsMasterHandle(), OWN_SERVICE);
    EXPECT_TRUE(publishedControl());
    EXPECT_EQ(listener.queueSwitches.back(), "on");
    const CID own = object->ownCid();
    // Counts only local definitions with the own CID. A retry that added a new one each time would
    // give more than 1 here.
    auto definitions = [this, &own] {
        return std::count_if(framework.multiConsoles.begin(), framework.multiConsoles.end(),
                             [&own](const ServiceDefC* entry) { return entry->m_CID == own && !entry->m_Remote; });
    };
    EXPECT_EQ(definitions(), 1);

    // Pending when control is given back, or when the object goes.
    for (const bool giveBack : {true, false}) {
        SCOPED_TRACE(giveBack ? "given back" : "object gone");
        object->setBackupActive(false);
        framework.createComponentResult = -1;
        object->setBackupActive(true);
        ASSERT_FALSE(object->isInControl());
        if (giveBack) {
            object->setBackupActive(false);
            // Runs long enough for another retry; giving control back must have cancelled it.
            passes(MultiConsoleC::FOLLOW_CHECK_PASSES);
            EXPECT_FALSE(object->isBackupActive());
        } else {
            object->setListener(nullptr);
            object.reset();
            // Gives the fixture an object again after this round has destroyed it.
            object = std::make_unique<MultiConsoleC>(&framework);
        }
        EXPECT_EQ(definitions(), 0);
    }
}

// The flag is stored for any role, but only a backup answers it with a service of its own.
TEST_F(MultiConsoleRolesTest, BackupActiveOnAClientCreatesNoService)
{
    MakeFollower(false);
    const auto created = framework.componentsCreated.size();
    object->setBackupActive(true);
    EXPECT_TRUE(object->isBackupActive());
    EXPECT_EQ(framework.componentsCreated.size(), created);
    EXPECT_EQ(object->getBackupAsMasterHandle(), -1);
}

TEST_F(MultiConsoleRolesTest, TakeOverServiceStillUpGoesWithTheObject)
{
    MakeFollower(true);
    object->setBackupActive(true);
    ASSERT_EQ(object->getBackupAsMasterHandle(), OWN_SERVICE);
    const CID own = object->ownCid();
    auto published = [this, &own] {
        return std::count_if(framework.multiConsoles.begin(), framework.multiConsoles.end(),
                             [&own](const ServiceDefC* entry) { return entry->m_CID == own && !entry->m_Remote; });
    };
    ASSERT_EQ(published(), 1);
    framework.componentsDestroyed.clear();
    // Destroying the object must withdraw the service by itself; nobody gives control back first.
    object.reset();
    EXPECT_NE(std::find(framework.componentsDestroyed.begin(), framework.componentsDestroyed.end(), OWN_SERVICE),
              framework.componentsDestroyed.end());
    // Its definition leaves the framework's list too.
    EXPECT_EQ(published(), 0);
    object = std::make_unique<MultiConsoleC>(&framework);
}

TEST_F(MultiConsoleRolesTest, GivingBackControlDestroysTheTakeOverEvenWithoutItsDefinition)
{
    MakeFollower(true);
    object->setBackupActive(true);
    ASSERT_EQ(object->getBackupAsMasterHandle(), OWN_SERVICE);
    // Its definition went from the list (by another hand).
    const CID own = object->ownCid();
    // The list holds plain pointers, so the entry is deleted before it is erased. The loop has to
    // stop there, because erase makes the iterator invalid.
    for (auto it = framework.multiConsoles.begin(); it != framework.multiConsoles.end(); ++it) {
        if ((*it)->m_CID == own) {
            delete *it;
            framework.multiConsoles.erase(it);
            break;
        }
    }
    framework.componentsDestroyed.clear();
    // The object destroys the service by the handle it keeps itself, so it does not need to find
    // the definition. Exactly one destroy is expected.
    object->setBackupActive(false);
    EXPECT_EQ(object->getBackupAsMasterHandle(), -1);
    EXPECT_EQ(framework.componentsDestroyed, std::vector<int>{OWN_SERVICE});
}

TEST_F(MultiConsoleRolesTest, BackupReadsAutoSwitchAndWritesItBack)
{
    Platform::WritePrivateProfileString("MultiConsole", "AutoSwitch", "0", "vek.ini");
    MakeFollower(true);
    EXPECT_FALSE(object->isAutoSwitch());
    // No timeout was set here, so the default of 5000 applies and is written to the file beside
    // the setting that was read.
    EXPECT_EQ(object->autoSwitchTimeout(), 5000);
    EXPECT_EQ(Ini("AutoSwitchTimeout"), "5000");
    EXPECT_EQ(Ini("AutoSwitch"), "0");
}

// Kind 0 is a backup and kind 1 a client. Connection 7 starts as a backup and moves to the clients
// beside 8, then 9 joins as a backup. That makes three connections, and removing 9 leaves no
// backup.
TEST_F(MultiConsoleRolesTest, ConnectionsCountByKind)
{
    EXPECT_TRUE(object->addConnection(0, 7));
    // Adding the same handle with the same kind reports false, since nothing changed.
    EXPECT_FALSE(object->addConnection(0, 7));
    EXPECT_TRUE(object->addConnection(1, 8));
    EXPECT_TRUE(object->isBackupConnected());
    EXPECT_TRUE(object->addConnection(1, 7)); // moves to the clients
    EXPECT_FALSE(object->isBackupConnected());
    EXPECT_TRUE(object->addConnection(0, 9));
    EXPECT_TRUE(object->isBackupConnected());
    EXPECT_TRUE(object->setConnectionUserIdResult(8, 2));
    EXPECT_FALSE(object->setConnectionUserIdResult(99, 2));
    EXPECT_EQ(object->getNumUsersConnected(2), 1);
    EXPECT_EQ(object->getNumConnections(), 3);
    EXPECT_TRUE(object->removeConnection(9));
    EXPECT_FALSE(object->removeConnection(9));
    EXPECT_FALSE(object->isBackupConnected());
    // Both start at -1 so that a call which leaves them untouched cannot pass the checks.
    int kind = -1;
    int user = -1;
    EXPECT_TRUE(object->getConnectionInfo(8, kind, user));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(user, 2);
}

// The main loop's pass is not re-entered: a pass started from inside a
// running one (here from the listener it calls) returns at once and sends
// nothing of the queue.
TEST_F(MultiConsoleRolesTest, PassStartedInsideARunningPassReturnsAtOnce)
{
    // Starts a pass from inside the callback a running pass makes. The pointer stays null until
    // the test sets it, so earlier passes are not affected.
    struct ReenteringListenerC : RecordingMultiConsoleListenerC {
        void Connected() override
        {
            RecordingMultiConsoleListenerC::Connected();
            if (inner != nullptr) {
                inner->takeActions();
            }
        }
        MultiConsoleC* inner = nullptr;
    } reentering;
    MakeFollower(false);
    object->setListener(&reentering);
    object->takeActions();
    const std::vector<std::uint8_t> command = {0, 1, 2, 3};
    // The pass before granted ten credits: of 25 one-packet commands ten go out and 15 are queued.
    for (int i = 0; i < 25; ++i) {
        object->sendCommand(false, static_cast<int>(command.size()), command.data());
    }
    ASSERT_EQ(object->spoolerQueued(), 15u);
    object->setTalking(true);
    ClearRecords();
    reentering.inner = object.get();
    object->takeActions();
    EXPECT_EQ(reentering.connectedCalls, 1);
    // The outer pass sends ten and leaves five. Had the inner one also run, its credits would have
    // emptied the queue: 15 writes and none left.
    EXPECT_EQ(framework.writes.size(), 10u);
    EXPECT_EQ(object->spoolerQueued(), 5u);
    // The local listener is about to go out of scope while the object lives on, so the fixture's
    // own is put back.
    object->setListener(&listener);
}

TEST_F(MultiConsoleRolesTest, ChangesReachObserversWithTheObjectsChangeCode)
{
    struct ObserverC : ChangeSetC::ChangeObserverC {
        void OnDataChanged(double, double, int changeCode) override { codes.push_back(changeCode); }
        std::vector<int> codes;
    } observer;
    object->changeSet()->AddObserver(&observer);
    object->addConnection(1, 8);
    object->takeActions();
    // The second pass has nothing new to report; the single code below shows that a change is
    // delivered once and not repeated.
    object->takeActions();
    ASSERT_EQ(observer.codes.size(), 1u);
    EXPECT_EQ(observer.codes[0], 39);
    // The observer lives on this test's stack and must be taken off before it is gone.
    object->RemoveObserver(&observer);
}

} // namespace
