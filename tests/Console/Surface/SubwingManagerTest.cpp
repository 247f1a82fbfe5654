// The fader wings: layout over the submasters and pages, moving wings down
// on unplug, bump and move commands, pick-up, page mode, the GO LEDs and
// the one-write-in-flight bitmap with its lost echo.

#include "Console/Surface/SubwingManagerC.h"

#include "Console/Surface/LedValue.h"
#include "Hask/HaskFakes.h"
#include "Platform/FakeClockC.h"
#include "SurfaceFakes.h"

#include <gtest/gtest.h>

namespace {

using LedValue::S;
using LedValue::X;

constexpr int GROUP_A = 0;
constexpr int GROUP_C = 3;
constexpr int KEY_SUB_MOVE = 780;
constexpr int KEY_SUB_BUMP_DOWN = 781;
constexpr int KEY_SUB_BUMP_UP = 782;
constexpr int KEY_ENTER = 38;
constexpr int FIRST_GO = 740;

class SubwingManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureGuiApplication(); }

    void SetUp() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
            GTEST_SKIP() << "needs a QGuiApplication (run this suite on its own)";
        link.modules[SubwingDeviceC::LOCATION] = 1;
        manager =
            std::make_unique<SubwingManagerC>(SubwingManagerC::ServicesC{&link, &console, &cache, nullptr, &clock});
    }

    // (upper first, lower first) of the wing with the handle, as 1-based
    // submaster numbers.
    std::pair<int, int> Rows(std::int32_t handle) const
    {
        const SubwingDeviceC* wing = manager->WingWithHandle(handle);
        return {wing->LeftFirst() + 1, wing->RightFirst() + 1};
    }

    std::size_t Writes() const { return link.Of(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP).size(); }

    FakeSurfaceLinkC link;
    FakeSurfaceConsoleC console;
    SubmasterCacheC cache;
    Platform::FakeClockC clock;
    std::unique_ptr<SubwingManagerC> manager;
};

TEST_F(SubwingManagerTest, LayoutOverGroupsAndPages)
{
    manager->WingConnected(GROUP_A, 11);
    EXPECT_EQ(Rows(11), std::pair(1, 11));
    manager->WingConnected(GROUP_A, 12);
    EXPECT_EQ(Rows(12), std::pair(1, 21)); // the last connected first
    EXPECT_EQ(Rows(11), std::pair(11, 31));
    EXPECT_EQ(manager->Active(0)->Handle(), 12);

    // Page 9: the lower rows wrap past 200.
    manager->SetPageMode(true);
    manager->OnKey(12, FIRST_GO + 9, HardwareEvent::EDGE_DOWN);
    EXPECT_EQ(manager->SelectedPage(), 9);
    EXPECT_FALSE(manager->IsPageMode());
    EXPECT_EQ(Rows(12), std::pair(181, 1));
    EXPECT_EQ(Rows(11), std::pair(191, 11));

    // A group C wing follows the others.
    manager->OnKey(12, FIRST_GO, HardwareEvent::EDGE_DOWN); // not page mode: a bump
    manager->SetPageMode(true);
    manager->OnKey(12, FIRST_GO, HardwareEvent::EDGE_DOWN);
    manager->WingConnected(GROUP_C, 30);
    EXPECT_EQ(Rows(30), std::pair(41, 51));
}

TEST_F(SubwingManagerTest, UnpluggingTheFirstMovesTheOthersDown)
{
    for (const std::int32_t handle : {21, 22, 23})
        manager->WingConnected(GROUP_A, handle);
    EXPECT_EQ(Rows(23), std::pair(1, 31));
    manager->WingDisconnected(21);
    EXPECT_EQ(manager->WingWithHandle(21), nullptr);
    // 22 and 23 now fill the group's first two places: laid out as a pair.
    EXPECT_EQ(Rows(23), std::pair(1, 21));
    EXPECT_EQ(Rows(22), std::pair(11, 31));
    EXPECT_EQ(manager->Active(2), nullptr);
}

TEST_F(SubwingManagerTest, GoKeysQueueBumpCommands)
{
    manager->WingConnected(GROUP_A, 11);
    manager->WingConnected(GROUP_A, 12);
    const int left = manager->WingWithHandle(11)->LeftFirst();
    manager->OnKey(11, 745, HardwareEvent::EDGE_DOWN);
    manager->OnKey(11, 745, HardwareEvent::EDGE_UP);
    manager->OnKey(11, 752, HardwareEvent::EDGE_DOWN);
    manager->OnKey(11, 765, HardwareEvent::EDGE_DOWN);
    manager->OnKey(99, 745, HardwareEvent::EDGE_DOWN); // no such wing
    const int right = manager->WingWithHandle(11)->RightFirst();
    EXPECT_EQ(console.queued, (std::vector<std::vector<int>>{{KEY_SUB_BUMP_DOWN, left + 6, KEY_ENTER},
                                                             {KEY_SUB_BUMP_UP, left + 6, KEY_ENTER},
                                                             {KEY_SUB_BUMP_DOWN, right + 3, KEY_ENTER},
                                                             {KEY_SUB_BUMP_DOWN, KEY_ENTER}}));
}

TEST_F(SubwingManagerTest, FaderPicksUpWhenItCrossesTheLevel)
{
    // The submaster stands at 50; the cache's level percent is the progress
    // of its (missing) fade, 0.
    SurfaceSubmasterC sub;
    sub.exists = true;
    sub.level = 50;
    console.submasters[1] = sub;
    manager->WingConnected(GROUP_A, 11);
    manager->FaderMoved(11, 1, 51);  // 20 %: first value only seen
    manager->FaderMoved(11, 1, 102); // 40 %: still below
    EXPECT_TRUE(console.queued.empty());
    manager->FaderMoved(11, 1, 153); // 60 %: crossed 50
    manager->FaderMoved(11, 1, 140); // 54 %: caught stays
    EXPECT_EQ(console.queued, (std::vector<std::vector<int>>{{KEY_SUB_MOVE, 1, 60}, {KEY_SUB_MOVE, 1, 54}}));
    manager->FaderMoved(11, 21, 10); // out of range
    EXPECT_EQ(console.queued.size(), 2u);
}

TEST_F(SubwingManagerTest, OneWriteInFlightAndALostEchoGivenUp)
{
    manager->WingConnected(GROUP_A, 11);
    SubwingDeviceC* wing = manager->WingWithHandle(11);
    ASSERT_TRUE(wing->IsWriteInFlight());
    const std::size_t first = Writes();
    ASSERT_GE(first, 1u);
    // The block the write names holds the packed image.
    const auto block = link.blocks.Find(link.Of(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP).back().value);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->bytes.size(), 3000u);
    EXPECT_EQ(block->fields[3], 400);
    EXPECT_EQ(block->fields[4], 60);
    EXPECT_EQ(block->bytes[30 * 50], 0xFF); // the white line at y 30

    // Two label changes during the write: one more write after the echo.
    for (int level : {10, 20}) {
        SubmasterCacheC::RecordC record;
        record.m_levelPercent = level;
        record.m_noLevels = false;
        cache.Update(0, record);
        manager->DoRefresh();
    }
    EXPECT_EQ(Writes(), first);
    EXPECT_TRUE(wing->IsWritePending());
    manager->OnBitmapEcho(11);
    EXPECT_EQ(Writes(), first + 1);
    EXPECT_FALSE(wing->IsWritePending());
    EXPECT_EQ(link.released.size(), 1u); // the first write's block, at its echo

    // No echo for the second write: after a second, a pending write goes out.
    SubmasterCacheC::RecordC record;
    record.m_levelPercent = 30;
    record.m_noLevels = false;
    cache.Update(0, record);
    manager->DoRefresh();
    EXPECT_EQ(Writes(), first + 1);
    clock.Advance(SubwingDeviceC::WRITE_TIMEOUT_MS + 1);
    wing->DoRefresh();
    EXPECT_EQ(Writes(), first + 2);
}

TEST_F(SubwingManagerTest, AWingShowsItsSplashUntilLaidOut)
{
    SubwingDeviceC wing(SubwingDeviceC::ServicesC{&link, &console, &cache, &clock});
    const auto white = [&wing](int x, int y) { return wing.Image().pixel(x, y) == qRgb(255, 255, 255); };
    const QImage& splash = wing.Image();
    ASSERT_EQ(splash.size(), QSize(SubwingDeviceC::WIDTH, SubwingDeviceC::HEIGHT));
    EXPECT_EQ(splash.format(), QImage::Format_RGB32);
    // The frame round the edge, black inside.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {SubwingDeviceC::WIDTH - 1, 0}, {0, SubwingDeviceC::HEIGHT - 1}, {200, 0}, {0, 30}})
        EXPECT_TRUE(white(x, y)) << x << "," << y;
    EXPECT_EQ(splash.pixel(200, 30), qRgb(0, 0, 0));
    EXPECT_EQ(splash.pixel(1, 1), qRgb(0, 0, 0));

    // Laid out: the frame gives way to the cells and the line between the rows.
    wing.Place(0, 10, 11);
    EXPECT_TRUE(white(200, 30));
    EXPECT_FALSE(white(200, 0));
}

TEST_F(SubwingManagerTest, GoLedsFollowTheSubmasterAndPageMode)
{
    console.submasters[1] = {true, false, 0, false, false, true, false};
    console.submasters[2] = {true, false, 100, true, false, false, false};
    manager->WingConnected(GROUP_A, 11);
    // Not caught yet (no fader value): flashing, with an arrow.
    EXPECT_EQ(link.Led(FIRST_GO, SubwingDeviceC::LOCATION).back(), S(9));
    manager->FaderMoved(11, 1, 0);
    manager->FaderMoved(11, 1, 0);
    manager->WingWithHandle(11)->DoLEDRefresh();
    EXPECT_EQ(link.Led(FIRST_GO, SubwingDeviceC::LOCATION).back(), S(8));
    EXPECT_EQ(link.Led(FIRST_GO + 1, SubwingDeviceC::LOCATION).back(), X(9));

    manager->SetPageMode(true);
    EXPECT_EQ(link.Led(FIRST_GO, SubwingDeviceC::LOCATION).back(), S(12)); // page 0
    EXPECT_EQ(link.Led(FIRST_GO + 3, SubwingDeviceC::LOCATION).back(), S(8));
    EXPECT_EQ(link.Led(FIRST_GO + 12, SubwingDeviceC::LOCATION).back(), S(0));
    // Leaving an X value sends X0 first.
    const auto second = link.Led(FIRST_GO + 1, SubwingDeviceC::LOCATION);
    EXPECT_EQ(std::vector<std::int32_t>(second.end() - 2, second.end()), (std::vector<std::int32_t>{X(0), S(8)}));
}

TEST_F(SubwingManagerTest, DestroyingReleasesTheBlockWithoutWaiting)
{
    manager->WingConnected(GROUP_A, 11);
    const std::int32_t block = link.Of(HardwareEvent::EV_LCDGRAPHICSWRITEBITMAP).back().value;
    manager.reset();
    EXPECT_FALSE(link.blocks.Find(block).has_value());
    EXPECT_EQ(link.Of(HardwareEvent::EV_LCDGRAPHICSFILL).size(), 1u);
    EXPECT_EQ(link.Led(FIRST_GO, SubwingDeviceC::LOCATION).back(), S(0));
}

} // namespace
