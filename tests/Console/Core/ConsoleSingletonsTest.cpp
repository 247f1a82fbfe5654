/*
 * Checks the blink phase, the clock text, the pass timing and the GUI thread test, each apart from
 * the full console. The clock and timing tests attach a counting observer and compare how often it
 * was told with what the object then shows. Time values are passed in for the clock, so those
 * results do not hang on the real time of day.
 */
#include "Console/Core/BlinkPhaseC.h"
#include "Console/Core/GuiThread.h"
#include "Console/Core/SystemTime.h"
#include "Console/Core/TimeInformation.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Counts reports and ignores the range they carry, since the tests only ask whether a change was
// announced.
class CountingObserverC : public ChangeSetC::ChangeObserverC {
public:
    void OnDataChanged(double, double, int) override { ++changes; }
    int changes = 0;
};

TEST(BlinkPhase, DestructionLeavesEveryClientOff)
{
    struct Client : BlinkPhaseC::ClientC {
        explicit Client(BlinkPhaseC& blink) : blink(blink) {}
        // Reads the phase from the blink object during the call, so that object must still be
        // usable when its destruction makes the final call.
        void OnBlink() override { phases.push_back(blink.m_Phase); }
        BlinkPhaseC& blink;
        std::vector<bool> phases;
    };
    // Held by pointer so that it can be destroyed while both clients are still alive to record it.
    auto blink = std::make_unique<BlinkPhaseC>();
    Client a(*blink);
    Client b(*blink);
    blink->AddClient(&a);
    blink->AddClient(&b);
    blink->AddClient(&b);
    blink->RemoveClient(&b); // every entry of b goes
    blink->Tick();
    EXPECT_EQ(a.phases, std::vector<bool>{true});
    EXPECT_TRUE(b.phases.empty());
    blink.reset();
    // The phase was on after the single tick, so destruction adds one last call with false.
    EXPECT_EQ(a.phases, (std::vector<bool>{true, false}));
}

TEST(SystemTime, ClockTextAndChangeOnlyWhenTheTextChanges)
{
    EXPECT_EQ(SystemTime::FormatClock(QTime(0, 0, 0)).toStdString(), "12:00:00 AM");
    EXPECT_EQ(SystemTime::FormatClock(QTime(13, 5, 9)).toStdString(), "1:05:09 PM");
    EXPECT_EQ(SystemTime::FormatClock(QTime(12, 0, 0)).toStdString(), "12:00:00 PM");
    // Milliseconds are dropped, not rounded up into midnight.
    EXPECT_EQ(SystemTime::FormatClock(QTime(23, 59, 59, 999)).toStdString(), "11:59:59 PM");
    EXPECT_EQ(SystemTime::FormatClock(QTime(11, 0, 7)).toStdString(), "11:00:07 AM");
    EXPECT_TRUE(SystemTime::FormatClock(QTime()).isEmpty()) << "an invalid time has no text";

    SystemTime clock;
    CountingObserverC observer;
    clock.AddObserver(&observer);
    EXPECT_TRUE(clock.GetClockText().isEmpty());
    clock.Refresh(QTime(9, 30, 0, 10));
    clock.Refresh(QTime(9, 30, 0, 900));
    // Both times read 9:30:00, so the second Refresh must not report anything.
    EXPECT_EQ(observer.changes, 1);
    clock.Refresh(QTime(9, 30, 1));
    EXPECT_EQ(observer.changes, 2);
    EXPECT_EQ(clock.GetClockText().toStdString(), "9:30:01 AM");
    // The observer is declared after the clock and so is destroyed first; removing it keeps the
    // clock from holding a dead pointer.
    clock.RemoveObserver(&observer);
}

TEST(SystemTime, PassesWithinASecondKeepTheTextAndTheNextSecondReportsIt)
{
    SystemTime clock;
    CountingObserverC observer;
    clock.AddObserver(&observer);
    const QDateTime start(QDate(2026, 3, 4), QTime(9, 30, 0, 0));
    const qint64 t0 = start.toMSecsSinceEpoch();
    // Converts through local time just as start was built, so the expected text follows the
    // machine's time zone.
    const auto textAt = [](qint64 ms) { return SystemTime::FormatClock(QDateTime::fromMSecsSinceEpoch(ms).time()); };

    clock.RefreshAt(t0 + 5);
    EXPECT_EQ(observer.changes, 1);
    EXPECT_EQ(clock.GetClockText(), textAt(t0));
    // Nineteen passes, from 50 to 950 ms, all inside the second already shown.
    for (qint64 ms = 50; ms < 1000; ms += 50) // passes at rest within the second
        clock.RefreshAt(t0 + ms);
    EXPECT_EQ(observer.changes, 1);

    clock.RefreshAt(t0 + 1000); // the next second reaches the observer
    EXPECT_EQ(observer.changes, 2);
    EXPECT_EQ(clock.GetClockText(), textAt(t0 + 1000));

    // Three seconds back is 9:29:57; a smaller time must count as a change as well.
    clock.RefreshAt(t0 - 3000); // the clock set back: shown at once
    EXPECT_EQ(observer.changes, 3);
    EXPECT_EQ(clock.GetClockText(), textAt(t0 - 3000));
    clock.RemoveObserver(&observer);
}

TEST(TimeInformation, PassReportsOnlyWithEvents)
{
    TimeInformation timing;
    CountingObserverC observer;
    timing.AddObserver(&observer);
    timing.BeginPass();
    timing.EndPass();
    EXPECT_EQ(observer.changes, 0);

    timing.BeginPass();
    timing.AddEvent(QStringLiteral("Blink Manager"));
    timing.AddEvent(QStringLiteral("System Info"));
    // Events have to be read before EndPass, which empties the list.
    ASSERT_EQ(timing.Events().size(), 2u);
    EXPECT_LE(timing.PassStart(), timing.Events()[0].counter);
    EXPECT_LE(timing.Events()[0].counter, timing.Events()[1].counter);
    EXPECT_GT(timing.Frequency(), 0);
    timing.EndPass();
    EXPECT_EQ(observer.changes, 1);
    EXPECT_TRUE(timing.Events().empty());
    timing.RemoveObserver(&observer);
}

TEST(GuiThread, FalseBeforeCaptureThenOnlyOnTheCapturedThread)
{
    // Needs a process in which CaptureGuiThread has not run yet, so no earlier test in it may call
    // that function.
    EXPECT_FALSE(ThreadDebug::AmITheGuiThread());
    CaptureGuiThread();
    EXPECT_TRUE(ThreadDebug::AmITheGuiThread());
    // Starts as true so that the final check passes only if the thread really wrote false; join
    // makes that write visible here.
    bool onOther = true;
    std::thread other([&] { onOther = ThreadDebug::AmITheGuiThread(); });
    other.join();
    EXPECT_FALSE(onOther);
}

} // namespace
