// The message line: the network and multi-console state text and its
// colour, blackout, parked channels, the show-control clock, which changes
// repaint, and a long message kept clear of the show name.

#include "Console/Displays/Lines/DisplayMessageLineC.h"
#include "tests/Console/Displays/Lines/LineFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using M = DisplayMessageLineC;
// These are compared exactly, both with the colours the line reports and, for RED, with single
// pixels of a grabbed picture.
const QColor RED(180, 0, 0);
const QColor AMBER(199, 139, 7);
const QColor YELLOW(255, 255, 0);
const QColor GREEN(0, 128, 0);

class MessageLineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureWorkspaceApplication()); }
    // gtest builds a new fixture for each test, so the fields start from the fake's defaults. As a
    // fixture member the source also outlives the line, which is a local of the test body.
    MessageSourceFakeC source;
};

// backupSeen separates a backup that was lost from one that never existed: with backupConnected
// false, seen gives red and not seen gives amber in the table below.
MultiConsoleFactsC Master(bool inControl, bool backupConnected, bool backupSeen)
{
    MultiConsoleFactsC facts;
    facts.present = true;
    facts.master = true;
    facts.inControl = inControl;
    facts.backupConnected = backupConnected;
    facts.backupSeen = backupSeen;
    return facts;
}

// client is set to the opposite of backup, so a follower has exactly one of the two roles. master
// stays at its default.
MultiConsoleFactsC Follower(bool backup, bool synchronised, int busy, int controlState)
{
    MultiConsoleFactsC facts;
    facts.present = true;
    facts.backup = backup;
    facts.client = !backup;
    facts.synchronised = synchronised;
    facts.masterBusy = busy;
    facts.controlState = controlState;
    return facts;
}

TEST_F(MessageLineTest, TheStateTextFollowsTheNetworkAndTheMultiConsoleRole)
{
    struct CaseC {
        const char* name;
        int network;
        MultiConsoleFactsC facts;
        bool queueEnabled;
        bool queueRunning;
        const char* text;
        QColor colour;
    };
    // The rows fix which condition wins. Network 0 gives OFFLINE whatever the role. For a master
    // the colour depends on backup and queue while the text stays the same: connected is green,
    // but with the queue disabled the same facts give yellow. For a backup, losing synchronisation
    // changes both, from "Backup  |  Tracking" in amber to "Backup" in red.
    const CaseC cases[] = {
        {"network failed, master", 0, Master(true, true, true), true, true, "OFFLINE", RED},
        {"network failed, client", 0, Follower(false, true, 0, 1), true, true, "OFFLINE", RED},
        {"no multi-console object", 1, MultiConsoleFactsC(), true, true, "QelWyre3  |  User 2  |  Offline", AMBER},
        {"master with its backup", 3, Master(true, true, true), true, true,
         "QelWyre3  |  User 2  |  Primary  |  Master", GREEN},
        {"master that lost its backup", 1, Master(true, false, true), true, true,
         "QelWyre3  |  User 2  |  Primary  |  Master", RED},
        {"master never had a backup", 1, Master(true, false, false), true, true,
         "QelWyre3  |  User 2  |  Primary  |  Master", AMBER},
        {"master with its queue off", 1, Master(true, true, true), false, true,
         "QelWyre3  |  User 2  |  Primary  |  Master", YELLOW},
        {"client while the master saves", 1, Follower(false, true, 2, 1), true, true,
         "QelWyre3  |  User 2  |  Client (Master Busy Saving)", YELLOW},
        {"client with the master idle", 1, Follower(false, true, 0, 0), true, true, "QelWyre3  |  User 2  |  Client",
         YELLOW},
        {"tracking backup", 2, Follower(true, true, 0, 1), true, true, "QelWyre3  |  User 2  |  Backup  |  Tracking",
         AMBER},
        {"backup not synchronised", 1, Follower(true, false, 0, 1), true, true, "QelWyre3  |  User 2  |  Backup", RED},
    };
    // Differs from the fake's default of 1, so "User 2" in the text proves that the number was
    // read from the source.
    source.user = 2;
    // One line object goes through the whole table, so a row also fails if text or colour is left
    // over from the row before.
    M line(nullptr, true, &source);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        source.network = c.network;
        source.facts = c.facts;
        source.queueEnabled = c.queueEnabled;
        source.queueRunning = c.queueRunning;
        // This single kind has to pick up the network state, the facts and the queue state
        // together, since the rows change all of them.
        line.RefreshKinds({M::KIND_MULTI_CONSOLE});
        EXPECT_EQ(line.GetStatusText().toStdString(), c.text);
        EXPECT_EQ(line.GetStatusColour(), c.colour);
    }
}

TEST_F(MessageLineTest, BlackoutParkedAndTheShowControlClock)
{
    M line(nullptr, false, &source);
    // One master at 0 is enough for the blackout text, even with the others at 100 and 50.
    source.masters = {100, 0, 50};
    source.parked = true;
    line.RefreshKinds({M::KIND_MASTERS, M::KIND_PARKED});
    EXPECT_EQ(line.GetBlackoutText(), QStringLiteral("BLACKOUT"));
    EXPECT_EQ(line.GetParkedText(), QStringLiteral("Parked Channels"));
    // With both the clock moves 250 pixels right.
    EXPECT_EQ(line.ShowControlLeft(), 10 + 250);
    // Level 1 is the smallest that is not 0, so this checks that blackout means exactly 0 and not
    // merely a low level.
    source.masters = {1, 100, 100};
    source.parked = false;
    line.RefreshKinds({M::KIND_MASTERS, M::KIND_PARKED});
    EXPECT_TRUE(line.GetBlackoutText().isEmpty());
    EXPECT_TRUE(line.GetParkedText().isEmpty());
    EXPECT_EQ(line.ShowControlLeft(), 10);

    struct CaseC {
        const char* name;
        std::vector<ShowControlStateC> lists;
        const char* text;
        QColor colour;
    };
    // The first number of a list is written in front of its time unless it is 1: list 3 gives "3 -
    // 00:00:05:00", list 1 just the time. A last value of 1 turns the text red. In the third row
    // {1, 0, ...} is passed for its second value and {2, 1, "y", 2} for its last, so list 4 is the
    // first one shown. An empty vector must also clear the text and colour left by that row.
    const CaseC cases[] = {
        {"list 1 alone", {{1, 1, QStringLiteral("00:01:02:03"), 0}}, "00:01:02:03", QColor(110, 210, 28)},
        {"list 3 numbered, stopped", {{3, 2, QStringLiteral("00:00:05:00"), 1}}, "3 - 00:00:05:00", RED},
        {"other kinds and lists without a handler are passed",
         {{1, 0, QStringLiteral("x"), 0}, {2, 1, QStringLiteral("y"), 2}, {4, 1, QStringLiteral("10:00"), 0}},
         "4 - 10:00", QColor(110, 210, 28)},
        {"none", {}, "", QColor(255, 255, 255)},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        source.lists = c.lists;
        line.RefreshKinds({M::KIND_SHOW_CONTROL});
        EXPECT_EQ(line.GetShowControlText().toStdString(), c.text);
        EXPECT_EQ(line.GetShowControlColour(), c.colour);
    }
}

TEST_F(MessageLineTest, APromptChangeAloneAndAnUnchangedClockRepaintNothing)
{
    M line(nullptr, true, &source);
    source.prompt = QStringLiteral("LIVE: Cue 3 : ");
    // The new prompt is stored, but storing it asks for no repaint.
    line.RefreshKinds({M::KIND_PROMPT});
    EXPECT_EQ(line.GetPromptText(), source.prompt);
    EXPECT_EQ(line.RepaintRequests(), 0);

    source.lists = {{1, 1, QStringLiteral("00:00:01:00"), 0}};
    line.RefreshKinds({M::KIND_SHOW_CONTROL});
    // The second refresh finds the same clock text, so the count stays at the 1 that the first
    // refresh added.
    line.RefreshKinds({M::KIND_SHOW_CONTROL});
    EXPECT_EQ(line.RepaintRequests(), 1);
    source.time = QStringLiteral("12:00:01");
    // Two kinds in one call add two requests, taking the count from 1 to 3. The user message
    // counts although its text is still empty: unlike the show-control clock, it is not skipped
    // for being unchanged.
    line.RefreshKinds({M::KIND_CLOCK, M::KIND_USER_MESSAGE});
    EXPECT_EQ(line.RepaintRequests(), 3);
}

// Two start-up problems told at once make a message far wider than the room
// left of the centred show name: it is cut short with an ellipsis and no
// pixel of it lands under the name or "SCROLL ON"; a short message is drawn
// whole at the left edge.
TEST_F(MessageLineTest, ALongMessageIsElidedClearOfTheShowNameAndScrollOn)
{
    const QString longMessage = QStringLiteral(
        "Fixture library /opt/vek/Library/fixtures.xml: not readable as XML (line 3, column 1); "
        "On-screen keyboard map C:/WINDOWS/system32/1033.keys: no rows; the built-in US map is used");
    struct CaseC {
        const char* name;
        QString message;
        QString showName;
        bool popup;
        bool elided;
    };
    // The rows cover each right-hand limit the message can meet: the show name, a longer name that
    // starts further left, and "SCROLL ON" with no name at all. The last row has both neighbours
    // but a message that fits, so it must stay uncut.
    const CaseC cases[] = {
        {"long message, show name", longMessage, QStringLiteral("Hamlet Act 2"), false, true},
        {"long message, long show name, scroll on", longMessage,
         QStringLiteral("The Winter's Tale - Touring Version 2026"), true, true},
        {"long message, no show name, scroll on", longMessage, QString(), true, true},
        {"short message, show name", QStringLiteral("Cue 12 recorded"), QStringLiteral("Hamlet Act 2"), true, false},
    };
    constexpr int WIDTH = 1024;
    // Height in pixels of the band scanned below, so drawing further down does not count.
    constexpr int ROW = 16;
    M line(nullptr, true, &source);
    // The layout depends on the widget's width, so the size is fixed before the first LayFirstRow.
    line.resize(WIDTH, M::HEIGHT);
    line.show();
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.name);
        source.message = c.message;
        source.showName = c.showName;
        source.popup = c.popup;
        // No kind is passed for the popup, yet the layout must follow it in the same pass.
        line.RefreshKinds({M::KIND_USER_MESSAGE, M::KIND_SHOW});
        const M::FirstRowC row = line.LayFirstRow();
        ASSERT_FALSE(row.messageRect.isEmpty());
        EXPECT_EQ(row.messageRect.left(), 10);
        // In Qt a null rectangle intersects nothing, so these two checks also pass when a
        // neighbour is missing. The two after them pin down when the name and scroll rectangles
        // may be empty.
        EXPECT_FALSE(row.messageRect.intersects(row.nameRect));
        EXPECT_FALSE(row.messageRect.intersects(row.scrollRect));
        EXPECT_EQ(c.showName.isEmpty(), row.nameRect.isEmpty());
        EXPECT_EQ(c.popup, !row.scrollRect.isEmpty());
        if (c.elided) {
            EXPECT_TRUE(row.message.endsWith(QChar(0x2026))) << row.message.toStdString();
            // Without the ellipsis the rest must be an unchanged beginning of the message:
            // "Fixture lib…" would have to match "Fixture lib". This rules out a cut in the middle
            // or at the front.
            EXPECT_TRUE(c.message.startsWith(row.message.chopped(1)));
        } else {
            EXPECT_EQ(row.message, c.message);
        }

        // What is drawn: the message's red ends before the first text right
        // of it, and the show name is still drawn in white.
        const QImage shot = line.grab().toImage();
        // -1 stands for no red found, which the check against 10 below turns into a failure when
        // the message was not drawn.
        int rightmostRed = -1;
        int whiteInName = 0;
        for (int y = 0; y < ROW; ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                // The match is exact, so blended pixels at the edges of letters count neither as
                // red nor as white.
                if (pixel == RED)
                    rightmostRed = std::max(rightmostRed, x);
                else if (pixel == Qt::white && row.nameRect.contains(x, y))
                    ++whiteInName;
            }
        }
        EXPECT_GT(rightmostRed, 10);
        // right() is the last column inside a QRect, so being equal is allowed here. left() of a
        // neighbour is already that neighbour's first column, hence the strict comparisons below.
        EXPECT_LE(rightmostRed, row.messageRect.right());
        if (!row.nameRect.isEmpty()) {
            EXPECT_LT(rightmostRed, row.nameRect.left());
            EXPECT_GT(whiteInName, 0);
        }
        if (!row.scrollRect.isEmpty())
            EXPECT_LT(rightmostRed, row.scrollRect.left());
    }
}

} // namespace
