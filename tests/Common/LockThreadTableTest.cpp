#include "Common/LockThreadTableC.h"
#include "Platform/ThreadId.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs f on a new thread and returns that thread's id.
template <typename F>
uint32_t OnThread(F f)
{
    uint32_t id = 0;
    std::thread t([&] {
        id = Platform::GetCurrentThreadIdentifier();
        f();
    });
    t.join();
    return id;
}

} // namespace

TEST(LockThreadTable, FirstRegistrationStaysUnlessForced)
{
    LockThreadTableC table;
    bool firstResult = false;
    bool secondResult = true;
    const uint32_t first = OnThread([&] { firstResult = table.Register(1, false); });
    const uint32_t second = OnThread([&] { secondResult = table.Register(1, false); });
    EXPECT_TRUE(firstResult);
    EXPECT_FALSE(secondResult);
    EXPECT_STREQ(table.ThreadName(first), "FADE");
    EXPECT_STREQ(table.ThreadName(second), "OTHER");

    const uint32_t forced = OnThread([&] { EXPECT_TRUE(table.Register(1, true)); });
    EXPECT_STREQ(table.ThreadName(forced), "FADE");
    EXPECT_STREQ(table.ThreadName(first), "OTHER");
}

TEST(LockThreadTable, IndexOutsideTheTableChangesNothing)
{
    LockThreadTableC table;
    const uint32_t id = OnThread([&] {
        EXPECT_FALSE(table.Register(-1, true));
        EXPECT_FALSE(table.Register(4, true));
    });
    EXPECT_STREQ(table.ThreadName(id), "OTHER");
    EXPECT_STREQ(table.ThreadName(0), "OTHER") << "unregistered entries hold no thread";
}

TEST(LockThreadTable, TimeOutFollowsTheEntryOfTheCallingThread)
{
    LockThreadTableC table;
    struct Case {
        int index; // -1: not registered
        const char* name;
        uint32_t timeoutMs;
    };
    const Case cases[] = {{0, "GUI", 100}, {1, "FADE", 100}, {2, "DISC", 10}, {3, "DMP", 10}, {-1, "OTHER", 10}};
    for (const Case& c : cases) {
        uint32_t timeout = 0;
        uint32_t reported = 0;
        const uint32_t id = OnThread([&] {
            if (c.index >= 0)
                table.Register(c.index, true);
            table.GetWaitTimeout(timeout, reported);
        });
        EXPECT_EQ(reported, id) << c.name;
        EXPECT_EQ(timeout, c.timeoutMs) << c.name;
        EXPECT_STREQ(table.ThreadName(id), c.name);
    }
}

TEST(LockThreadTable, ProgramTableServesTheFreeFunctions)
{
    uint32_t timeout = 0;
    uint32_t reported = 0;
    const uint32_t id = OnThread([&] {
        RegisterLockThread(3, true);
        GetLockWaitTimeout(timeout, reported);
    });
    EXPECT_EQ(reported, id);
    EXPECT_EQ(timeout, 10u);
    EXPECT_STREQ(LockThreadTableC::Global().ThreadName(id), "DMP");
}
