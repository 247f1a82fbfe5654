// After a change of the console in control, and after a lost link: a client
// whose master stood down (or that lost it for a while) and a master that
// stood down follow the backup that took control once its service in the
// master's place is known; a lost master is joined again, under the handle
// discovery knows it by now, for as long as it is lost.

#include "MultiConsoleFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* BACKUP_CID = "BBBBBBBB-0000-0000-0000-000000000002";
constexpr const char* BACKUP_COMPONENT_CID = "BBBBBBBB-1111-0000-0000-000000000002";
constexpr int TAKE_OVER = 30;
constexpr int BACKUP_CONNECTION = 50;
constexpr int NEW_MASTER_HANDLE = 21;

class MultiConsoleFollowTest : public MultiConsoleFixture {
protected:
    // One look for the console in control (every FOLLOW_CHECK_PASSES passes).
    void Look(int looks = 1)
    {
        for (int i = 0; i < looks * MultiConsoleC::FOLLOW_CHECK_PASSES; ++i)
            object->takeActions();
    }

    // The take-over service of the backup as this console's discovery and
    // framework know it, online (found by the searches) or not.
    void TakeOverKnown(bool online = true)
    {
        if (m_takeOver == nullptr) {
            m_takeOver = new ServiceDefC();
            m_takeOver->m_ComponentHandle = TAKE_OVER;
            m_takeOver->m_CID = Cid(BACKUP_CID);
            m_takeOver->m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
            m_takeOver->m_Remote = true;
            framework.multiConsoles.push_back(m_takeOver);
            framework.handles[Cid(BACKUP_CID)] = TAKE_OVER;
        }
        m_takeOver->setOnline(online);
    }

    // The master's events: its backup's registration and its active state.
    void MasterSays(int address, const std::vector<std::uint8_t>& data)
    {
        object->PropertyChanged(MASTER_COMPONENT, address, static_cast<std::uint32_t>(data.size()), data.data());
    }
    static std::vector<std::uint8_t> Bytes(const char* cid)
    {
        const CID value = CID::CIDFromText(cid);
        return std::vector<std::uint8_t>(value.Bytes(), value.Bytes() + CID::BYTES);
    }

    int Connects(int component) const
    {
        return static_cast<int>(std::count(framework.connects.begin(), framework.connects.end(), component));
    }

private:
    ServiceDefC* m_takeOver = nullptr;
};

TEST_F(MultiConsoleFollowTest, AClientFollowsTheBackupInControlOnceItsMasterStandsDown)
{
    MakeFollower(false);
    object->setTalking(true);
    MasterSays(MultiConsoleC::BACKUP_MULTICONSOLE, Bytes(BACKUP_CID));
    MasterSays(MultiConsoleC::MASTER_ACTIVE, {1});
    TakeOverKnown();
    Look();
    EXPECT_EQ(object->masterCidValue(), Cid(MASTER_CID)) << "the master is in control";

    TakeOverKnown(false);
    MasterSays(MultiConsoleC::MASTER_ACTIVE, {0});
    Look(2);
    EXPECT_EQ(object->masterCidValue(), Cid(MASTER_CID)) << "the backup's service in the master's place is offline";

    TakeOverKnown(true);
    Look();
    EXPECT_TRUE(object->isClient());
    EXPECT_EQ(object->masterCidValue(), Cid(BACKUP_CID));
    EXPECT_EQ(object->getMasterHandle(), TAKE_OVER);
    EXPECT_EQ(Connects(TAKE_OVER), 1);
    EXPECT_TRUE(framework.HasLog(std::string("CLIENT: following the backup in control ") + BACKUP_CID));
}

TEST_F(MultiConsoleFollowTest, AClientThatLostItsMasterFollowsATakeOverOnlyAfterAWhile)
{
    MakeFollower(false);
    object->setTalking(true);
    MasterSays(MultiConsoleC::BACKUP_MULTICONSOLE, Bytes(BACKUP_CID));
    MasterSays(MultiConsoleC::MASTER_ACTIVE, {1});
    TakeOverKnown();
    object->setTalking(false);
    // A link that only blinks is waited for.
    Look(MultiConsoleC::LOST_CHECKS_BEFORE_FOLLOW - 1);
    EXPECT_EQ(object->masterCidValue(), Cid(MASTER_CID));
    Look();
    EXPECT_EQ(object->masterCidValue(), Cid(BACKUP_CID));
    EXPECT_EQ(Connects(TAKE_OVER), 1);
}

TEST_F(MultiConsoleFollowTest, AMasterThatStoodDownFollowsItsBackupInControl)
{
    MakeMaster();
    framework.AddPeer(BACKUP_CONNECTION, Cid(BACKUP_COMPONENT_CID));
    const std::vector<std::uint8_t> component = Bytes(BACKUP_COMPONENT_CID);
    const std::vector<std::uint8_t> console = Bytes(BACKUP_CID);
    ASSERT_FALSE(object->setProp(BACKUP_CONNECTION, MultiConsoleC::BACKUP_CONTROLLER, CID::BYTES, component.data()));
    ASSERT_FALSE(object->setProp(BACKUP_CONNECTION, MultiConsoleC::BACKUP_MULTICONSOLE, CID::BYTES, console.data()));
    TakeOverKnown();
    Look();
    EXPECT_TRUE(object->isMaster()) << "in control, a master stays";

    object->setBackupActive(true);
    EXPECT_FALSE(object->isInControl());
    Look();
    EXPECT_TRUE(object->isClient());
    EXPECT_FALSE(object->isBackupActive());
    EXPECT_EQ(object->masterCidValue(), Cid(BACKUP_CID));
    EXPECT_EQ(Connects(TAKE_OVER), 1);
    EXPECT_TRUE(framework.HasLog(std::string("MASTER: stood down, following the backup in control ") + BACKUP_CID));
}

TEST_F(MultiConsoleFollowTest, ALostMasterIsJoinedAgainUnderItsNewHandleForAsLongAsItIsLost)
{
    MakeFollower(false);
    object->setTalking(true);
    object->setTalking(false);
    framework.connects.clear();
    // Discovery forgot the master and found it again under another handle;
    // no report of the framework told the object.
    framework.handles[Cid(MASTER_CID)] = NEW_MASTER_HANDLE;
    Look(MultiConsoleC::LOST_CHECKS_PER_JOIN - 1);
    EXPECT_TRUE(framework.connects.empty());
    Look();
    EXPECT_EQ(object->getMasterHandle(), NEW_MASTER_HANDLE);
    EXPECT_EQ(Connects(NEW_MASTER_HANDLE), 1);
    EXPECT_TRUE(framework.HasLog("USER: master lost, joining it again"));
    Look(MultiConsoleC::LOST_CHECKS_PER_JOIN * 2);
    EXPECT_EQ(Connects(NEW_MASTER_HANDLE), 3);

    object->setTalking(true);
    Look(MultiConsoleC::LOST_CHECKS_PER_JOIN * 2);
    EXPECT_EQ(Connects(NEW_MASTER_HANDLE), 3) << "joined: no more joins";
    // Without a backup registered, a lost client stays with its master.
    EXPECT_EQ(object->masterCidValue(), Cid(MASTER_CID));
}

// A backup in control keeps joining the master it took over from (so that
// it hears, once it is back, that the backup took control), without asking
// its operator to wait for that master again and again.
TEST_F(MultiConsoleFollowTest, ABackupInControlJoinsTheMasterItReplacedQuietly)
{
    MakeFollower(true);
    object->setTalking(true);
    object->setTalking(false);
    object->setBackupActive(true);
    ASSERT_TRUE(object->isInControl());
    framework.connects.clear();
    Look(MultiConsoleC::LOST_CHECKS_PER_JOIN * 4);
    EXPECT_EQ(Connects(MASTER_COMPONENT), 4);
    EXPECT_FALSE(framework.HasLog("USER: master lost, joining it again"));
    EXPECT_EQ(framework.CountLogsStartingWith("BACKUP: in control, the master it took over from is lost"), 1);
}

} // namespace
