// The diagnostics tab: its message list, the copy to the clipboard, the
// timing marks and their held peaks on a driven counter, the command and
// event labels, the network dump's order, the painted lines and the
// notifier kinds it follows.

#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "Console/Core/DataNotifierC.h"
#include "Console/Core/MessageLogWrapper.h"
#include "Console/Core/TimeInformation.h"
#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Displays/Dialogs/DiagnosticsPageC.h"
#include "Console/Displays/Dialogs/DisplayDiagnosticsC.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/SoftSelectButtonC.h"
#include "Support/GalleryUnderTsan.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds the diagnostics display from controlled sources and reads the results back from its labels
// and lists. Tests fill the callbacks in the sources before Make() builds the display; most
// callbacks read variables by reference, so a test can change a value later and trigger another
// update. Log lines go through the shared message log into the list, timing goes in through
// OnPass() as raw counter stamps, and changed kinds are handed over by Changed(). What NetDump()
// writes passes through writeLog, which both records the line and logs it, so it can be checked
// uncut and as displayed.
constexpr double DIVISOR = 1000.0; // counter units per ms

class FakeMultiConsoleC : public IMultiConsoleC {
public:
    // The answers come from plain fields, so a test can switch the console's role between two
    // passes of the same display.
    bool isMaster() const override { return master; }
    bool isOffline() const override { return false; }
    bool isInControl() const override { return inControl; }
    bool sendCommand(bool, int, const unsigned char*) override { return true; }
    bool master = false;
    bool inControl = false;
};

// A framework with three service lists to hand out (a null entry: no list).
class ListFrameworkC : public OfflineFrameworkC {
public:
    ListFrameworkC() : OfflineFrameworkC(nullptr, "A0010203-0405-0607-0809-0A0B0C0D0E01", false) {}
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override
    {
        // The call is recorded before the range check, so giving a list back with the out-of-range
        // group 3 also shows up in calls. A null label is stored as an empty text, because
        // building a std::string from null is not allowed.
        calls.push_back({kind, ownerLabel != nullptr ? ownerLabel : ""});
        if (kind < 0 || kind >= ServiceDefC::KIND_COUNT)
            return nullptr;
        // The caller gets a plain pointer and the array keeps ownership. An empty entry gives
        // null, which is not the same as a list without services.
        return lists[static_cast<std::size_t>(kind)].get();
    }
    std::array<std::unique_ptr<ServiceDefListC>, ServiceDefC::KIND_COUNT> lists;
    std::vector<std::pair<int, std::string>> calls;
};

// The display with the notifier's delivery of changed kinds.
class TestDiagnosticsC : public DisplayDiagnosticsC {
public:
    using DisplayDiagnosticsC::DisplayDiagnosticsC;
    // Sets the changed kinds directly and refreshes at once, so a test needs neither a notifier
    // nor an event loop.
    void Changed(std::vector<int> kinds)
    {
        m_changedKinds = std::move(kinds);
        DoRefresh();
    }
};

class DiagnosticsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need a QApplication. Skipping inside SetUp() also keeps the test body from
        // running, so no test reaches Make() without one.
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        sources.log = &log;
        // Reads the member at each call, so a test moves the clock by assigning to counter, even
        // after the display is built.
        sources.counterNow = [this] { return counter; };
        // Fixed addresses keep the painted lines the same on every machine; only the last but one
        // test asks the real system.
        sources.addresses = [] { return QStringList{QStringLiteral("10.0.0.5"), QStringLiteral("127.0.0.1")}; };
        sources.writeLog = [this](const QString& line) {
            // The line is kept here in full length first, since the log shortens long texts on its
            // way to the list.
            written.push_back(line);
            Log(line);
        };
    }

    void Log(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        // Every field but the text is constant, so each entry carries the same kind of prefix for
        // Texts() to strip.
        log.OnLogMessage("APP", "INF", "Dec 16 12:00:00 2026", "Vek Console", "", bytes.constData());
    }

    void Make()
    {
        // Calling this again builds the new display before the old one is destroyed. The fixed
        // size below gives the layout checks a known starting point.
        display = std::make_unique<TestDiagnosticsC>(nullptr, sources);
        display->resize(1024, 768);
    }

    // The list's texts top down, without the log's prefix (up to the
    // second tab).
    QStringList Texts() const
    {
        QStringList texts;
        for (int row = 0; row < display->LogList()->count(); ++row) {
            const QString line = display->LogList()->item(row)->text();
            // section() from field 2 keeps everything after the second tab, including later tabs.
            // A dump line logged as "\tMode: 3" therefore comes back with its leading tab.
            texts.push_back(line.section(QLatin1Char('\t'), 2));
        }
        return texts;
    }

    // The row must exist: QListWidget::item() returns null outside the range. Check the count
    // first where it is in doubt.
    static QString Item(QListWidget* list, int row) { return list->item(row)->text(); }

    MessageLogWrapper log{nullptr};
    DiagnosticsSourcesC sources;
    std::int64_t counter = 0;
    std::vector<QString> written;
    // Declared last, so it is destroyed first, while the log and the other members its sources
    // refer to are still alive.
    std::unique_ptr<TestDiagnosticsC> display;
};

TEST_F(DiagnosticsDisplayTest, MessageListStandsNewestFirstAndDropsPosition500)
{
    Log("first");
    Log("second");
    // Both lines were logged before the display existed, so it has to take over the log's history
    // when it is built.
    Make();
    EXPECT_EQ(Texts(), (QStringList{"second", "first"}));

    for (int i = 0; i < 499; ++i)
        Log(QStringLiteral("line %1").arg(i));
    // The 2 early lines and 499 new ones make 501 rows, at positions 0 to 500. "second" is at 499
    // and "first" at 500, so nothing has been dropped yet.
    ASSERT_EQ(display->LogList()->count(), 501);
    const QString at499 = Texts().at(499);
    EXPECT_EQ(at499, "second");
    EXPECT_EQ(Texts().at(500), "first");

    Log("newest");
    // The row at 500 ("first") is removed and then the new line goes in at 0. This moves "second"
    // from 499 to 500 and leaves the count at 501.
    EXPECT_EQ(display->LogList()->count(), 501);
    EXPECT_EQ(Texts().first(), "newest");
    EXPECT_EQ(Texts().at(500), "second") << "the entry at position 500 went before the insertion";
}

TEST_F(DiagnosticsDisplayTest, CopyPutsEachSelectedLineAfterANewline)
{
    Log("alpha");
    Log("beta");
    Log("gamma");
    Make();
    // An old text in the clipboard makes the difference between copying an empty text and not
    // copying at all visible.
    QGuiApplication::clipboard()->setText(QStringLiteral("stale"));
    display->CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString()) << "nothing selected puts an empty text";

    display->LogList()->item(0)->setSelected(true);
    display->LogList()->item(2)->setSelected(true);
    display->CopyToClipboard();
    // The newline stands before each line and not after it, so the text starts with one and has
    // none at the end. Rows 0 and 2 are "gamma" and "alpha", copied from the top down.
    const QString expected = QLatin1Char('\n') + Item(display->LogList(), 0) + QLatin1Char('\n') +
                             Item(display->LogList(), 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_TRUE(expected.endsWith(QStringLiteral("alpha")));
}

TEST_F(DiagnosticsDisplayTest, MarksListInReverseWithTimesAndHeldPeaks)
{
    Make();
    // A start other than zero makes sure that times are differences: "Input" is stamped 15000, and
    // (15000 - 5000) / 1000 gives 10 ms.
    const std::int64_t start = 5000;
    counter = start + static_cast<std::int64_t>(25 * DIVISOR);
    display->OnPass(start, DIVISOR, {{"Input", start + static_cast<std::int64_t>(10 * DIVISOR)},
                                     {"Output", start + static_cast<std::int64_t>(20.5 * DIVISOR)}});
    ASSERT_EQ(display->MarkNames()->count(), 2);
    EXPECT_EQ(Item(display->MarkNames(), 0), "Output");
    EXPECT_EQ(Item(display->MarkNames(), 1), "Input");
    EXPECT_EQ(Item(display->MarkTimes(), 0), " 20.5000");
    EXPECT_EQ(Item(display->MarkTimes(), 1), " 10.0000");
    // A mark's first peak is listed in the same pass; only a falling peak reaches the list one
    // pass late, as checked below.
    EXPECT_EQ(Item(display->MarkPeaks(), 1), " 10.0000");

    // The number columns show their numbers whole, up to 9999.9999 ms,
    // and the names stand right of them.
    for (const QListWidget* numbers : {display->MarkTimes(), display->MarkPeaks()}) {
        EXPECT_LT(numbers->fontMetrics().horizontalAdvance(QStringLiteral("9999.9999")), numbers->viewport()->width());
        // QRect::right() is the last column inside the rectangle, so a strictly greater x means
        // that the lists do not overlap.
        EXPECT_GT(display->MarkNames()->x(), numbers->geometry().right());
    }
    // The first mark drops to 4 ms: its peak holds while the hold counter
    // is 50 or less, and follows on the 52nd pass after the peak.
    for (int pass = 1; pass <= 51; ++pass) {
        display->OnPass(start, DIVISOR, {{"Input", start + static_cast<std::int64_t>(4 * DIVISOR)}});
        // MarkPeak() counts marks in the order they were passed, while the lists show them in
        // reverse. With a single mark both indexes are 0. Pass 1 finds the hold counter at 0 and
        // pass 51 finds it at 50, so the peak still holds throughout the loop.
        ASSERT_DOUBLE_EQ(display->MarkPeak(0), 10.0) << "pass " << pass;
        ASSERT_EQ(Item(display->MarkPeaks(), 0), " 10.0000") << "pass " << pass;
        ASSERT_EQ(Item(display->MarkTimes(), 0), "  4.0000");
    }
    display->OnPass(start, DIVISOR, {{"Input", start + static_cast<std::int64_t>(4 * DIVISOR)}});
    EXPECT_DOUBLE_EQ(display->MarkPeak(0), 4.0);
    // The list shows the peak as it stood before this pass's update.
    EXPECT_EQ(Item(display->MarkPeaks(), 0), " 10.0000");
    // This further pass changes no peak; it is needed for the list to catch up with the value
    // taken in the pass before.
    display->OnPass(start, DIVISOR, {{"Input", start + static_cast<std::int64_t>(4 * DIVISOR)}});
    EXPECT_EQ(Item(display->MarkPeaks(), 0), "  4.0000");
    // A rise takes the peak at once.
    display->OnPass(start, DIVISOR, {{"Input", start + static_cast<std::int64_t>(7 * DIVISOR)}});
    EXPECT_DOUBLE_EQ(display->MarkPeak(0), 7.0);
}

TEST_F(DiagnosticsDisplayTest, LoopTimeHighAndStampsBeyond32Bits)
{
    // Stamps across the 32-bit boundary give plain differences.
    const std::int64_t base = (std::int64_t{1} << 32) - static_cast<std::int64_t>(3 * DIVISOR);
    counter = base;
    Make();
    counter = base + static_cast<std::int64_t>(8 * DIVISOR);
    display->OnPass(base, DIVISOR, {{"Main", base + static_cast<std::int64_t>(6 * DIVISOR)}});
    EXPECT_EQ(Item(display->MarkTimes(), 0), "  6.0000");
    EXPECT_EQ(display->Label("loop")->text(), "Loop Time:   8.0000");
    EXPECT_EQ(display->Label("high")->text(), "High Loop Time:   8.0000");

    // The start passed next equals the counter, so a loop time taken from it would be 0. The
    // expected 2 ms is the distance from the counter reading of the previous pass, base + 8000, to
    // base + 10000.
    counter += static_cast<std::int64_t>(2 * DIVISOR);
    display->OnPass(counter, DIVISOR, {});
    EXPECT_EQ(display->Label("loop")->text(), "Loop Time:   2.0000");
    EXPECT_EQ(display->Label("high")->text(), "High Loop Time:   8.0000") << "the high holds";
}

TEST_F(DiagnosticsDisplayTest, RateAndMasterTimeFollowTheControlSide)
{
    FakeMultiConsoleC multi;
    bool withMulti = false;
    sources.updateRate = [] { return 45; };
    sources.advanceMs = [] { return 3; };
    sources.ownTickTime = [] { return 123456U; };
    sources.masterTickTime = [] { return 7890U; };
    // Returns null until withMulti is set, which stands for a desk without a multi console. The
    // display then shows its own tick time, as it does when it is in control.
    sources.multiConsole = [&]() -> IMultiConsoleC* { return withMulti ? &multi : nullptr; };
    Make();
    display->OnPass(counter, DIVISOR, {});
    EXPECT_EQ(display->Label("rate")->text(), "Rig Update Rate: 45  3 ms");
    // The first number comes from the whole thousands of the tick time, here 123, shown as 23;
    // 7890 gives 7. It is not a remainder by 60, which would be 3.
    EXPECT_EQ(display->Label("master")->text(), "Master Time: 23 :: (123456)");
    withMulti = true;
    display->OnPass(counter, DIVISOR, {});
    EXPECT_EQ(display->Label("master")->text(), "Master Time: 7 :: (7890)") << "a client shows the master's time";
    multi.inControl = true;
    display->OnPass(counter, DIVISOR, {});
    EXPECT_EQ(display->Label("master")->text(), "Master Time: 23 :: (123456)");
}

TEST_F(DiagnosticsDisplayTest, CommandAndEventLabels)
{
    DiagnosticsCommandC command;
    // The order is location, source, type, id, value, as the labels at the end of the test show.
    // All five differ, so two swapped fields would be noticed.
    DiagnosticsEventC event{4, 17, 2, 301, -9};
    sources.lastCommand = [&] { return command; };
    sources.lastEvent = [&] { return event; };
    Make();

    struct CaseC {
        int source;
        const char* value;
        const char* sourceText;
        const char* valueText;
    };
    // An empty value must clear the label completely instead of leaving a bare "Value:". Numbers
    // without a name, whether above the known ones or negative, read as "Unknown".
    const CaseC cases[] = {
        {0, "", "Source: Facepanel", ""},
        {3, "5", "Source: Button Module", "Value:5"},
        {5, "", "Source: Slider Module", ""},
        {6, "a", "Source: CIA Area", "Value:a"},
        {8, "", "Source: Channel Display", ""},
        {9, "", "Source: Unknown", ""},
        {-1, "", "Source: Unknown", ""},
    };
    for (const CaseC& test : cases) {
        // Both lambdas hold references, so the new command is picked up by the refresh in the next
        // line without building the display again.
        command = {QStringLiteral("Chan 1 At 5"), 2, test.source, QString::fromLatin1(test.value)};
        display->Changed({DisplayDiagnosticsC::KIND_LAST_COMMAND});
        EXPECT_EQ(display->Label("source")->text(), test.sourceText);
        EXPECT_EQ(display->Label("value")->text(), test.valueText) << test.source;
    }
    EXPECT_EQ(display->Label("command")->text(), "Last Command: Chan 1 At 5");
    EXPECT_EQ(display->Label("number")->text(), "Number: 2");
    EXPECT_EQ(display->Label("eventId")->text(), "Event ID:") << "kind 28 leaves the event alone";

    // Several kinds can arrive in one delivery, so the event's kind has to be found although it is
    // not the first.
    display->Changed({DisplayDiagnosticsC::KIND_TIMING, DisplayDiagnosticsC::KIND_HARDWARE_EVENT});
    EXPECT_EQ(display->Label("eventSource")->text(), "Source: 17");
    EXPECT_EQ(display->Label("eventId")->text(), "Event ID: 301");
    EXPECT_EQ(display->Label("eventLocation")->text(), "Location: 4");
    EXPECT_EQ(display->Label("eventType")->text(), "Type: 2");
    EXPECT_EQ(display->Label("eventValue")->text(), "Value: -9");
}

TEST_F(DiagnosticsDisplayTest, NetDumpReadsTopDownFoundServicesLastFirstThenEnd)
{
    ListFrameworkC framework;
    FakeMultiConsoleC multi;
    framework.lists[0] = std::make_unique<ServiceDefListC>();
    // Group 1 stays null and leaves no trace in the output, while this empty list still gets its
    // "Found 0" and "End" lines.
    framework.lists[2] = std::make_unique<ServiceDefListC>(); // an empty list: still a group
    auto* first = new ServiceDefC();
    first->setName("Desk A");
    first->m_Kind = 0;
    first->m_Status = 3;
    first->m_Remote = true;
    // Printed in hexadecimal: 26 is 0x1a. The untouched third service shows 0xffffffff instead.
    first->m_ComponentHandle = 26;
    first->m_CID = CID::CIDFromText("00112233-4455-6677-8899-AABBCCDDEEFF");
    first->m_Address.SetIPv4(0x0A000005);
    first->m_Address.SetPort(5568);
    first->m_Address.SetInterface(2);
    auto* second = new ServiceDefC(); // no name
    // This service gets a 300 character name to test the cut; the one printed as "unnamed" is the
    // third, which is left as constructed.
    second->setName(std::string(300, 'x').c_str());
    auto* third = new ServiceDefC();
    framework.lists[0]->push_back(first);
    framework.lists[0]->push_back(second);
    framework.lists[0]->push_back(third);
    sources.framework = [&]() -> IBrenixACNFrameworkC* { return &framework; };
    sources.multiConsole = [&]() -> IMultiConsoleC* { return &multi; };
    sources.backlog = [](unsigned& current, unsigned& peak) {
        current = 4;
        peak = 9;
        return true;
    };
    Make();
    display->NetDump();

    const QStringList texts = Texts();
    const QStringList fields = {"\tCID Handle: 0x1a", "\tCID: 00112233-4455-6677-8899-AABBCCDDEEFF",
                                "\tDCID: 00000000-0000-0000-0000-000000000000", "\tAddress: 10.0.0.5:5568,2"};
    // The list is newest first, so the dump writes everything backwards to read properly from the
    // top. A service takes 10 lines (name, 8 fields, blank) and a group 4 more, so 3 services give
    // 34 lines, the empty group 4 and the backlog 1, which makes 39.
    ASSERT_EQ(texts.size(), 39) << "the show-control group had no list";
    EXPECT_EQ(texts.at(0), "~~~~~~~~~~ Found 0 Other Service(s) ~~~~~~~~~~");
    EXPECT_EQ(texts.mid(1, 3), (QStringList{"", "~~~~~~~~~~ End ~~~~~~~~~~", ""}));
    EXPECT_EQ(texts.at(4), "~~~~~~~~~~ Found 3 MultiConsole Service(s) ~~~~~~~~~~");
    EXPECT_EQ(texts.at(5), "");
    EXPECT_EQ(texts.at(6), "3. unnamed");
    EXPECT_EQ(texts.at(7), "\tCID Handle: 0xffffffff");
    EXPECT_EQ(texts.at(14), "\tMode: 3");
    EXPECT_EQ(texts.at(15), "");
    EXPECT_TRUE(texts.at(16).startsWith("2. xxx"));
    EXPECT_EQ(texts.at(26), "1. Desk A");
    EXPECT_EQ(texts.mid(27, 4), fields);
    EXPECT_TRUE(texts.at(31).startsWith("\tInternals: 0x"));
    EXPECT_EQ(texts.mid(32, 3), (QStringList{"\tStatus: 3", "\tRemote: Yes", "\tMode: 0"}));
    EXPECT_EQ(texts.mid(35, 3), (QStringList{"", "~~~~~~~~~~ End ~~~~~~~~~~", ""}));
    // The backlog line is at the bottom because it was written first.
    EXPECT_EQ(texts.at(38), "Commands backed up currently: 4 (peak 9)");
    // The numbered name line is cut to 255 characters before the log's own cut.
    const auto named = std::find_if(written.begin(), written.end(),
                                    [](const QString& line) { return line.startsWith("2. "); });
    ASSERT_NE(named, written.end());
    // The recorded line is "2. " and the first 252 of the 300 letters, so the number counts
    // towards the limit.
    EXPECT_EQ(named->size(), 255);

    // Each list taken under the dump's label and given back with group 3.
    const std::vector<std::pair<int, std::string>> calls = {
        {0, DisplayDiagnosticsC::SERVICE_LOCK_OWNER}, {3, DisplayDiagnosticsC::SERVICE_LOCK_OWNER},
        {1, DisplayDiagnosticsC::SERVICE_LOCK_OWNER}, {2, DisplayDiagnosticsC::SERVICE_LOCK_OWNER},
        {3, DisplayDiagnosticsC::SERVICE_LOCK_OWNER}};
    // Group 1 returned null, so no release follows it; groups 0 and 2 are each followed by a call
    // with 3. A new early exit in the dump has to keep these pairs intact.
    EXPECT_EQ(framework.calls, calls);
}

TEST_F(DiagnosticsDisplayTest, NetDumpWithoutContextWrapperWritesNothing)
{
    ListFrameworkC framework;
    framework.lists[0] = std::make_unique<ServiceDefListC>();
    sources.framework = [&]() -> IBrenixACNFrameworkC* { return &framework; };
    // SetUp() has installed a writer, so it must be removed before Make(). A list is present,
    // which means that only the absent writer can explain why nothing is locked.
    sources.writeLog = nullptr;
    Make();
    display->NetDump();
    EXPECT_EQ(display->LogList()->count(), 0);
    EXPECT_TRUE(framework.calls.empty()) << "no list is locked for nothing";
}

TEST_F(DiagnosticsDisplayTest, PaintedLinesAndGallery)
{
    sources.parameterCount = [] { return 812; };
    sources.lastCommand = [] { return DiagnosticsCommandC{QStringLiteral("Chan 12 At 50 Enter"), 1, 1, "5"}; };
    sources.lastEvent = [] { return DiagnosticsEventC{2, 17, 1, 38, 1}; };
    sources.updateRate = [] { return 45; };
    sources.advanceMs = [] { return 2; };
    sources.ownTickTime = [] { return 3723456U; };
    Make();
    EXPECT_EQ(display->PaintedLines(), (QStringList{"Params: 812", "IP: 10.0.0.5", "IP: 127.0.0.1"}))
        << "without a framework no priority lines";

    ListFrameworkC framework;
    FakeMultiConsoleC multi;
    sources.framework = [&]() -> IBrenixACNFrameworkC* { return &framework; };
    sources.multiConsole = [&]() -> IMultiConsoleC* { return &multi; };
    // The display is built anew because the framework and multi console sources were added after
    // the first one was made.
    Make();
    const QStringList outOfControl = display->PaintedLines();
    ASSERT_EQ(outOfControl.size(), 5);
    // The expected number is asked from the framework itself with the same control flag, so the
    // test does not depend on particular priority values.
    EXPECT_EQ(outOfControl.at(3), QStringLiteral("ACNPriority: %1").arg(framework.getACNPriority(false)));
    EXPECT_EQ(outOfControl.at(4), QStringLiteral("Wyre2Priority: %1").arg(framework.getWyre2Priority(false)));
    multi.inControl = true;
    // The flag changes without another Make(), so PaintedLines() has to ask for the control state
    // on each call.
    EXPECT_EQ(display->PaintedLines().at(3), QStringLiteral("ACNPriority: %1").arg(framework.getACNPriority(true)));

    for (int i = 0; i < 12; ++i)
        Log(QStringLiteral("Gallery line %1: main pass ok").arg(i));
    counter = static_cast<std::int64_t>(17 * DIVISOR);
    display->OnPass(0, DIVISOR, {{"Input", static_cast<std::int64_t>(2 * DIVISOR)},
                                 {"Main", static_cast<std::int64_t>(9 * DIVISOR)},
                                 {"Main2", static_cast<std::int64_t>(14 * DIVISOR)}});
    display->Changed({DisplayDiagnosticsC::KIND_HARDWARE_EVENT, DisplayDiagnosticsC::KIND_LAST_COMMAND});
    display->show();
    SaveGalleryShot(*display, QStringLiteral("display-diagnostics.png"));
}

// A tab narrower than the layout narrows the message list and keeps the
// buttons at its right edge, clear of the timing labels and lists; below
// the least width the page scrolls sideways to them.
TEST_F(DiagnosticsDisplayTest, NarrowTabKeepsTheButtonsClearAndReachable)
{
    // LAYOUT is a tab with room for the full layout width, ROOM one where the page shrinks to the
    // viewport, and LEAST one where the page stops shrinking and scrolls sideways.
    enum class PageC { LAYOUT, ROOM, LEAST };
    struct CaseC {
        int width;
        PageC page;
    };
    const CaseC cases[] = {{1200, PageC::LAYOUT}, {1000, PageC::ROOM}, {700, PageC::LEAST}};
    Make();
    display->show();
    const DiagnosticsPageC& page = *display->Page();
    QScrollArea& scroll = *display->ScrollArea();
    for (const CaseC& test : cases) {
        display->resize(test.width, 320);
        // Lets pending resize and layout events run first; the geometry read below would otherwise
        // be that of the previous width.
        QCoreApplication::processEvents();
        // Measured on the viewport, not the tab, because frames and a vertical scroll bar take
        // part of the tab's width.
        const int room = scroll.viewport()->width();
        if (test.page == PageC::LAYOUT) {
            EXPECT_EQ(page.width(), DisplayDiagnosticsC::LAYOUT_WIDTH) << test.width;
        } else if (test.page == PageC::ROOM) {
            EXPECT_EQ(page.width(), room) << test.width << ": no sideways scrolling while the parts fit";
        } else {
            EXPECT_TRUE(page.width() > room && display->HorizontalBar()->isVisible()) << test.width;
        }
        EXPECT_EQ(display->LogList()->width(), page.width()) << test.width;
        for (SoftSelectButtonC* button : {display->CopyButton(), display->NetworkButton()}) {
            const QRect rect = button->geometry();
            // QRect::right() is left + width - 1, so a button flush with the page's edge ends at
            // page.width() - 1.
            EXPECT_EQ(rect.right(), page.width() - 1) << test.width;
            EXPECT_GT(rect.left(), display->Label("loop")->geometry().right()) << test.width;
            EXPECT_GT(rect.left(), display->MarkNames()->geometry().right()) << test.width;
            scroll.ensureWidgetVisible(button);
            // The button's geometry is relative to the page, so its corner is mapped into the
            // viewport after scrolling before the two rectangles can be compared.
            const QRect inView(page.mapTo(scroll.viewport(), rect.topLeft()), rect.size());
            EXPECT_TRUE(scroll.viewport()->rect().contains(inView)) << test.width;
        }
    }
}

// The machine's own list: the same IPv4 addresses as the system tool names.
TEST_F(DiagnosticsDisplayTest, MachineAddressesMatchTheSystemList)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (tool.isEmpty() || kGalleryUnderTsan)
        GTEST_SKIP() << "no ip tool, or a child's fork under ThreadSanitizer";
    QProcess process;
    // The -o option puts each address on a line of its own, which is what the line by line match
    // below relies on.
    process.start(tool, {QStringLiteral("-4"), QStringLiteral("-o"), QStringLiteral("addr")});
    ASSERT_TRUE(process.waitForFinished(10000));
    QStringList expected;
    const QRegularExpression inet(QStringLiteral("\\sinet\\s+([0-9.]+)/"));
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n')) {
        const QRegularExpressionMatch match = inet.match(line);
        if (match.hasMatch())
            expected.push_back(match.captured(1));
    }
    QStringList actual = DiagnosticsSourcesC::MachineAddresses();
    // The two sources may list the addresses in different orders. Sorting removes that difference
    // but keeps duplicates, so the counts must agree too.
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
}

TEST_F(DiagnosticsDisplayTest, FollowsItsKindsAndBothListeners)
{
    DataNotifierC notifier;
    DisplayServicesC services;
    services.notifier = &notifier;
    // Must be in place before Make(), so that the display finds the notifier to register with. It
    // is also destroyed before the services and the notifier it points to.
    ScopedDisplayServicesC installed(&services);
    TimeInformation timing;
    sources.timing = &timing;
    Make();
    EXPECT_EQ(notifier.KeyedKinds(display.get()), (std::vector<int>{26, 27, 28}));
    EXPECT_EQ(display->GetDisplayType(), 27);
    EXPECT_EQ(display->GetTitle(), "Diagnostics");

    // This goes through the real timing object instead of a direct OnPass() call: the two events
    // reach the lists through the display's listener, again with the last one on top.
    timing.BeginPass();
    timing.AddEvent(QStringLiteral("Input"));
    timing.AddEvent(QStringLiteral("Main"));
    timing.EndPass();
    ASSERT_EQ(display->MarkNames()->count(), 2);
    EXPECT_EQ(Item(display->MarkNames(), 0), "Main");

    // The notifier and the timing object are locals, while the fixture would destroy the display
    // only after the body ends. Resetting it here lets it unregister while both still exist, and
    // the calls below then check that neither the log nor the timing still refers to it.
    display.reset();
    Log("after the display");
    timing.BeginPass();
    timing.AddEvent(QStringLiteral("Input"));
    timing.EndPass(); // no listener left to call
}

} // namespace
