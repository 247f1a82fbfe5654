// The displays of the primary monitor at the screen sizes an operator has:
// the console core with the demo show, a primary workspace area of the
// screen's size with the CIA's band left free as the workspace leaves it,
// and the real channel display and playback status display as its tabs.
// At each size the channel display shows at least three rows of channels,
// its cue strip and the playback status display's cue grid keep the Label
// column, and the playback status display keeps cue rows and all ten fader
// columns with the row's right end. The diagnostics display, whose layout
// is higher than the tab at every size, brings each of its parts into view
// by scrolling, and none of them overlaps another.

#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include "tests/Console/Displays/Base/DisplayFakes.h"

#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Console/App/DemoShowC.h"
#include "Console/Displays/Base/ContextDisplayShowC.h"
#include "Console/Core/ContextWrapperC.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Dialogs/DiagnosticsPageC.h"
#include "Console/Displays/Dialogs/DisplayDiagnosticsC.h"
#include "Console/Displays/Faders/ConsoleFaderSourceC.h"
#include "Console/Displays/Faders/DisplayPlaybackStatusC.h"
#include "Console/Displays/Faders/DisplaySliderSummaryC.h"
#include "Console/Displays/Faders/FaderSummaryLook.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/ConsoleDisplayContextC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Input/ConsoleCoreC.h"
#include "Console/Workspace/CIAManagerC.h"
#include "Console/Workspace/ProcessorControlCommandsC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QGridControl.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/QTabControl.h"
#include "Controls/SliderStatusControlC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "Platform/DrivePath.h"
#include "Platform/FakeClockC.h"
#include "Support/TempVekRoot.h"
#include "Text/CommandKeywords.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The screens: the smallest an operator has, the shell's usual one and a
// wide one.
struct ScreenC {
    int width;
    int height;
};
constexpr ScreenC kScreens[] = {{1024, 768}, {1280, 1024}, {1920, 1080}};
// The least width of a Label column that shows a short label whole.
constexpr int kLeastLabelWidth = 100;
// The least cue rows the playback status display keeps.
constexpr int kLeastCueRows = 3;

std::string Name(const ScreenC& screen) { return std::to_string(screen.width) + "x" + std::to_string(screen.height); }

class ScreenSizesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        FillCommandKeywords();
        std::filesystem::create_directories(
            std::filesystem::path(Platform::MapDrivePath("D:\\TambConsole.log")).parent_path());
        ConsoleCoreServicesC services;
        services.wrapper.clock = &clock;
        services.wrapper.startFadeThread = false;
        services.input.clock = &clock;
        core = std::make_unique<ConsoleCoreC>(std::move(services));
        wrapper = core->GetWrapper();
        ASSERT_NE(wrapper, nullptr);
        {
            ScopedTrackedLockC guard(wrapper->GetLock(), "test SetUp");
            std::string why;
            ASSERT_TRUE(DemoShowC::Fill(*wrapper->GetShowDocument(), why)) << why;
            wrapper->GetShowDocument()->DispatchAllChanges();
        }
        displayServices.notifier = &core->GetNotifier();
        displayContext = std::make_unique<ConsoleDisplayContextC>(wrapper);
        displayServices.context = displayContext.get();
        displayShow = std::make_unique<ContextDisplayShowC>(*wrapper);
        displayServices.show = displayShow.get();
        displayServices.workspace = &workspace;
        workspace.mode = GridCueListC::WORKSPACE_LIVE;
        scope = std::make_unique<ScopedDisplayServicesC>(&displayServices);
        source = std::make_shared<ConsoleFaderSourceC>(core->GetStages(), &commands);
    }

    void TearDown() override
    {
        scope.reset();
        displayShow.reset();
        displayContext.reset();
        core.reset();
    }

    // The primary area of the screen with the CIA's band free, as the
    // workspace lays it out at the start.
    std::unique_ptr<WorkspaceAreaC> MakePrimaryArea(const ScreenC& screen)
    {
        auto area = std::make_unique<WorkspaceAreaC>(1, true, WorkspaceAreaServicesC{});
        area->setGeometry(0, 0, screen.width, screen.height);
        area->ShowTabs(QRect(0, 0, screen.width, screen.height - CIAManagerC::HEIGHT_OPEN));
        return area;
    }

    // Adds the display as the area's next tab and shows it.
    static void ShowAsTab(WorkspaceAreaC& area, DisplayC& display, const QString& title)
    {
        area.AddDisplay(&display);
        QTabControl* tabs = area.GetTabControl();
        const int index = tabs->AddTab(tabs->TabCount(), title, &display);
        ASSERT_GE(index, 0);
        area.show();
        tabs->SelectTab(index, true);
        QCoreApplication::processEvents();
    }

    // The Label column of the grid's cue rows is on the grid and wide.
    static void ExpectLabelColumn(const GridCueListC& grid, const std::string& where)
    {
        const QRect label = grid.GetGrid().CellRect(1, GridCueListC::COL_LABEL);
        EXPECT_GE(label.width(), kLeastLabelWidth) << where;
        EXPECT_LE(label.right(), grid.width()) << where << ": the Label column lies beyond the grid's right edge";
    }

    TempVekRoot root;
    Platform::FakeClockC clock{1000};
    std::unique_ptr<ConsoleCoreC> core;
    ContextWrapperC* wrapper = nullptr;
    std::unique_ptr<ConsoleDisplayContextC> displayContext;
    std::unique_ptr<ContextDisplayShowC> displayShow;
    FakeDisplayWorkspaceC workspace;
    DisplayServicesC displayServices;
    std::unique_ptr<ScopedDisplayServicesC> scope;
    ProcessorControlCommandsC commands;
    std::shared_ptr<ConsoleFaderSourceC> source;
};

TEST_F(ScreenSizesEndToEnd, TheChannelDisplayShowsThreeRowsOfChannelsAndItsCueStripTheLabel)
{
    for (const ScreenC& screen : kScreens) {
        const std::string where = Name(screen);
        std::unique_ptr<WorkspaceAreaC> area = MakePrimaryArea(screen);
        auto* display = new DisplayChannelC(area->GetTabControl(), false);
        ShowAsTab(*area, *display, QStringLiteral("1. Live Channel"));
        ASSERT_TRUE(display->isVisible()) << where;
        ASSERT_GT(display->height(), 0) << where;

        const ChannelArrayC& grid = *display->GetChannelGrid();
        EXPECT_GE(grid.GetRows(), DisplayChannelC::LEAST_CHANNEL_ROWS) << where << ", display " << display->height() << " high";
        EXPECT_GE(grid.GetCellWidth(), ChannelArrayC::MIN_FIT_WIDTH) << where;
        // Every patched channel of the demo show is on the screen, inside the grid.
        EXPECT_EQ(grid.GetCells().count(DemoShowC::CHANNELS), 1U) << where << ": channel 48 is not shown";
        EXPECT_EQ(grid.GetCells().begin()->first, 1) << where;
        for (const auto& [channel, cell] : grid.GetCells())
            EXPECT_LE(cell.m_Y + grid.GetCellHeight(), grid.height()) << where << ", channel " << channel;
        // A screen with room keeps the chosen cells.
        if (screen.height >= 1024) {
            EXPECT_EQ(grid.GetCellWidth(), DisplayChannelC::GRID_CELL_WIDTH) << where;
        }
        ASSERT_TRUE(display->GetCueList()->isVisible()) << where;
        ExpectLabelColumn(*display->GetCueList(), where + " cue strip");
    }
}

TEST_F(ScreenSizesEndToEnd, ThePlaybackStatusDisplayKeepsCueRowsLabelsAndTenFaderColumns)
{
    for (const ScreenC& screen : kScreens) {
        const std::string where = Name(screen);
        std::unique_ptr<WorkspaceAreaC> area = MakePrimaryArea(screen);
        auto* status = new DisplayPlaybackStatusC(area->GetTabControl(), source);
        ShowAsTab(*area, *status, QStringLiteral("2. Playback Status Display"));
        ASSERT_TRUE(status->isVisible()) << where;
        status->RefreshElement();

        GridCueListC& grid = status->Grid();
        ASSERT_TRUE(grid.isVisible()) << where;
        EXPECT_GE(grid.GetVisibleVertCount(), kLeastCueRows) << where << ", display " << status->height() << " high";
        ExpectLabelColumn(grid, where);

        DisplaySliderSummaryC& summary = status->Summary();
        EXPECT_LE(summary.geometry().bottom(), status->height()) << where;
        const int current = 0;
        for (int fader = 0; fader < DisplaySliderSummaryC::FADERS; ++fader) {
            const QRect strip = summary.Strip(current, fader).geometry();
            EXPECT_TRUE(summary.Strip(current, fader).isVisibleTo(&summary)) << where << ", F" << fader + 1;
            EXPECT_GE(strip.width(), FaderSummaryLook::MIN_STRIP_PITCH) << where << ", F" << fader + 1;
            // The strip and the row's right end (the frame and its rounding).
            EXPECT_LE(strip.right() + FaderSummaryLook::STRIP_RIGHT_ROOM, summary.width()) << where << ", F" << fader + 1;
        }
        if (screen.width >= 1280) {
            EXPECT_EQ(summary.Strip(current, 0).width(), FaderSummaryLook::FULL_STRIP_PITCH) << where;
        }
    }
}

// Scrolls the area so that the page's rectangle comes into view; true when
// it then lies inside the area's viewport.
bool BringIntoView(QScrollArea& scroll, const QRect& onPage)
{
    scroll.ensureVisible(onPage.center().x(), onPage.center().y(), onPage.width() / 2 + 1, onPage.height() / 2 + 1);
    const QRect inView(scroll.widget()->mapTo(scroll.viewport(), onPage.topLeft()), onPage.size());
    return scroll.viewport()->rect().contains(inView);
}

// Presses the bar's track past the thumb until the bar stands at its end.
void PageToTheEnd(QScrollBarControl& bar)
{
    constexpr int kMostPages = 100;
    for (int page = 0; page < kMostPages; ++page) {
        const int before = bar.Value();
        const QPointF at = bar.PartRect(QScrollBarControl::TrackAfter).center();
        if (!bar.PartRect(QScrollBarControl::TrackAfter).isValid())
            return;
        QMouseEvent press(QEvent::MouseButtonPress, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &release);
        if (bar.Value() == before)
            return;
    }
}

TEST_F(ScreenSizesEndToEnd, TheDiagnosticsDisplayBringsEveryPartIntoViewAndNothingOverlaps)
{
    constexpr int kMarks = 13; // the main loop's timing marks
    constexpr double kDivisor = 1000.0;
    OfflineFrameworkC framework(nullptr, "A0010203-0405-0607-0809-0A0B0C0D0E01", false);
    DiagnosticsSourcesC sources;
    sources.parameterCount = [] { return 512; };
    sources.addresses = [] {
        return QStringList{QStringLiteral("192.168.100.200"), QStringLiteral("10.0.0.5"), QStringLiteral("127.0.0.1")};
    };
    sources.framework = [&]() -> IBrenixACNFrameworkC* { return &framework; };
    std::vector<DisplayDiagnosticsC::MarkC> marks;
    for (int mark = 0; mark < kMarks; ++mark)
        marks.push_back({QStringLiteral("Mark %1").arg(mark + 1), static_cast<std::int64_t>(mark * kDivisor)});

    for (const ScreenC& screen : kScreens) {
        const std::string where = Name(screen);
        std::unique_ptr<WorkspaceAreaC> area = MakePrimaryArea(screen);
        auto* display = new DisplayDiagnosticsC(area->GetTabControl(), sources);
        ShowAsTab(*area, *display, QStringLiteral("3. Diagnostics"));
        ASSERT_TRUE(display->isVisible()) << where;
        display->OnPass(0, kDivisor, marks);
        QCoreApplication::processEvents();

        QScrollArea& scroll = *display->ScrollArea();
        const DiagnosticsPageC& page = *display->Page();
        // The view and the console's vertical bar fill the tab; the page is
        // higher than the view at every size.
        QScrollBarControl& vertical = *display->VerticalBar();
        ASSERT_TRUE(vertical.isVisible()) << where;
        EXPECT_FALSE(display->HorizontalBar()->isVisible()) << where;
        EXPECT_EQ(scroll.geometry(), QRect(0, 0, display->width() - DisplayDiagnosticsC::BAR_SIZE, display->height()))
            << where;
        EXPECT_EQ(vertical.geometry(), QRect(scroll.width(), 0, DisplayDiagnosticsC::BAR_SIZE, display->height()))
            << where;
        const int bar = DisplayDiagnosticsC::BAR_SIZE;
        if (display->width() - bar >= DisplayDiagnosticsC::LAYOUT_WIDTH) {
            EXPECT_EQ(page.width(), DisplayDiagnosticsC::LAYOUT_WIDTH) << where << ": a wide tab keeps the layout";
        } else {
            EXPECT_EQ(page.width(), scroll.viewport()->width()) << where << ": a narrower tab scrolls no sideways";
        }

        // The parts: the page's widgets and the painted lines.
        std::vector<std::pair<QString, QRect>> parts;
        for (const QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const auto* label = qobject_cast<const QLabel*>(child);
            parts.emplace_back(QString::fromLatin1(child->metaObject()->className()) + QLatin1Char(' ') +
                                   (label != nullptr ? label->text() : QString()),
                               child->geometry());
        }
        const QStringList lines = page.Lines();
        ASSERT_EQ(lines.size(), 6) << where << ": Params, three addresses, two priorities";
        for (int line = 0; line < lines.size(); ++line) {
            parts.emplace_back(lines.at(line), DiagnosticsPageC::LineRect(line));
            EXPECT_LE(page.fontMetrics().horizontalAdvance(lines.at(line)), DiagnosticsPageC::LINE_WIDTH)
                << where << ": " << lines.at(line).toStdString();
        }
        ASSERT_GE(parts.size(), 26U) << where << ": 3 lists, 2 buttons, 15 labels, 6 lines";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& [name, rect] = parts[i];
            EXPECT_TRUE(page.rect().contains(rect)) << where << ": " << name.toStdString() << " leaves the page";
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(rect.intersects(parts[j].second))
                    << where << ": " << name.toStdString() << " overlaps " << parts[j].first.toStdString();
            }
            // A part lower than the view comes into view whole; the timing
            // lists, higher than some views, row by row below.
            if (rect.height() <= scroll.viewport()->height()) {
                EXPECT_TRUE(BringIntoView(scroll, rect)) << where << ": " << name.toStdString();
            }
        }
        for (const QListWidget* list : {display->MarkTimes(), display->MarkPeaks(), display->MarkNames()}) {
            ASSERT_EQ(list->count(), kMarks) << where;
            for (int row = 0; row < list->count(); ++row) {
                const QRect item = list->visualItemRect(list->item(row));
                const QRect onPage(list->viewport()->mapTo(&page, item.topLeft()), item.size());
                EXPECT_TRUE(list->viewport()->rect().contains(item)) << where << ", row " << row << " inside its list";
                EXPECT_TRUE(BringIntoView(scroll, onPage)) << where << ", " << list->item(row)->text().toStdString();
            }
        }
        // The bar follows the moves, and paging it to its end shows the
        // page's last line.
        EXPECT_EQ(vertical.Value(), scroll.verticalScrollBar()->value() / DisplayDiagnosticsC::SCROLL_STEP) << where;
        scroll.ensureVisible(0, 0);
        ASSERT_EQ(vertical.Value(), 0) << where;
        PageToTheEnd(vertical);
        EXPECT_GT(vertical.Value(), 0) << where;
        EXPECT_EQ(page.mapTo(scroll.viewport(), QPoint(0, page.height())).y(), scroll.viewport()->height())
            << where << ": the bar's end shows the page's bottom";
    }
}

} // namespace
