// The browser control: the tree's insertion, expansion, deletion and
// current item; mouse, keys and scrolling; the scroll bars' ranges; skin
// failure; the active and inactive looks.
#include "QtAppFixture.h"

#include "Controls/ControlFonts.h"
#include "Controls/QBrowserControl.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using B = QBrowserControl;

class BrowserControl : public QtAppFixture {
protected:
    void SetUp() override
    {
        QtAppFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        browser = std::make_unique<QBrowserControl>();
        browser->resize(300, 200);
        browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
    }

    BrowserHandle Add(const QString& text, BrowserHandle parent = B::kNoParent, BrowserHandle position = B::kLastChild)
    {
        return browser->AddItem(text, parent, position);
    }
    const BrowserItemC& Item(BrowserHandle handle) const { return *browser->FindItem(handle); }
    // The y of the middle of a shown row (0 = the first row shown).
    int RowY(int row) const { return browser->Borders().top() + row * browser->RowHeight() + browser->RowHeight() / 2; }
    // The x of a point inside the button cell of an item of the level.
    int ButtonX(int level) const
    {
        return browser->Borders().left() + level * browser->ButtonWidth() + browser->ButtonWidth() / 2;
    }

    std::unique_ptr<QBrowserControl> browser;
};

TEST_F(BrowserControl, AddRefusesUnknownHandlesAndItemsBelowTheDeepestLevel)
{
    const BrowserHandle top = Add("Show");
    ASSERT_NE(top, B::kNullHandle);
    EXPECT_EQ(Add("x", 12345), B::kNullHandle);
    EXPECT_EQ(Add("x", top, 999), B::kNullHandle);
    EXPECT_EQ(browser->ItemCount(), 1);
    EXPECT_FALSE(Item(top).m_hasChildren);
    for (const BrowserHandle reserved : {B::kNoParent, B::kFirstChild, B::kLastChild}) {
        EXPECT_EQ(browser->FindItem(reserved), nullptr);
    }
    // Levels 0 to 49 exist; a 51st level is refused.
    BrowserHandle parent = top;
    for (int level = 1; level < B::kMaxLevels; ++level) {
        parent = Add(QString("L%1").arg(level), parent);
        ASSERT_NE(parent, B::kNullHandle) << level;
    }
    EXPECT_EQ(Item(parent).m_level, B::kMaxLevels - 1);
    EXPECT_EQ(Add("too deep", parent), B::kNullHandle);
    EXPECT_EQ(browser->ItemCount(), B::kMaxLevels);
}

// First child, last child and "before this one" keep the list in
// pre-order; only the last of the siblings carries the last-child flag.
TEST_F(BrowserControl, PositionsKeepPreOrderAndLastChildFlags)
{
    const BrowserHandle a = Add("A");
    const BrowserHandle a1 = Add("a1", a);
    const BrowserHandle a2 = Add("a2", a);
    const BrowserHandle a0 = Add("a0", a, B::kFirstChild);
    const BrowserHandle a15 = Add("a1.5", a, a2);
    const BrowserHandle b = Add("B", B::kNoParent, B::kFirstChild);
    std::vector<BrowserHandle> order;
    for (BrowserHandle top = b; top != B::kNullHandle; top = browser->GetNextSibling(top)) {
        order.push_back(top);
        for (BrowserHandle child = browser->GetFirstChild(top); child != B::kNullHandle;
             child = browser->GetNextSibling(child)) {
            order.push_back(child);
            EXPECT_EQ(browser->GetParentItem(child), top);
        }
    }
    EXPECT_EQ(order, (std::vector<BrowserHandle>{b, a, a0, a1, a15, a2}));
    EXPECT_EQ(browser->GetPrevSibling(a), b);
    EXPECT_EQ(browser->GetPrevSibling(a0), B::kNullHandle);
    for (const BrowserHandle h : {b, a0, a1, a15}) {
        EXPECT_FALSE(Item(h).m_lastChild) << browser->GetItemText(h).toStdString();
    }
    EXPECT_TRUE(Item(a).m_lastChild);
    EXPECT_TRUE(Item(a2).m_lastChild);
}

TEST_F(BrowserControl, CollapseHidesEveryDescendantAndExpandRestoresTheOpenLevels)
{
    const BrowserHandle a = Add("A");
    const BrowserHandle b1 = Add("b1", a);
    const BrowserHandle b2 = Add("b2", a);
    const BrowserHandle c1 = Add("c1", b1);
    const BrowserHandle d1 = Add("d1", c1);
    EXPECT_FALSE(Item(b1).m_shown);
    EXPECT_FALSE(Item(b2).m_shown);
    // Expanding an item that is itself hidden shows nothing yet.
    browser->ExpandItem(b1);
    EXPECT_FALSE(Item(c1).m_shown);
    browser->ExpandItem(a);
    EXPECT_TRUE(Item(b1).m_shown);
    EXPECT_TRUE(Item(b2).m_shown);
    EXPECT_TRUE(Item(c1).m_shown);
    EXPECT_FALSE(Item(d1).m_shown); // c1 is collapsed
    browser->CollapseItem(a);
    for (const BrowserHandle h : {b1, b2, c1}) {
        EXPECT_FALSE(Item(h).m_shown);
    }
    EXPECT_TRUE(browser->IsItemExpanded(b1));
    browser->ToggleItem(a);
    EXPECT_TRUE(Item(c1).m_shown);
    EXPECT_EQ(browser->GetNextVisibleItem(b1), c1);
    EXPECT_EQ(browser->GetNextVisibleItem(c1), b2);
    EXPECT_EQ(browser->GetNextVisibleItem(d1), B::kNullHandle); // d1 is not shown
    EXPECT_EQ(browser->ExpandItem(12345), B::kBadHandle);
}

TEST_F(BrowserControl, DeleteUpdatesTheParentAndTheSiblings)
{
    const BrowserHandle a = Add("A");
    const BrowserHandle only = Add("only", a);
    browser->ExpandItem(a);
    EXPECT_EQ(browser->DeleteItem(only), 0);
    EXPECT_FALSE(Item(a).m_hasChildren);
    EXPECT_TRUE(browser->IsItemExpanded(a));
    const BrowserHandle b = Add("B");
    const BrowserHandle b1 = Add("b1", b);
    const BrowserHandle b2 = Add("b2", b);
    const BrowserHandle b3 = Add("b3", b);
    Add("b3 child", b3);
    EXPECT_EQ(browser->DeleteItem(b3), 0);
    EXPECT_TRUE(Item(b2).m_lastChild);
    EXPECT_FALSE(Item(b1).m_lastChild);
    EXPECT_TRUE(Item(b).m_hasChildren);
    EXPECT_EQ(browser->ItemCount(), 4);
    EXPECT_EQ(browser->DeleteItem(b3), B::kBadHandle);
}

TEST_F(BrowserControl, DeletingTheCurrentItemOrAnAncestorLeavesNoneAndKeysDoNothing)
{
    const BrowserHandle a = Add("A");
    const BrowserHandle b = Add("b", a);
    const BrowserHandle c = Add("c", b);
    ASSERT_EQ(browser->SetCurrentItem(c), 0);
    EXPECT_TRUE(Item(c).m_shown); // its ancestors were expanded
    EXPECT_EQ(browser->GetCurrentItem(), c);
    browser->DeleteItem(b);
    EXPECT_EQ(browser->GetCurrentItem(), B::kNullHandle);
    QSignalSpy selected(browser.get(), &QBrowserControl::itemSelected);
    QSignalSpy toggled(browser.get(), &QBrowserControl::itemToggled);
    for (const int key : {Qt::Key_Return, Qt::Key_F4, Qt::Key_Left, Qt::Key_Right, Qt::Key_Down}) {
        browser->OnKeyDown(key);
    }
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_TRUE(browser->IsItemExpanded(a));
    browser->SetCurrentItem(a);
    browser->DeleteItem(a);
    EXPECT_EQ(browser->GetCurrentItem(), B::kNullHandle);
}

TEST_F(BrowserControl, PressesOnButtonTextAndIndent)
{
    const BrowserHandle parent = Add("Cue Lists");
    const BrowserHandle child = Add("List 1", parent);
    browser->ExpandItem(parent);
    QSignalSpy toggled(browser.get(), &QBrowserControl::itemToggled);
    // Left of the child's indentation: nothing.
    EXPECT_EQ(browser->HitTest(QPoint(ButtonX(0), RowY(1))).part, B::HIT_INDENT);
    QTest::mousePress(browser.get(), Qt::LeftButton, {}, QPoint(ButtonX(0), RowY(1)));
    EXPECT_EQ(browser->GetCurrentItem(), B::kNullHandle);
    EXPECT_EQ(toggled.count(), 0);
    // On the parent's text: current, toggled reports the unchanged flag.
    QTest::mousePress(browser.get(), Qt::LeftButton, {}, QPoint(ButtonX(3), RowY(0)));
    EXPECT_EQ(browser->GetCurrentItem(), parent);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.takeFirst().at(0).toBool());
    EXPECT_TRUE(browser->IsItemExpanded(parent));
    // On its button: collapses.
    QTest::mousePress(browser.get(), Qt::LeftButton, {}, QPoint(ButtonX(0), RowY(0)));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_FALSE(toggled.takeFirst().at(0).toBool());
    EXPECT_FALSE(Item(child).m_shown);
    // A double click with the right button chooses the alternate way.
    QSignalSpy selected(browser.get(), &QBrowserControl::itemSelected);
    QTest::mouseDClick(browser.get(), Qt::RightButton, {}, QPoint(ButtonX(3), RowY(0)));
    ASSERT_GE(selected.count(), 1);
    EXPECT_TRUE(selected.last().at(0).toBool());
}

TEST_F(BrowserControl, KeysSelectToggleAndWalk)
{
    const BrowserHandle a = Add("A");
    const BrowserHandle a1 = Add("a1", a);
    const BrowserHandle b = Add("B");
    browser->SetCurrentItem(a);
    QSignalSpy selected(browser.get(), &QBrowserControl::itemSelected);
    QSignalSpy toggled(browser.get(), &QBrowserControl::itemToggled);
    browser->OnKeyDown(Qt::Key_Return);
    browser->OnKeyDown(Qt::Key_F4);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_FALSE(selected.at(0).at(0).toBool());
    EXPECT_TRUE(selected.at(1).at(0).toBool());
    browser->OnKeyDown(Qt::Key_Right); // expands
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    browser->OnKeyDown(Qt::Key_Right); // to the first child
    EXPECT_EQ(browser->GetCurrentItem(), a1);
    browser->OnKeyDown(Qt::Key_Down);
    EXPECT_EQ(browser->GetCurrentItem(), b);
    browser->OnKeyDown(Qt::Key_Down); // nothing below
    EXPECT_EQ(browser->GetCurrentItem(), b);
    browser->OnKeyDown(Qt::Key_Up);
    browser->OnKeyDown(Qt::Key_Left); // to the parent
    EXPECT_EQ(browser->GetCurrentItem(), a);
    browser->OnKeyDown(Qt::Key_Left); // collapses
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
    EXPECT_FALSE(Item(a1).m_shown);
}

// 10 rows in a list area 4 rows high.
TEST_F(BrowserControl, MovingTheCurrentItemScrollsItIntoView)
{
    std::vector<BrowserHandle> rows;
    rows.reserve(10);
    for (int i = 0; i < 10; ++i) {
        rows.push_back(Add(QString("Item %1").arg(i)));
    }
    const QMargins borders = browser->Borders();
    browser->resize(300, borders.top() + borders.bottom() + 4 * browser->RowHeight());
    ASSERT_TRUE(browser->IsVerticalBarShown());
    ASSERT_FALSE(browser->IsHorizontalBarShown());
    EXPECT_EQ(browser->VerticalBar().PageStep(), 4);
    browser->SetCurrentItem(rows[0]);
    for (int i = 0; i < 6; ++i) {
        browser->OnKeyDown(Qt::Key_Down);
    }
    EXPECT_EQ(browser->GetCurrentItem(), rows[6]);
    EXPECT_EQ(browser->FirstRow(), 3);
    EXPECT_EQ(browser->VerticalBar().Value(), 3);
    // A page is 4 rows; PageDown stops at the last shown item.
    browser->OnKeyDown(Qt::Key_PageDown);
    browser->OnKeyDown(Qt::Key_PageDown);
    EXPECT_EQ(browser->GetCurrentItem(), rows[9]);
    EXPECT_EQ(browser->FirstRow(), 6);
    browser->OnKeyDown(Qt::Key_PageUp);
    EXPECT_EQ(browser->GetCurrentItem(), rows[5]);
    EXPECT_EQ(browser->FirstRow(), 5);
    // ScrollRows: positive towards the start, within the bar's range.
    browser->ScrollRows(0);
    EXPECT_EQ(browser->FirstRow(), 5);
    browser->ScrollRows(-10);
    EXPECT_EQ(browser->FirstRow(), 6);
    browser->ScrollRows(2);
    EXPECT_EQ(browser->FirstRow(), 4);
    EXPECT_EQ(browser->HitTest(QPoint(ButtonX(3), RowY(0))).item, rows[4]);
    browser->ScrollRows(10);
    EXPECT_EQ(browser->FirstRow(), 0);
    // Without the vertical bar scrolling does nothing.
    browser->resize(300, 400);
    ASSERT_FALSE(browser->IsVerticalBarShown());
    browser->ScrollRows(-3);
    EXPECT_EQ(browser->FirstRow(), 0);
}

// A text of exactly the width in the font, or an empty text.
QString TextOfWidth(const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    for (int wide = 0; wide < 120; ++wide) {
        for (int narrow = 0; narrow < 12; ++narrow) {
            const QString text = QString(wide, 'x') + QString(narrow, 'i');
            if (metrics.horizontalAdvance(text) == width) {
                return text;
            }
        }
    }
    return {};
}

// Without a skin (no borders, no buttons) the widest row needs its text
// width + 5 pixels; the bar counts in 8-pixel steps.
TEST_F(BrowserControl, HorizontalBarCountsEightPixelStepsAndResetsWhenHidden)
{
    ASSERT_TRUE(browser->LoadSkin(""));
    const QFont leaf = ControlFont("Microsoft Sans Serif", 9);
    struct CaseC {
        int widest;
        int maximum;
    };
    for (const CaseC c : {CaseC{400, 49}, CaseC{403, 51}}) {
        SCOPED_TRACE(c.widest);
        while (browser->ItemCount() > 0) {
            browser->DeleteItem(browser->HitTest(QPoint(1, 1)).item);
        }
        browser->resize(300, 100);
        const QString text = TextOfWidth(leaf, c.widest - 5);
        ASSERT_FALSE(text.isEmpty());
        const BrowserHandle parent = Add(text);
        ASSERT_TRUE(browser->IsHorizontalBarShown());
        ASSERT_FALSE(browser->IsVerticalBarShown());
        EXPECT_EQ(browser->HorizontalBar().Minimum(), 0);
        EXPECT_EQ(browser->HorizontalBar().Maximum(), c.maximum);
        EXPECT_EQ(browser->HorizontalBar().PageStep(), 300 / 8);
        Add("child", parent);
        browser->ExpandItem(parent);
    }
    // The operator scrolls one step right; a relayout that hides the bar
    // brings the rows back to their place.
    auto* bar = const_cast<QScrollBarControl*>(&browser->HorizontalBar());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->PartRect(QScrollBarControl::SecondButton).center());
    ASSERT_EQ(browser->HorizontalBar().Value(), 1);
    EXPECT_EQ(browser->HitTest(QPoint(15, RowY(1))).part, B::HIT_TEXT); // the child's text moved left by 8
    browser->resize(600, 100);
    ASSERT_FALSE(browser->IsHorizontalBarShown());
    EXPECT_EQ(browser->HorizontalBar().Value(), 0);
    EXPECT_EQ(browser->HitTest(QPoint(15, RowY(1))).part, B::HIT_INDENT);
}

TEST_F(BrowserControl, FailedSkinLeavesAFlatWorkingBrowser)
{
    EXPECT_FALSE(browser->LoadSkin("/nonexistent/skin/"));
    EXPECT_EQ(browser->Borders(), QMargins());
    const BrowserHandle a = Add("A");
    const BrowserHandle b = Add("B");
    browser->SetCurrentItem(b);
    // Without buttons the text cell starts at the indentation.
    EXPECT_EQ(browser->HitTest(QPoint(1, RowY(0))).part, B::HIT_TEXT);
    browser->OnKeyDown(Qt::Key_Up);
    EXPECT_EQ(browser->GetCurrentItem(), a);
    // A null handle sets the control's own text colour.
    EXPECT_EQ(browser->SetItemColor(QColor(10, 200, 10), B::kNullHandle), 0);
    EXPECT_EQ(browser->m_textColour, QColor(10, 200, 10));
    EXPECT_EQ(browser->SetItemColor(Qt::red, 12345), B::kBadHandle);
    const QImage shot = browser->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), browser->m_inactiveCurrentFill); // the current row, drawn flat
    EXPECT_EQ(shot.pixelColor(0, RowY(1)), browser->m_backgroundColour);
}

// Frame 1 of the border and the active fill while active, frame 0 and the
// inactive fill while not.
TEST_F(BrowserControl, ActiveAndInactiveLooks)
{
    browser->setWindowTitle("Browser");
    Add("Show");
    const BrowserHandle current = Add("Cues");
    browser->SetCurrentItem(current);
    const QPoint border(browser->width() / 2, 0);
    const QPoint fill(browser->width() - 40, RowY(1) + 3);
    browser->SetActive(true);
    QImage shot = browser->grab().toImage();
    EXPECT_EQ(shot.pixelColor(border), QColor(199, 139, 7));
    EXPECT_EQ(shot.pixelColor(fill), browser->m_activeCurrentFill);
    browser->SetActive(false);
    shot = browser->grab().toImage();
    EXPECT_NE(shot.pixelColor(border), QColor(199, 139, 7));
    EXPECT_EQ(shot.pixelColor(fill), browser->m_inactiveCurrentFill);
}

// A row's own background fills the row behind a text that reads on it; the
// current row keeps the current fill and its text colour.
TEST_F(BrowserControl, ARowsBackgroundLiesUnderReadableText)
{
    const BrowserHandle marked = Add("Patch Display Marked");
    Add("Plain");
    const BrowserHandle current = Add("Current Marked");
    const QColor grey(192, 192, 192);
    EXPECT_EQ(browser->GetItemBackground(marked), QColor(Qt::transparent));
    EXPECT_EQ(browser->SetItemBackground(grey, marked), 0);
    EXPECT_EQ(browser->SetItemBackground(grey, current), 0);
    EXPECT_EQ(browser->SetItemBackground(grey, 12345), B::kBadHandle);
    EXPECT_EQ(browser->GetItemBackground(marked), grey);
    EXPECT_EQ(browser->GetItemColor(marked), QColor(Qt::transparent)) << "the text colour is apart";
    browser->SetCurrentItem(current);
    browser->SetActive(true);

    const QImage shot = browser->grab().toImage();
    const int right = browser->width() - browser->Borders().right() - 4;
    EXPECT_EQ(shot.pixelColor(right, RowY(0)), grey);
    EXPECT_EQ(shot.pixelColor(right, RowY(1)), browser->m_backgroundColour);
    EXPECT_EQ(shot.pixelColor(right, RowY(2)), browser->m_activeCurrentFill);
    // The text on the grey row is dark; on the current row it is the
    // current text colour (white), never the grey of the mark.
    const auto darkest = [&](int y) {
        int least = 255;
        for (int x = browser->Borders().left(); x < right; ++x)
            least = std::min(least, qGray(shot.pixel(x, y)));
        return least;
    };
    const auto lightest = [&](int y) {
        int most = 0;
        for (int x = browser->Borders().left(); x < right; ++x)
            most = std::max(most, qGray(shot.pixel(x, y)));
        return most;
    };
    EXPECT_LT(darkest(RowY(0)), 60);
    EXPECT_GT(lightest(RowY(2)), 240);
}

} // namespace
