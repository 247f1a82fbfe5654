/*
 * Checks the table that ties four fixed entries to threads and derives a thread's name and lock
 * wait time from them. Registration and the wait-time question both act on the calling thread, so
 * the tests make these calls on threads of their own and then look up the ids those threads
 * reported. One test goes through the free functions, which share a single program-wide table; the
 * others use local tables.
 */
#include "Common/LockThreadTableC.h"
#include "Platform/ThreadId.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Runs f on a new thread and returns that thread's id.
template <typename F>
uint32_t OnThread(F f)
{
    // The new thread writes this and the caller reads it only after join, so no lock is needed.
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
    // Starts as the opposite of the expected answer, so a result that was never stored fails the
    // test.
    bool secondResult = true;
    const uint32_t first = OnThread([&] { firstResult = table.Register(1, false); });
    const uint32_t second = OnThread([&] { secondResult = table.Register(1, false); });
    EXPECT_TRUE(firstResult);
    EXPECT_FALSE(secondResult);
    EXPECT_STREQ(table.ThreadName(first), "FADE");
    EXPECT_STREQ(table.ThreadName(second), "OTHER");

    // Force moves entry 1 to the new thread; the earlier owner then has no entry and reads as
    // OTHER.
    const uint32_t forced = OnThread([&] { EXPECT_TRUE(table.Register(1, true)); });
    EXPECT_STREQ(table.ThreadName(forced), "FADE");
    EXPECT_STREQ(table.ThreadName(first), "OTHER");
}

TEST(LockThreadTable, IndexOutsideTheTableChangesNothing)
{
    LockThreadTableC table;
    const uint32_t id = OnThread([&] {
        // Valid indexes are 0 to 3, and force does not widen that range.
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
    // Entries 2 and 3 get the same 10 ms as an unregistered thread; only GUI and FADE wait 100 ms.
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
        // Forced, so the result does not depend on a thread that took entry 3 of the shared table
        // earlier.
        RegisterLockThread(3, true);
        GetLockWaitTimeout(timeout, reported);
    });
    EXPECT_EQ(reported, id);
    EXPECT_EQ(timeout, 10u);
    EXPECT_STREQ(LockThreadTableC::Global().ThreadName(id), "DMP");
}

TEST(LockThreadTable, AnswerFollowsRegistrationsMadeAfterTheFirstQuestion)
{
    // A thread asks before and after it is registered, and again after its
    // entry went to another thread: every answer follows the table as it is.
    LockThreadTableC table;
    uint32_t before = 0;
    uint32_t registered = 0;
    uint32_t afterTakeOver = 0;
    uint32_t id = 0;
    std::mutex step;
    std::condition_variable turn;
    int stage = 0;
    std::thread asker([&] {
        table.GetWaitTimeout(before, id);
        table.GetWaitTimeout(before, id);
        table.Register(0, true);
        table.GetWaitTimeout(registered, id);
        // The same thread must ask again later, so it waits here while another one takes entry 0.
        std::unique_lock<std::mutex> hold(step);
        stage = 1;
        turn.notify_all();
        turn.wait(hold, [&] { return stage == 2; });
        table.GetWaitTimeout(afterTakeOver, id);
    });
    {
        std::unique_lock<std::mutex> hold(step);
        turn.wait(hold, [&] { return stage == 1; });
    }
    OnThread([&] { table.Register(0, true); });
    {
        std::lock_guard<std::mutex> hold(step);
        stage = 2;
    }
    turn.notify_all();
    asker.join();
    EXPECT_EQ(before, LockThreadTableC::DEFAULT_TIMEOUT_MS);
    EXPECT_EQ(registered, 100u) << "registered as GUI after its first question";
    EXPECT_EQ(afterTakeOver, LockThreadTableC::DEFAULT_TIMEOUT_MS) << "its entry belongs to another thread now";

    // Another table is asked anew, not answered from this one's kept value.
    LockThreadTableC other;
    uint32_t fromOther = 0;
    OnThread([&] {
        uint32_t fromFirst = 0;
        uint32_t self = 0;
        table.Register(1, true);
        table.GetWaitTimeout(fromFirst, self);
        other.GetWaitTimeout(fromOther, self);
        EXPECT_EQ(fromFirst, 100u);
    });
    EXPECT_EQ(fromOther, LockThreadTableC::DEFAULT_TIMEOUT_MS);
}
