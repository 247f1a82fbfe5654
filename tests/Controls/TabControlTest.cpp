/*
 * Checks a tab control from its geometry to its page switching, signals, scrolling and error
 * codes. The fixture builds one without a parent, 600 x 300 with the strip along the bottom, and
 * loads a skin before pages are added. Tests then append pages with AddPage and aim the mouse with
 * TabCentre, which turns a tab's rectangle in the strip into a point in the widget. Calls that
 * change tabs return 0 on success or a named code, and a refused call is expected to leave the
 * tabs as they were.
 */
#include "QtAppFixture.h"

#include "Controls/QTabControl.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Ends in a slash because it names the folder of the skin's images, not a single file.
const QString kSkin = QStringLiteral(":/images/tabcontroldci/");

class TabControl : public QtAppFixture {
protected:
    void SetUp() override
    {
        QtAppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        tabs = std::make_unique<QTabControl>(nullptr);
        tabs->m_tabsAtBottom = true;
        tabs->resize(600, 300);
        ASSERT_TRUE(tabs->LoadSkin(kSkin, true));
    }
    QWidget* AddPage(const QString& text)
    {
        // The page has to be a child of the control, or AddTab refuses it with kNotChild.
        auto* page = new QWidget(tabs.get());
        EXPECT_EQ(tabs->AddTab(tabs->TabCount(), text, page), tabs->TabCount() - 1);
        return page;
    }
    // The centre of a tab on screen (strip along the bottom, scrolled).
    QPoint TabCentre(int index) const
    {
        // TabRect counts from the start of the unscrolled strip. Taking off the first visible
        // tab's left edge less 1 puts that tab at x = 1; with tab 0 in front the shift is 1 - 1 =
        // 0. Vertically the strip starts at 300 - 24 = 276.
        const int shift = tabs->TabRect(tabs->FirstVisibleTab()).left() - 1;
        const QRect rect = tabs->TabRect(index).translated(-shift, tabs->height() - tabs->StripHeight());
        return rect.center();
    }

    std::unique_ptr<QTabControl> tabs;
};

TEST_F(TabControl, AreaSkinGeometry)
{
    EXPECT_TRUE(tabs->IsStripShown());
    EXPECT_EQ(tabs->StripHeight(), 24);
    AddPage("Live");
    // The tab's width follows from its text, so this font must be the one the control measures
    // with; 22 pixels are added to the text's advance.
    const QFontMetrics metrics(QFont("Arial", 10, QFont::Bold));
    EXPECT_EQ(tabs->TabRect(0).width(), metrics.horizontalAdvance("Live") + 22);
    EXPECT_EQ(tabs->TabRect(0).left(), 1);
}

TEST_F(TabControl, FirstTabCurrentLaterHidden)
{
    QWidget* first = AddPage("1. Live");
    QWidget* second = AddPage("2. Playback");
    EXPECT_EQ(tabs->CurrentTab(), 0);
    // isHidden() tells whether the page itself was hidden. isVisible() would be false for both
    // pages here, since the control is not shown.
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
}

TEST_F(TabControl, ClickEmitsBeforeThenChangedAndCurrentEmitsNothing)
{
    AddPage("1. Live");
    AddPage("2. Playback");
    tabs->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
    QStringList order;
    QObject::connect(tabs.get(), &QTabControl::tabSelectionChangedBefore, [&] { order << "before"; });
    QObject::connect(tabs.get(), &QTabControl::tabSelectionChanged, [&] { order << "changed"; });
    // Tab 0 is already current, so the click must emit neither signal.
    QTest::mouseClick(tabs.get(), Qt::LeftButton, {}, TabCentre(0));
    EXPECT_TRUE(order.isEmpty());
    QTest::mouseClick(tabs.get(), Qt::LeftButton, {}, TabCentre(1));
    EXPECT_EQ(order, QStringList({"before", "changed"}));
    EXPECT_EQ(tabs->CurrentTab(), 1);
    order.clear();
    // Unlike a click, a call for the tab already current still emits the first signal, but not the
    // second, and succeeds.
    EXPECT_EQ(tabs->SetCurrentTab(1), 0);
    EXPECT_EQ(order, QStringList({"before"}));
    EXPECT_EQ(tabs->SetCurrentTab(2), QTabControl::kBadIndex);
}

// Removing the current last tab selects the previous one; otherwise the
// index stays (the next tab takes its place); a tab removed in front moves
// it down.
TEST_F(TabControl, RemoveKeepsASensibleCurrentTab)
{
    // The tabs go from a b c d to a b c, then a c, then c, then none. Page c is the current one
    // after each removal until the last, at index 2, then 1, then 0.
    QWidget* pages[4] = {AddPage("a"), AddPage("b"), AddPage("c"), AddPage("d")};
    tabs->SetCurrentTab(3);
    EXPECT_EQ(tabs->RemoveTab(3), 0);
    EXPECT_EQ(tabs->CurrentTab(), 2);
    EXPECT_FALSE(pages[2]->isHidden());
    tabs->SetCurrentTab(1);
    EXPECT_EQ(tabs->RemoveTab(1), 0);
    EXPECT_EQ(tabs->CurrentTab(), 1);
    EXPECT_FALSE(pages[2]->isHidden());
    EXPECT_EQ(tabs->RemoveTab(0), 0);
    EXPECT_EQ(tabs->CurrentTab(), 0);
    EXPECT_EQ(tabs->GetPage(0), pages[2]);
    EXPECT_EQ(tabs->RemoveTab(5), QTabControl::kBadIndex);
    EXPECT_EQ(tabs->RemoveTab(0), 0);
    EXPECT_EQ(tabs->CurrentTab(), -1);
}

// A tab inserted in front of the current one keeps the shown page current.
TEST_F(TabControl, InsertInFrontMovesTheCurrentIndex)
{
    QWidget* first = AddPage("a");
    auto* front = new QWidget(tabs.get());
    EXPECT_EQ(tabs->AddTab(0, "front", front), 0);
    EXPECT_EQ(tabs->CurrentTab(), 1);
    EXPECT_EQ(tabs->GetPage(tabs->CurrentTab()), first);
    EXPECT_TRUE(front->isHidden());
}

TEST_F(TabControl, AddTabRefusals)
{
    QWidget stranger;
    auto* page = new QWidget(tabs.get());
    // With no tabs yet, 0 is the only index accepted; 1 would leave a gap.
    EXPECT_EQ(tabs->AddTab(1, "x", page), QTabControl::kBadIndex);
    EXPECT_EQ(tabs->AddTab(-1, "x", page), QTabControl::kBadIndex);
    EXPECT_EQ(tabs->AddTab(0, "x", nullptr), QTabControl::kNullPage);
    EXPECT_EQ(tabs->AddTab(0, "x", &stranger), QTabControl::kNotChild);
    EXPECT_EQ(tabs->TabCount(), 0);
}

TEST_F(TabControl, HitTestAndScrollButtons)
{
    // Twenty tabs are wider than the 600-pixel strip, which brings up the scroll buttons.
    for (int i = 1; i <= 20; ++i) {
        AddPage(QString("%1. Display").arg(i));
    }
    tabs->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.get()));
    const int W = tabs->width();
    const int th = tabs->StripHeight();
    const int stripY = tabs->height() - th / 2;
    EXPECT_EQ(tabs->LeftButtonState(), QTabControl::kDisabled);
    EXPECT_EQ(tabs->RightButtonState(), QTabControl::kEnabled);
    // The left button is disabled at the first tab: nothing.
    EXPECT_EQ(tabs->HitTest(QPoint(W - 2 * th + 3, stripY)), QTabControl::kHitNothing);
    EXPECT_EQ(tabs->HitTest(QPoint(W - th + 3, stripY)), QTabControl::kHitRightButton);
    EXPECT_EQ(tabs->HitTest(QPoint(10, 10)), QTabControl::kHitNothing);
    EXPECT_EQ(tabs->HitTest(TabCentre(2)), 2);

    // Press, press and the double click's press: three tabs on. The QWindow
    // overload sends the press that the QWidget one leaves out.
    tabs->winId();
    QWindow* window = tabs->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(W - th + 5, stripY));
    EXPECT_EQ(tabs->FirstVisibleTab(), 3);
    EXPECT_EQ(tabs->LeftButtonState(), QTabControl::kEnabled);
    EXPECT_EQ(tabs->HitTest(QPoint(W - 2 * th + 3, stripY)), QTabControl::kHitLeftButton);
    // One click scrolls back by one tab, from 3 to 2.
    QTest::mouseClick(tabs.get(), Qt::LeftButton, {}, QPoint(W - 2 * th + 3, stripY));
    EXPECT_EQ(tabs->FirstVisibleTab(), 2);

    // Showing the last tab scrolls it into view and disables the right button.
    tabs->SetCurrentTab(19);
    EXPECT_EQ(tabs->RightButtonState(), QTabControl::kDisabled);
    EXPECT_GT(tabs->FirstVisibleTab(), 2);
}

TEST_F(TabControl, AllTabsFitShowNoButtons)
{
    AddPage("1. Live");
    AddPage("2. Playback");
    // Hidden differs from disabled: a button is disabled when the strip scrolls but has reached
    // that end, and hidden when there is nothing to scroll.
    EXPECT_EQ(tabs->LeftButtonState(), QTabControl::kHidden);
    EXPECT_EQ(tabs->FirstVisibleTab(), 0);
}

// A missing skin file: false, no strip, and the pages still switch.
TEST_F(TabControl, MissingSkinHidesTheStripButPagesSwitch)
{
    QWidget* first = AddPage("a");
    QWidget* second = AddPage("b");
    // The fixture has already loaded a good skin, so this also shows that a failed load takes the
    // strip away instead of keeping the old one.
    EXPECT_FALSE(tabs->LoadSkin(":/images/nothing-here/", true));
    EXPECT_FALSE(tabs->IsStripShown());
    EXPECT_EQ(tabs->StripHeight(), 0);
    EXPECT_EQ(tabs->HitTest(QPoint(5, tabs->height() - 5)), QTabControl::kHitNothing);
    EXPECT_EQ(tabs->SetCurrentTab(1), 0);
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
}

TEST_F(TabControl, ValuesAndTexts)
{
    AddPage("a");
    AddPage("b");
    EXPECT_EQ(tabs->SetTabValue(1, 7), 0);
    EXPECT_EQ(tabs->GetValue(1), 7);
    EXPECT_EQ(tabs->IndexOfValue(7), 1);
    EXPECT_EQ(tabs->IndexOfValue(8), -1);
    // An index out of range reads as 0 and not as an error code, so the result alone does not tell
    // a missing tab from one whose value is 0.
    EXPECT_EQ(tabs->GetValue(9), 0);
    EXPECT_EQ(tabs->SetTabText(0, "Live"), 0);
    // GetTabText gives a pointer, null for an index without a tab, so callers have to test it
    // before reading the text.
    EXPECT_EQ(*tabs->GetTabText(0), "Live");
    EXPECT_EQ(tabs->GetTabText(2), nullptr);
    EXPECT_EQ(tabs->IndexOfPage(tabs->GetPage(1)), 1);
}

} // namespace
