/*
 * Checks the results of a mutex wrapper before Create, while held, after release and after Close,
 * and that a mutex whose holder thread ended goes to the next waiter.
 */
#include "Common/SimpleMutexC.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SimpleMutex, ResultsWithAndWithoutHandle)
{
    SimpleMutexC mutex;
    EXPECT_EQ(mutex.Wait(0), SimpleMutexC::WAIT_ERROR) << "no handle yet";
    EXPECT_FALSE(mutex.WaitForever());
    EXPECT_FALSE(mutex.Release());
    EXPECT_FALSE(mutex.Close());

    ASSERT_TRUE(mutex.Create());
    ASSERT_TRUE(mutex.WaitForever());
    int other = -1;
    // Tried from a second thread because ownership belongs to a thread; a wait of 0 returns at
    // once.
    std::thread([&] { other = mutex.Wait(0); }).join();
    EXPECT_EQ(other, SimpleMutexC::WAIT_TIMEOUT);
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release()) << "not held any more";

    EXPECT_TRUE(mutex.Close());
    EXPECT_EQ(mutex.Wait(0), SimpleMutexC::WAIT_ERROR);
}

TEST(SimpleMutex, HolderThatEndedHandsTheMutexOn)
{
    SimpleMutexC mutex;
    ASSERT_TRUE(mutex.Create());
    std::thread([&] { ASSERT_TRUE(mutex.WaitForever()); }).join(); // ends holding it
    EXPECT_EQ(mutex.Wait(0), SimpleMutexC::WAIT_OK);
    EXPECT_TRUE(mutex.Release());
}
