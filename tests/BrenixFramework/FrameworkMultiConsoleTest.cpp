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
