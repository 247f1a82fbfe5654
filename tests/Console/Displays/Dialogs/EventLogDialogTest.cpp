// The event log panel: reports that overlap, the close timer after the last
// step (longer after a failure), the Abort button's nesting, items added
// from a worker thread, the clamped progress labels, the newest item on top
// and the message log's copy of every text.

#include "Common/LogDirectory.h"
#include "Console/Displays/Dialogs/DialogEventLog.h"
#include "Console/Displays/Dialogs/EventLogItem.h"
#include "Support/TempVekRoot.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace {

// The close timer, run out by hand.
class FakeTimerC : public IEventLogTimerC {
public:
    // The callback is only stored here. It runs when a test calls Fire, so no test waits for real
    // time.
    void SetTimeout(std::function<void()> callback) override { timeout = std::move(callback); }
    void Start(int milliseconds) override
    {
        active = true;
        interval = milliseconds;
    }
    // Stopping clears only the active flag. The callback and the last interval stay, so Interval
    // still answers after a stop.
    void Stop() override { active = false; }
    bool IsActive() const override { return active; }
    int Interval() const override { return interval; }
    // Runs the stored callback as a timeout would, but only while the timer is started and a
    // callback is set. It leaves active as it is, so a stop has to come from the code under test.
    void Fire()
    {
        if (active && timeout)
            timeout();
    }

    std::function<void()> timeout;
    bool active = false;
    int interval = 0;
};

class CancelC : public IEventLogDialogC::ClosingCallbackC {
public:
    void OnEventLogClosing() override { ++calls; }
    int calls = 0;
};

// Each test gets a fresh dialog whose services lead back into the fixture: log texts land in
// logged, and timer points at the fake the dialog owns.
class EventLogDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "another suite made a plain core application";
        std::filesystem::create_directories(root.Path() + "/d");
        ReadLogDirectory();
        window = std::make_unique<QWidget>();
        window->resize(1024, 768);
        window->show();
        MakeDialog(window.get());
    }

    // Builds the dialog around the given main window, which may be null. A second call replaces
    // the first dialog, and timer then points at the new dialog's fake.
    void MakeDialog(QWidget* main)
    {
        EventLogServicesC services;
        services.mainWindow = [main] { return main; };
        services.log = [this](const QString& text) { logged.append(text); };
        auto fake = std::make_unique<FakeTimerC>();
        // The raw pointer is taken before the move, because fake is null afterwards. It is valid
        // only as long as the dialog keeps the timer it was handed.
        timer = fake.get();
        services.closeTimer = std::move(fake);
        dialog = std::make_unique<DialogEventLog>(std::move(services));
    }

    // Searches the whole assert file for the expression text, so it tells that an assertion was
    // recorded, not how often or by which call.
    bool Asserted(const std::string& text) const
    {
        return TempVekRoot::ReadFile(root.Path() + "/d/VekAsserts.txt").find("EXP(" + text + ")") != std::string::npos;
    }

    // Members are destroyed in reverse order: the dialog goes first, while logged, the window and
    // this directory still exist for its callbacks.
    TempVekRoot root;
    std::unique_ptr<QWidget> window;
    QStringList logged;
    FakeTimerC* timer = nullptr;
    std::unique_ptr<DialogEventLog> dialog;
};

TEST_F(EventLogDialog, OverlappingReportsCloseAfterTheLastStep)
{
    dialog->AddMessage(QStringLiteral("Loading"));
    dialog->AddMessage(QStringLiteral("Sync"));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->isVisible());
    // The first message of a report becomes the title. Later ones become bracketed items, so two
    // messages give one item and two pending steps.
    EXPECT_EQ(dialog->Title(), "Loading");
    EXPECT_EQ(dialog->ItemTexts(), QStringList{"[ Sync ]"});
    EXPECT_EQ(dialog->width(), window->width());
    EXPECT_EQ(dialog->height(), DialogEventLog::PANEL_HEIGHT);

    dialog->CountDown(false);
    EXPECT_FALSE(timer->IsActive());
    dialog->CountDown(false);
    ASSERT_TRUE(timer->IsActive());
    EXPECT_EQ(timer->Interval(), DialogEventLog::CLOSE_MS);
    timer->Fire();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->isVisible());

    // Counting down below zero does nothing.
    dialog->CountDown(true);
    // The surplus call leaves the count at 0 and does not record its failure either.
    EXPECT_EQ(dialog->PendingCount(), 0);
    EXPECT_FALSE(dialog->HasError());
}

TEST_F(EventLogDialog, AFailedStepKeepsThePanelThreeSeconds)
{
    dialog->AddMessage(QStringLiteral("Save"));
    dialog->AddMessage(QStringLiteral("Copy"));
    // The failure comes on the first of two steps and the last one succeeds. The longer interval
    // shows that the error is kept until the timer starts.
    dialog->CountDown(true);
    dialog->CountDown(false);
    EXPECT_EQ(timer->Interval(), DialogEventLog::CLOSE_AFTER_ERROR_MS);
    // A report reopened before the timer ran out stays up.
    dialog->AddMessage(QStringLiteral("Again"));
    EXPECT_FALSE(timer->IsActive());
    // onExit is called directly, since Fire does nothing while the timer is stopped. With the new
    // step pending, the panel must stay.
    dialog->onExit();
    EXPECT_TRUE(dialog->IsShown());
}

TEST_F(EventLogDialog, WithoutAMainWindowTheStepStillCounts)
{
    MakeDialog(nullptr);
    dialog->AddMessage(QStringLiteral("Loading"));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->PendingCount(), 1);
    EXPECT_TRUE(Asserted("w"));
}

TEST_F(EventLogDialog, ProgressIsClampedAndOtherTypesAreRefused)
{
    dialog->AddMessage(QStringLiteral("Loading"));
    const int high = dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("high"));
    const int low = dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("low"));
    const int half = dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("half"));
    dialog->UpdateProgress(high, 1.5F);
    dialog->UpdateProgress(low, -0.2F);
    // 1.5 is held to 100% and -0.2 to 0%. A value in range, 0.505, must read 50% and not 51%.
    dialog->UpdateProgress(half, 0.505F);
    EXPECT_EQ(dialog->PercentText(high), "100%");
    EXPECT_EQ(dialog->PercentText(low), "0%");
    EXPECT_EQ(dialog->PercentText(half), "50%");

    EXPECT_EQ(dialog->Add(2, QStringLiteral("odd")), -1);
    EXPECT_TRUE(Asserted("0 && \"Unhandled event item type\""));
    // The refused item adds nothing, and the message that became the title is not counted, so only
    // the three bars remain.
    EXPECT_EQ(dialog->ItemCount(), 3);
    SaveGalleryShot(*dialog, QStringLiteral("dialog-event-log.png"));
}

TEST_F(EventLogDialog, NumbersOfAClearedReportChangeNothing)
{
    dialog->AddMessage(QStringLiteral("First"));
    const int old = dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("old"));
    dialog->CountDown(false);
    // The only step is done, so running the timer out ends the first report. The next message then
    // starts a new one.
    timer->Fire();
    dialog->AddMessage(QStringLiteral("Second"));
    const int fresh = dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("fresh"));
    // Numbers are not reused across reports. Otherwise a late update for the old bar would move
    // the new one.
    EXPECT_NE(old, fresh);
    dialog->UpdateProgress(old, 1.0F);
    EXPECT_EQ(dialog->PercentText(fresh), "0%");
    EXPECT_TRUE(Asserted("index>=0 && index<static_cast<int>(m_Items.size()) && m_Items[index] && "
                         "m_Items[index]->GetType()==EventLogItem::ITEM_PROGRESS"));
}

TEST_F(EventLogDialog, AbortNestsAndNeedsACancelHandler)
{
    dialog->AddMessage(QStringLiteral("Sync"));
    dialog->SetBusy(true);
    // Without a handler the busy call does not count as a level. If it did, the two later pairs
    // would end at level 1 and Abort would still show.
    EXPECT_FALSE(dialog->IsAbortShown());
    CancelC cancel;
    dialog->SetCancelHandler(&cancel);
    dialog->SetBusy(true);
    dialog->SetBusy(true);
    // Two calls with true and one with false leave one level open, so Abort stays up until the
    // next false.
    dialog->SetBusy(false);
    EXPECT_TRUE(dialog->IsAbortShown());
    dialog->onCancel();
    EXPECT_EQ(cancel.calls, 1);
    dialog->SetBusy(false);
    EXPECT_FALSE(dialog->IsAbortShown());
    // One false too many must not take the level below zero. From -1 the next true would only
    // reach 0 and Abort would stay hidden.
    dialog->SetBusy(false);
    dialog->SetBusy(true);
    EXPECT_TRUE(dialog->IsAbortShown());
}

TEST_F(EventLogDialog, AWorkerOnlyMarksThePanelDirty)
{
    dialog->AddMessage(QStringLiteral("Sync"));
    // Delivers the paint events left from opening the panel, so that they do not blur the paint
    // count compared below.
    QCoreApplication::processEvents();
    const int bar = dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("bar"));
    EXPECT_FALSE(dialog->IsDirty());
    const int paints = dialog->PaintCount();
    std::thread worker([&] {
        dialog->Add(EventLogItem::ITEM_TEXT, QStringLiteral("from worker"));
        dialog->UpdateProgress(bar, 0.25F);
    });
    // Joining first makes the worker's changes visible to this thread and ends its access before
    // the checks read the dialog.
    worker.join();
    EXPECT_TRUE(dialog->IsDirty());
    // The worker's calls set the dirty flag but paint nothing. Painting waits for Update on this
    // thread.
    EXPECT_EQ(dialog->PaintCount(), paints);
    dialog->Update();
    EXPECT_FALSE(dialog->IsDirty());
    EXPECT_GT(dialog->PaintCount(), paints);
    EXPECT_EQ(dialog->PercentText(bar), "25%");
}

TEST_F(EventLogDialog, NewestStandsOnTopAndTextsReachTheLog)
{
    dialog->AddMessage(QStringLiteral("Loading"));
    for (int line = 0; line < 40; ++line)
        dialog->Add(EventLogItem::ITEM_TEXT, QStringLiteral("line %1").arg(line));
    dialog->Add(EventLogItem::ITEM_PROGRESS, QStringLiteral("bar"));
    dialog->grab(); // paints the panel once
    EXPECT_GT(dialog->LastPaintedItems(), 0) << dialog->height();
    // The panel holds fewer rows than the 41 items, so painting has to stop before the oldest
    // ones.
    EXPECT_LT(dialog->LastPaintedItems(), dialog->ItemCount());
    ASSERT_GE(logged.size(), 41);
    EXPECT_EQ(logged.front(), "Event Log: Loading");
    EXPECT_EQ(logged.back(), "Event Log: line 39");
    // The bar is not logged.
    EXPECT_FALSE(logged.contains("Event Log: bar"));
}

} // namespace
