// The lifetime of a multi-console object against the framework's calls from
// the ACN libraries' threads: destroying its service waits for a call
// running in it, no call begins once destruction began, and a call whose
// own thread destroys the service (a listener reached from inside the
// object) neither deadlocks nor loses the object under it.

#include "FakeMultiConsoleServerC.h"
#include "FrameworkRigC.h"

#include "Acn/Sdt/CSessionID.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

constexpr int CONSOLE = 7;

class FrameworkMultiConsoleLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        framework = rig.Started();
        ASSERT_TRUE(framework->isStarted());
        framework->setMultiConsoleMaker([this](IBrenixACNFrameworkC&) {
            auto made = std::make_unique<FakeMultiConsoleServerC>(CONSOLE, &deleted);
            object = made.get();
            return made;
        });
        const ServiceDefC definition = ClientConsoleDefinition(CONSOLE, CID::NewCID(), "Qel Desk");
        ASSERT_GT(framework->createService(definition), 0);
        ASSERT_NE(object, nullptr);
        service = *framework->getDefinition3(CONSOLE);
        rig.dmp->Clear();
    }
    void TearDown() override { framework->Shutdown(nullptr); }

    void Write() const
    {
        const std::uint8_t value[1] = {1};
        framework->SetPropertyRequest(CSessionID(CONSOLE, 0, 1, 3), CONSOLE, CDMPAddress(6), 1, value);
    }
    bool DestructionBegan() const
    {
        const std::optional<ServiceDefC> entry = framework->getDefinition3(CONSOLE);
        return entry.has_value() && entry->m_pObject == nullptr;
    }

    FrameworkRigC rig;
    std::unique_ptr<BrenixFrameworkC> framework;
    std::atomic<bool> deleted{false};
    FakeMultiConsoleServerC* object = nullptr;
    ServiceDefC service;
};

TEST_F(FrameworkMultiConsoleLifetimeTest, DestroyingWaitsForARunningCallAndLaterCallsReachNothing)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> deletedInsideTheCall{false};
    object->onWrite = [&] {
        entered.set_value();
        released.wait();
        deletedInsideTheCall = deleted.load();
    };
    std::thread caller([this] { Write(); });
    entered.get_future().wait();

    std::future<int> destroyed = std::async(std::launch::async, [this] { return framework->destroyService(service); });
    // Destruction began: the entry no longer names the object (waited for
    // as long as a busy machine needs; the call is let go whatever happens,
    // or the destroy would wait for it for ever)...
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!DestructionBegan() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!DestructionBegan()) {
        release.set_value();
        caller.join();
        FAIL() << "destroyService never began";
    }
    // ...but the object stays while the call runs, and a call arriving now
    // reaches nothing (no write counted, nothing answered).
    EXPECT_FALSE(deleted);
    Write();
    EXPECT_EQ(object->writes, 1);
    EXPECT_TRUE(rig.dmp->Sent().empty());
    EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_FALSE(deleted);

    release.set_value();
    caller.join();
    EXPECT_EQ(destroyed.get(), 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(deletedInsideTheCall);
}

TEST_F(FrameworkMultiConsoleLifetimeTest, ACallWhoseThreadDestroysTheServiceEndsBeforeTheObjectGoes)
{
    // A listener reached from inside the object destroys its service.
    int result = -1;
    bool deletedInsideTheCall = true;
    object->onWrite = [&] {
        result = framework->destroyService(service);
        deletedInsideTheCall = deleted.load();
    };
    Write();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(deletedInsideTheCall);
    EXPECT_TRUE(deleted);
    // The service's object is gone for later calls.
    EXPECT_EQ(framework->getMultiConsole(service.m_Handle), nullptr);
    Write();
    EXPECT_TRUE(rig.dmp->Sent().empty());
}

TEST_F(FrameworkMultiConsoleLifetimeTest, AnInsideDestructionWithAnotherCallRunningLeavesTheObjectToTheLastCall)
{
    // One call is held inside; a second call's thread destroys the service.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls{0};
    std::atomic<bool> deletedInsideTheHeldCall{true};
    int result = -1;
    object->onWrite = [&] {
        if (++calls == 1) {
            entered.set_value();
            released.wait();
            deletedInsideTheHeldCall = deleted.load();
        } else {
            result = framework->destroyService(service);
        }
    };
    std::thread held([this] { Write(); });
    entered.get_future().wait();
    Write();
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(deleted);

    release.set_value();
    held.join();
    EXPECT_FALSE(deletedInsideTheHeldCall);
    EXPECT_TRUE(deleted);
}

} // namespace
