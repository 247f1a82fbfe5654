// The framework's multi-console services: createService of kind 0 makes the
// object with the maker it was given and puts it in the definition's role.

#include "BrenixFramework/BrenixFrameworkC.h"
#include "BrenixFramework/MultiConsole/MultiConsoleC.h"
#include "RecordingFrameworkListenerC.h"
#include "Support/TempVekRoot.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* FRAMEWORK_CID = "0102A3B4-0506-0708-090A-0B0C0D0E0F10";

class FrameworkMultiConsoleTest : public ::testing::Test {
protected:
    static ServiceDefC Definition(int role)
    {
        ServiceDefC definition;
        definition.m_Kind = ServiceDefC::KIND_MULTI_CONSOLE;
        definition.m_Role = role;
        definition.m_Remote = role != ServiceDefC::ROLE_MASTER;
        definition.m_CID = CID::CIDFromText("AAAAAAAA-0000-0000-0000-000000000001");
        definition.setName("Console <1 : show>");
        return definition;
    }

    TempVekRoot root;
    RecordingFrameworkListenerC listener;
    BrenixFrameworkC framework{&listener, FRAMEWORK_CID, false};
};

TEST_F(FrameworkMultiConsoleTest, WithoutAMakerNoServiceIsMade)
{
    EXPECT_EQ(framework.createService(Definition(ServiceDefC::ROLE_CLIENT)), 0);
}

TEST_F(FrameworkMultiConsoleTest, ClientServiceHoldsItsObjectUntilDestroyed)
{
    framework.setMultiConsoleMaker(MultiConsoleC::Make);
    const int handle = framework.createService(Definition(ServiceDefC::ROLE_CLIENT));
    ASSERT_GT(handle, 0);
    IMultiConsoleC* object = framework.getMultiConsole(handle);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->isClient());
    ServiceDefListC* list = framework.lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    ServiceDefC copy = *list->front();
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    EXPECT_EQ(copy.m_Handle, handle);
    EXPECT_EQ(copy.m_Role, ServiceDefC::ROLE_CLIENT);

    EXPECT_EQ(framework.destroyService(copy), 0);
    EXPECT_EQ(framework.getMultiConsole(handle), nullptr);
}

TEST_F(FrameworkMultiConsoleTest, FailedOrUnknownRoleMakesNoService)
{
    framework.setMultiConsoleMaker(MultiConsoleC::Make);
    // A framework that never started cannot create the master's component.
    EXPECT_EQ(framework.createService(Definition(ServiceDefC::ROLE_MASTER)), 0);
    EXPECT_EQ(framework.createService(Definition(0)), 0);
    ServiceDefListC* list = framework.lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->empty());
    framework.lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
}

} // namespace

#include "FrameworkRigC.h"

#include "Acn/Sdt/CSessionID.h"

namespace {

// A master console over the fake ACN libraries and the peers that write to
// its multi-console service.
class FrameworkMultiConsolePeersTest : public ::testing::Test {
protected:
    static constexpr int CONSOLE = 7;
    static constexpr int STRANGER = 8;

    void SetUp() override
    {
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
        framework->setMultiConsoleMaker(MultiConsoleC::Make);
        master = MultiConsoleC::createMultiConsole(framework.get(), "show", 1);
        ASSERT_NE(master, nullptr);
        ASSERT_TRUE(master->isMaster());
        service = master->getMasterHandle();
        // The registry knows one console and one plain ACN component.
        Known(CONSOLE, "Qel", CUUID());
        Known(STRANGER, "Node", CUUID());
        rig.dmp->Clear();
    }
    void TearDown() override { framework->Shutdown(nullptr); }

    void Known(int component, const char* fixedName, const CUUID& deviceClass)
    {
        const CID cid = CID::NewCID();
        rig.discovery->AddComponent(component, cid, fixedName, "Desk", deviceClass);
        framework->updateServiceLists(2, component, cid, nullptr, nullptr);
    }
    std::vector<std::string> SentStarting(const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const std::string& line : rig.dmp->Sent()) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }
    void Write(int writer, std::uint32_t address, const std::vector<std::uint8_t>& value)
    {
        framework->Callbacks().SetPropertyRequest(CSessionID(writer, 0, 1, 3), service, CDMPAddress(address),
                                                  static_cast<std::uint32_t>(value.size()), value.data(), 0);
    }

    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework;
    MultiConsoleC* master = nullptr;
    int service = -1;
};

TEST_F(FrameworkMultiConsolePeersTest, WritesOfAPlainComponentFailAndReachNothing)
{
    const std::vector<std::uint8_t> cid(16, 0x21);
    const std::uint32_t addresses[] = {3, 6, 9, 10};
    for (std::uint32_t address : addresses) {
        Write(STRANGER, address, address == 3 ? std::vector<std::uint8_t>{0xFF} : cid);
    }
    EXPECT_EQ(SentStarting("SetPropertyFail").size(), 4u);
    EXPECT_TRUE(master->backupControllerCid().IsNull());
    int refusals = 0;
    for (const std::string& call : rig.listener.Calls()) {
        refusals += call.find("MASTER: refused") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1);
    // Its subscriptions are refused too.
    framework->SubscribeRequest(CSessionID(STRANGER, 0, 1, 3), service, CDMPAddress(7));
    EXPECT_EQ(SentStarting("RejectSubscription").size(), 1u);
}

TEST_F(FrameworkMultiConsolePeersTest, ConsoleRegistersAsBackupAndReadsItBack)
{
    const CID controller = framework->getComponentCID(CONSOLE);
    Write(CONSOLE, 10, std::vector<std::uint8_t>(controller.Bytes(), controller.Bytes() + 16));
    EXPECT_TRUE(SentStarting("SetPropertyFail").empty());
    EXPECT_EQ(master->backupControllerCid(), controller);
    framework->Callbacks().GetPropertyRequest(CSessionID(CONSOLE, 0, 1, 3), service, CDMPAddress(10), 0);
    EXPECT_EQ(SentStarting("GetPropertyReply").size(), 1u);
    EXPECT_NE(SentStarting("GetPropertyReply")[0].find("length 16 11/16"), std::string::npos);
}

} // namespace

namespace {

// A console core destroys every multi-console service from copies of the
// definitions it took first: an active backup has two (its master's and its
// take-over service's), and the copy of the second still names the object
// that the first destroy deleted.
TEST(FrameworkMultiConsoleShutdown, CopiesNamingADestroyedObjectDestroyNothing)
{
    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework = rig.Started();
    ASSERT_TRUE(framework->isStarted());
    framework->setMultiConsoleMaker(MultiConsoleC::Make);
    Platform::WritePrivateProfileString("MultiConsole", "Mode", "Backup", "vek.ini");
    Platform::WritePrivateProfileString("MultiConsole", "WhoIsMyMasterCID", "AAAAAAAA-0000-0000-0000-000000000002",
                                        "vek.ini");
    MultiConsoleC* backup = MultiConsoleC::createMultiConsole(framework.get(), "show", 1);
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(backup->isBackup());
    backup->setBackupActive(true);
    ASSERT_NE(backup->getBackupAsMasterHandle(), -1);

    std::vector<ServiceDefC> copies;
    ServiceDefListC* list = framework->lockServiceList(ServiceDefC::KIND_MULTI_CONSOLE, "test");
    ASSERT_NE(list, nullptr);
    for (const ServiceDefC* definition : *list) {
        copies.push_back(*definition);
    }
    framework->lockServiceList(IBrenixFrameworkC::UNLOCK_SERVICE_LIST, nullptr);
    ASSERT_EQ(copies.size(), 2u);
    std::vector<int> results;
    for (const ServiceDefC& copy : copies) {
        results.push_back(framework->destroyService(copy));
    }
    EXPECT_EQ(results, (std::vector<int>{0, -1}));
    framework->Shutdown(nullptr);
}

} // namespace
