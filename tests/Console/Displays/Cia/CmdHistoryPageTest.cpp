// The CIA's command history page: which records it lists and how, picking
// and what a pick queues, the Redo button and the control side.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "Console/Displays/Cia/DisplayCIACmdHistory.h"
#include "Controls/QGridControl.h"
#include "Controls/SoftSelectButtonC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/CommandRecordC.h"

namespace {

constexpr int OWN_USER = 1;
constexpr int OTHER_USER = 2;

class FakeMultiConsoleC : public IMultiConsoleC {
public:
    bool isMaster() const override { return false; }
    bool isOffline() const override { return offline; }
    bool isInControl() const override { return inControl; }
    bool sendCommand(bool, int, const unsigned char*) override { return true; }
    bool offline = false;
    bool inControl = true;
};

// The page with the notifier's delivery of changed kinds.
class TestPageC : public DisplayCIACmdHistory {
public:
    using DisplayCIACmdHistory::DisplayCIACmdHistory;
    void Changed(int kind)
    {
        m_changedKinds = {kind};
        DoRefresh();
    }
};

class CmdHistoryPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
    }

    // A record with an undo step on the in-control side (step) and on the
    // other side (second).
    CommandRecordC* Add(const char* command, int user, int step, int second = 0, int kind = 0)
    {
        auto* record = new CommandRecordC("Live", command, user, kind);
        record->SetStep(CommandRecordC::UNDO_STEP, step);
        record->SetStep(CommandRecordC::SECOND_STEP, second);
        history.AddRecord(record, true);
        return record;
    }

    void MakePage(int selectMode)
    {
        DisplayCIACmdHistory::SourcesC sources;
        sources.history = [this] { return &history; };
        sources.multiConsole = [this]() -> const IMultiConsoleC* { return withMulti ? &multi : nullptr; };
        sources.userNumber = [] { return OWN_USER; };
        page = std::make_unique<TestPageC>(nullptr, std::move(sources), &queue);
        page->SetSelectMode(selectMode);
        page->resize(700, 289);
        page->show();
        QCoreApplication::processEvents();
    }

    QGridControl& Grid() { return *page->Grid(); }

    CommandHistory history;
    FakeMultiConsoleC multi;
    bool withMulti = false;
    ChooserTestQueueC queue;
    std::unique_ptr<TestPageC> page;
};

TEST_F(CmdHistoryPageTest, SelectModePicksRowsAndQueuesUndoToThem)
{
    ASSERT_TRUE(DisplayCIACmdHistory(nullptr, {}, nullptr).SkinsLoaded());
    Add("Chan 1 At Full", OWN_USER, 11);
    Add("Cue 1 Record", OTHER_USER, 12);
    Add("Chan 2 At 50", -1, 13);
    MakePage(1);
    ASSERT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Grid().GetRowData(0), 0);
    EXPECT_EQ(Grid().GetRowData(2), 2);
    EXPECT_EQ(page->CurrentRow(), 3);

    Grid().notify(QGridControl::kNotifyPress, 0, 2, 1, nullptr);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k12 #2"}));
    EXPECT_EQ(page->CurrentRow(), 2);
    queue.queued.clear();
    Grid().notify(QGridControl::kNotifyDoubleClick, 0, 1, 1, nullptr);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k12 #1 k38"}));
    // Up stops at row 1: the caption row is never picked.
    queue.queued.clear();
    page->HandleKey(Qt::Key_Up);
    EXPECT_EQ(page->CurrentRow(), 1);
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k12 #1"}));
    page->HandleKey(Qt::Key_Down);
    EXPECT_EQ(page->CurrentRow(), 2);
    EXPECT_FALSE(page->RedoButton()->isVisible());
    SaveGalleryShot(*page, "cia_history_select.png");
}

TEST_F(CmdHistoryPageTest, ViewModeListsOnlyOwnCommandsAndIgnoresInput)
{
    Add("Chan 1 At Full", OWN_USER, 11);
    Add("Cue 1 Record", OTHER_USER, 12);
    Add("Undo", OWN_USER, 13, 0, DisplayCIACmdHistory::KIND_UNDO);
    MakePage(0);
    // The undo record ends the listing, the other user's command is absent.
    EXPECT_EQ(Grid().GetRowCount(), 2);
    Grid().notify(QGridControl::kNotifyPress, 0, 1, 1, nullptr);
    page->HandleKey(Qt::Key_Up);
    EXPECT_TRUE(queue.queued.empty());
    EXPECT_FALSE(page->RedoButton()->isVisible());
    SaveGalleryShot(*page, "cia_history_view.png");
}

TEST_F(CmdHistoryPageTest, AfterAnUndoRedoSitsBelowAShorterGrid)
{
    Add("Chan 1 At Full", OWN_USER, 11);
    MakePage(1);
    const int fullHeight = Grid().height();
    Add("Undo", OWN_USER, 12, 0, DisplayCIACmdHistory::KIND_UNDO);
    page->Changed(DisplayCIACmdHistory::KIND_HISTORY);
    ASSERT_TRUE(page->RedoButton()->isVisible());
    EXPECT_EQ(Grid().height(), fullHeight - 32);
    const QRect redo = page->RedoButton()->geometry();
    EXPECT_EQ(redo.size(), QSize(100, 24));
    EXPECT_EQ(redo.top(), Grid().geometry().bottom() + 1 + 4);
    EXPECT_LE(std::abs(redo.center().x() - Grid().geometry().center().x()), 1);
    SendMouse(*page->RedoButton(), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(queue.queued, (std::vector<std::string>{"k552", "k12 k789v1"}));
    SaveGalleryShot(*page, "cia_history_redo.png");
}

// The top bar names the page from the text catalogue: the workspace gives
// CIA pages no window title, and the bar must not go blank with it.
TEST_F(CmdHistoryPageTest, TopBarShowsItsTitleCentredInWhite)
{
    Add("Chan 1 At Full", OWN_USER, 11);
    MakePage(0);
    page->setWindowTitle(QString());
    const QImage shot = page->grab().toImage();
    // The bar is all above the grid.
    const int bar = Grid().geometry().top();
    ASSERT_GT(bar, 0);
    QRect white;
    for (int y = 0; y < bar; ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == QColor(Qt::white))
                white |= QRect(x, y, 1, 1);
    ASSERT_FALSE(white.isEmpty()) << "no title in the top bar";
    const QFontMetrics metrics(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
    const QString title = QStringLiteral("Command History");
    EXPECT_NEAR(white.width(), metrics.boundingRect(title).width(), 4);
    EXPECT_LE(std::abs(white.center().x() - shot.width() / 2), 3);
    SaveGalleryShot(*page, "cia_history_title.png");
}

TEST_F(CmdHistoryPageTest, ControlSideChoosesStepsAndALostStepTurnsGrey)
{
    // In control only the first record can be undone; on the other side the
    // second only.
    CommandRecordC* first = Add("Chan 1 At Full", OWN_USER, 11, 0);
    Add("Chan 2 At Full", OWN_USER, 12, 22);
    withMulti = true;
    multi.inControl = false;
    MakePage(1);
    EXPECT_FALSE(page->InControl());
    EXPECT_EQ(Grid().GetRowCount(), 2);
    // Offline, the in-control side counts.
    multi.offline = true;
    page->Changed(DisplayCIACmdHistory::KIND_MULTI_CONSOLE);
    EXPECT_TRUE(page->InControl());
    EXPECT_EQ(Grid().GetRowCount(), 3);

    // A lost undo step: grey (dark red with its mark) and no longer picked.
    first->SetStep(CommandRecordC::UNDO_STEP, 0);
    page->Changed(DisplayCIACmdHistory::KIND_HISTORY);
    ASSERT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(Grid().GetRowData(1), 0);
    queue.queued.clear();
    Grid().notify(QGridControl::kNotifyPress, 0, 1, 1, nullptr);
    EXPECT_TRUE(queue.queued.empty());
    first->SetFlag(CommandRecordC::UNDO_STEP);
    page->Changed(DisplayCIACmdHistory::KIND_HISTORY);
    EXPECT_EQ(Grid().GetRowData(1), 0);
    // A hidden page ignores changes and rebuilds when shown again: the
    // record without a step is then no longer listed.
    page->hide();
    Add("Chan 3 At Full", OWN_USER, 13);
    page->Changed(DisplayCIACmdHistory::KIND_HISTORY);
    EXPECT_EQ(Grid().GetRowCount(), 3);
    page->show();
    EXPECT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(Grid().GetRowData(2), 3);
}

} // namespace
