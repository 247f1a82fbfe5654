// The soft-key labels: both rows from the soft-key source and the touches
// that press and release the soft keys.

#include "Console/Displays/Lines/DisplaySoftkeyLabelsC.h"
#include "tests/Console/Displays/Lines/LineFakes.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using S = DisplaySoftkeyLabelsC;

// Sends a left-button event straight to the widget and returns once it is handled, so the queue
// can be checked right after. As in real Qt events, the button counts as held during a press and
// no longer during a release. Only x varies, since the key is chosen by its column.
void Touch(QWidget& widget, QEvent::Type type, int x)
{
    const QPointF point(x, 20);
    QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class SoftkeyLabelsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(EnsureWorkspaceApplication()); }
    SoftkeySourceFakeC keys;
    LineRecordingQueueC queue;
};

TEST_F(SoftkeyLabelsTest, LabelsOfTheCurrentAndTheNextPage)
{
    S labels(nullptr, &keys, &queue);
    // Six keys of 76 pixels make the width of 456.
    EXPECT_EQ(labels.size(), QSize(456, 36));
    keys.labels[0] = QStringLiteral("Intensity");
    keys.next[0] = QStringLiteral("Focus");
    // Kind 7 is not the soft-key kind, so the new labels must not be taken over yet.
    labels.RefreshKinds({7});
    EXPECT_TRUE(labels.GetLabel(0).isEmpty());
    labels.RefreshKinds({S::KIND_SOFTKEYS});
    EXPECT_EQ(labels.GetLabel(0), QStringLiteral("Intensity"));
    EXPECT_EQ(labels.GetNextLabel(0), QStringLiteral("Focus"));
    // A single page: the upper row stays blank.
    keys.next = {};
    labels.RefreshKinds({S::KIND_SOFTKEYS});
    for (int key = 0; key < S::KEY_COUNT; ++key)
        EXPECT_TRUE(labels.GetNextLabel(key).isEmpty());
}

TEST_F(SoftkeyLabelsTest, ATouchPressesAndReleasesTheSoftKeyUnderIt)
{
    keys.codes[2] = ISoftkeyLabelSourceC::NO_FUNCTION;
    S labels(nullptr, &keys, &queue);
    // Keys cover x from 0 to 455, so 456 is the first column past the last key and must queue
    // nothing.
    Touch(labels, QEvent::MouseButtonPress, 456);
    Touch(labels, QEvent::MouseButtonRelease, 500);
    EXPECT_TRUE(queue.queued.empty());

    // x / 76 gives the key: 10 is key 0, 80 is key 1, and 2 * 76 + 3 = 155 is key 2. The release
    // goes to the key under its own position, not to the one pressed before.
    Touch(labels, QEvent::MouseButtonPress, 10);
    Touch(labels, QEvent::MouseButtonRelease, 80);
    Touch(labels, QEvent::MouseButtonPress, 2 * 76 + 3);
    struct ExpectC {
        int code;
        int value;
        int edge;
    };
    // A press carries value 1 and edge 2, a release value 0 and edge 1. The key set to NO_FUNCTION
    // is still queued, with -1 as its number.
    const ExpectC expected[] = {{501, 1, 2}, {502, 0, 1}, {-1, 1, 2}};
    // Fatal on purpose: with more than three entries the loop would read past the end of expected.
    ASSERT_EQ(queue.queued.size(), 3u);
    for (size_t i = 0; i < queue.queued.size(); ++i) {
        SCOPED_TRACE(i);
        const LineQueuedC& q = queue.queued[i];
        ASSERT_EQ(q.items.Items().size(), 1u);
        EXPECT_EQ(q.items.Items()[0].kind, ControlCommandListC::ItemKind::Key);
        EXPECT_EQ(q.items.Items()[0].number, expected[i].code);
        EXPECT_EQ(q.items.Items()[0].value, expected[i].value);
        EXPECT_EQ(q.options.edge, expected[i].edge);
        EXPECT_EQ(q.options.source, 6);
        EXPECT_EQ(q.options.user, -1);
        EXPECT_EQ(q.options.executionMode, 0);
    }
}

} // namespace
