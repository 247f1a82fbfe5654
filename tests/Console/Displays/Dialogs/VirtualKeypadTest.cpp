// The virtual console keypad: its key geometry, a touch that presses and
// releases one console key, blank keys, the playback page, and pictures of
// both pages.

#include "Console/Core/PlaybackCacheC.h"
#include "Console/Displays/Dialogs/DisplayVirtualKeyboardC.h"
#include "Console/Displays/Dialogs/VirtualKeypadTable.h"
#include "Console/Input/ISoundRequestsC.h"
#include "Controls/IControlCommandQueueC.h"
#include "Controls/SliderStatusControlC.h"
#include "Controls/SoftSelectButtonC.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Workspace/WorkspaceTestApp.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V = DisplayVirtualKeyboardC;

// Flattens a queued command list into one entry per item and keeps the list's options beside each
// item, so a test can check edge, source and user for a single key. Two lists of one item and one
// list of two items look alike here.
struct KeypadQueueC : IControlCommandQueueC {
    struct EntryC {
        int code;
        int value;
        ControlQueueOptionsC options;
    };
    std::vector<EntryC> queued;
    void QueueCommands(const ControlCommandListC& items, const ControlQueueOptionsC& options) override
    {
        for (const ControlCommandListC::ItemC& item : items.Items())
            queued.push_back({item.number, item.value, options});
    }
};

// Records the owner label of click requests and drops other kinds, so the size of the list is the
// number of key clicks.
struct KeypadClicksC : ISoundRequestsC {
    std::vector<std::string> clicks;
    void Raise(Request request, const char* ownerLabel) override
    {
        if (request == Request::Click)
            clicks.emplace_back(ownerLabel);
    }
};

// Delivers the event synchronously, so the state can be checked on the next line. A release
// carries no held buttons, because Qt reports the button state as it is after the event.
void Touch(QWidget& widget, QEvent::Type type, const QPoint& at)
{
    const QPointF point(at);
    QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

class VirtualKeypadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureWorkspaceApplication());
        // The services point at fixture members, which outlive the pad that a test builds as a
        // local variable. They are filled in here, before the pad is constructed from them.
        services.queue = &queue;
        services.sounds = &clicks;
        services.playbacks = &cache;
    }

    KeypadQueueC queue;
    KeypadClicksC clicks;
    PlaybackCacheC cache;
    DisplayVirtualKeyboardServicesC services;
};

TEST_F(VirtualKeypadTest, KeyGeometryOnAThousandPixels)
{
    V pad(nullptr, services);
    pad.resize(1000, 400);
    // A column is (1000 - 40) / 12 = 80 pixels wide, where 40 is the sum of the group gaps.
    // Nothing remains, so the first key starts at 0.
    EXPECT_EQ(pad.KeyRect(0, 0), QRect(0, 56, 80, 34));
    // This key spans two columns: it starts at 7 * 80 + 20 = 580 and is 160 wide. The next key
    // index therefore sits in column 9, at 750.
    EXPECT_EQ(pad.KeyRect(6, 7), QRect(580, 56 + 214, 160, 34));
    EXPECT_EQ(pad.KeyRect(6, 8).left(), 9 * 80 + 30);
    // Group gaps: 0, 10, 20, 30, 40.
    const int lefts[] = {0, 80, 160, 250, 330, 410, 500, 580, 660, 750, 840, 920};
    // A gap comes before keys 3, 6, 9 and 10, so key 3 starts at 3 * 80 + 10 = 250 and key 10 at
    // 10 * 80 + 40 = 840.
    for (int key = 0; key < 12; ++key)
        EXPECT_EQ(pad.KeyRect(2, key).left(), lefts[key]) << key;
    // A position without a key gives a null rectangle.
    EXPECT_TRUE(pad.KeyRect(1, 10).isNull());
    // The remainder of (W - 40) / 12 is split left and right.
    pad.resize(1010, 400);
    // 970 / 12 is 80 with 10 left over, and half of that shifts the block to 5.
    EXPECT_EQ(pad.KeyRect(0, 0).left(), 5);
    EXPECT_EQ(pad.BlockRect(), QRect(5, 56, 12 * 80 + 40, 287));
    EXPECT_TRUE(pad.IsWidePage());
    EXPECT_EQ(pad.GetDisplayType(), 78);
}

TEST_F(VirtualKeypadTest, APressAndAReleaseSendOneKeyABlankKeySendsNothing)
{
    V pad(nullptr, services);
    pad.resize(1000, 400);
    pad.show();
    const QPoint cue = pad.KeyRect(2, 1).center();
    Touch(pad, QEvent::MouseButtonPress, cue);
    EXPECT_EQ(pad.PressedRow(), 2);
    EXPECT_EQ(pad.PressedKey(), 1);
    // The finger lifts over another key, yet the release goes out for the key that was pressed, so
    // the console gets a matching pair.
    Touch(pad, QEvent::MouseButtonRelease, pad.KeyRect(5, 4).center());
    ASSERT_EQ(queue.queued.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(queue.queued[i].code, GetVirtualKeyId(2, 1));
        EXPECT_EQ(queue.queued[i].value, 1);
        EXPECT_EQ(queue.queued[i].options.source, 1);
        EXPECT_EQ(queue.queued[i].options.user, -1);
    }
    // Code and value are the same for both entries; the edge tells them apart, 2 for the press and
    // 1 for the release.
    EXPECT_EQ(queue.queued[0].options.edge, 2);
    EXPECT_EQ(queue.queued[1].options.edge, 1);
    EXPECT_EQ(pad.PressedRow(), -1);
    EXPECT_EQ(clicks.clicks.size(), 1u);

    // A blank key shows pressed and clicks but sends nothing; so does a
    // touch between keys.
    queue.queued.clear();
    Touch(pad, QEvent::MouseButtonPress, pad.KeyRect(0, 7).center());
    EXPECT_EQ(pad.PressedRow(), 0);
    EXPECT_EQ(pad.PressedKey(), 7);
    SaveGalleryShot(pad, QStringLiteral("virtual-keypad-blank-pressed.png"));
    Touch(pad, QEvent::MouseButtonRelease, pad.KeyRect(0, 7).center());
    // Key 2 starts at 160 and key 3 at 250. With a key 80 wide the touch lands at 239 + 5 = 244,
    // inside the group gap.
    Touch(pad, QEvent::MouseButtonPress, QPoint(pad.KeyRect(2, 2).right() + 5, pad.KeyRect(2, 2).center().y()));
    EXPECT_EQ(pad.PressedRow(), -1);
    EXPECT_TRUE(queue.queued.empty());
    // The blank key's touch brings the total from one to two; the touch in the gap adds no click.
    EXPECT_EQ(clicks.clicks.size(), 2u);
}

TEST_F(VirtualKeypadTest, ThePlaybackPageIgnoresTouchesOnTheKeys)
{
    PlaybackCacheC::ValuesC values;
    values.currentCue = TObjectId(30000.0, 1.0, -1.0);
    values.pendingCue = TObjectId(40000.0, 1.0, -1.0);
    values.levelPercent = 100;
    cache.Update(V::FIRST_PLAYBACK, values);
    V pad(nullptr, services);
    pad.resize(1000, 400);
    pad.show();
    SaveGalleryShot(pad, QStringLiteral("virtual-keypad-keys.png"));
    pad.ClickPage();
    EXPECT_FALSE(pad.IsKeyPage());
    // The button's text changes with the page: "<<" on the playback page and ">>" on the key page.
    EXPECT_EQ(pad.PageButton()->Text(), QStringLiteral("<<"));
    EXPECT_TRUE(pad.Status()->isVisible());
    // KeyRect still gives the key's place on this page, so the touch lands where a key would be
    // and must have no effect.
    Touch(pad, QEvent::MouseButtonPress, pad.KeyRect(6, 7).center());
    Touch(pad, QEvent::MouseButtonRelease, pad.KeyRect(6, 7).center());
    EXPECT_EQ(pad.PressedRow(), -1);
    EXPECT_TRUE(queue.queued.empty());
    SaveGalleryShot(pad, QStringLiteral("virtual-keypad-playbacks.png"));
    pad.ClickPage();
    EXPECT_TRUE(pad.IsKeyPage());
    EXPECT_EQ(pad.PageButton()->Text(), QStringLiteral(">>"));
    EXPECT_FALSE(pad.Status()->isVisible());
}

TEST_F(VirtualKeypadTest, TheStatusShowsThePendingCuesHangOrFollowAndWhatIsLeft)
{
    PlaybackCacheC::ValuesC values;
    values.currentCue = TObjectId(30000.0, 1.0, -1.0);
    values.pendingCue = TObjectId(40000.0, 1.0, -1.0);
    cache.Update(V::FIRST_PLAYBACK, values);
    VirtualKeypadPendingC next;
    int asked = -1;
    // The callback reads next by reference, so each case below changes the answer without building
    // a new pad. asked starts at -1, which shows that the callback ran with the first playback's
    // number.
    services.pending = [&next, &asked](int playback) {
        asked = playback;
        return next;
    };
    V pad(nullptr, services);
    struct Case {
        bool found, hasLink, hang;
        int time, remaining;
        const char* link;
        int endType;
        const char* value;
    };
    // The time is in thousandths of a second: 5000 with hang gives "H5.0", 2500 without it gives
    // "F2.5". A cue without a link still shows its percentage, and a cue that is not found clears
    // both texts.
    const Case cases[] = {
        {true, true, true, 5000, 40, "H5.0", SliderStatusControlC::kEndHang, "40%"},
        {true, true, false, 2500, 100, "F2.5", SliderStatusControlC::kEndFollow, "100%"},
        {true, false, false, 0, 70, "", SliderStatusControlC::kEndNormal, "70%"},
        {false, false, false, 0, 0, "", SliderStatusControlC::kEndNormal, ""},
    };
    for (const Case& c : cases) {
        next = VirtualKeypadPendingC{c.found, c.hasLink, c.hang, c.time, c.remaining};
        pad.UpdatePBInfo();
        EXPECT_EQ(asked, V::FIRST_PLAYBACK);
        EXPECT_EQ(pad.Status()->LinkText(), QString::fromLatin1(c.link)) << c.time;
        EXPECT_EQ(pad.Status()->ProgressText(), QString::fromLatin1(c.value)) << c.time;
        if (c.found)
            EXPECT_EQ(pad.Status()->EndType(), c.endType) << c.time;
    }
    PlaybackCacheC::ValuesC disabled = values;
    disabled.timingDisabled = true;
    cache.Update(V::FIRST_PLAYBACK, disabled);
    // This is the answer that gave "40%" in the first case, so the changed text can come from the
    // cache's flag alone.
    next = VirtualKeypadPendingC{true, true, true, 5000, 40};
    pad.UpdatePBInfo();
    EXPECT_EQ(pad.Status()->ProgressText(), QStringLiteral("TD")) << "timing disabled wins";
}

} // namespace
