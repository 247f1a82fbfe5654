/*
 * Draws a tabbed container from skin images and keeps the page of the current tab on view. Tabs
 * are measured into strip coordinates that ignore scrolling; hit testing and painting both
 * subtract a shift taken from the first visible tab to get the place on screen. Adding, removing,
 * renaming and resizing measure the tabs again, while a selection or a scroll button only moves
 * the first visible tab over the rectangles already there. A selection hides the old page, emits
 * tabSelectionChangedBefore and then shows the new page. A skin has to be loaded first, because
 * the strip and its sizes come from the images.
 */
#include "Controls/QTabControl.h"

#include "Controls/ControlsPalette.h"
#include "Controls/ControlsResources.h"
#include "Controls/InclusiveRect.h"
#include "Controls/ICommandLineLookC.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// One row per skin image; its index must equal the Skin value it is loaded into, because LoadSkin
// uses one number for both arrays.
struct TabSkinFileC {
    const char* file;
    int frames;
    int left;
    int right;
    // True gives the skin magenta as its colour argument, false the transparent colour.
    bool masked;
};

// In the order LoadSkin loads them (top, bottom, left, right, item,
// button, glyphs).
constexpr TabSkinFileC kTabSkinFiles[] = {
    {"tc_frmtop.png", 2, 11, 11, false},    {"tc_frmbottom.png", 2, 11, 11, false},
    {"tc_frmleft.png", 2, 0, 0, false},     {"tc_frmright.png", 2, 0, 0, false},
    {"tc_frmitem.png", 3, 15, 15, true},    {"tc_scrollbtn.png", 1, 0, 0, false},
    {"tc_scrollglyphs.png", 4, 0, 0, false},
};
// The first four rows are the frame images, which are needed even when the strip is not shown.
constexpr int kFrameSkins = 4;
// A tab is its text width plus this.
constexpr int kTabPadding = 22;
// Frame numbers inside the glyph image, handed to Paint as they are.
constexpr int kGlyphLeft = 0, kGlyphLeftDisabled = 1, kGlyphRight = 2, kGlyphRightDisabled = 3;

} // namespace

QTabControl::QTabControl(QWidget* parent)
    : QWidget(parent), m_otherFont(QStringLiteral("Arial"), 10, QFont::Bold),
      m_currentFont(QStringLiteral("Arial"), 10, QFont::Bold)
{
    InitControlsResources();
    // paintEvent covers the whole widget itself, so Qt need not clear it first; this avoids
    // flicker, but any area left unpainted there would show garbage.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // An empty folder only resets the sizes, so the strip stays hidden until a later call loads
    // real images.
    LoadSkin(QString(), true);
}

QTabControl::~QTabControl() = default;

// ---- skin ------------------------------------------------------------------------------------

bool QTabControl::LoadSkin(const QString& directory, bool stripShown)
{
    // Set before the branches below, since ClearSkin turns it off again: an empty folder or a
    // failed load ends with the strip hidden whatever was asked.
    m_stripShown = stripShown;
    if (directory.isEmpty()) {
        ClearSkin();
        return true;
    }
    const auto load = [&](int skin) {
        const TabSkinFileC& file = kTabSkinFiles[skin];
        // The names are joined without a separator, so the folder must end with one.
        return m_skins[skin].Load(directory + QLatin1String(file.file), file.frames, file.left, file.right, 0,
                                  0, file.masked ? ControlsPalette::kMagenta : QColor(Qt::transparent));
    };
    for (int skin = 0; skin < kFrameSkins; ++skin) {
        if (!load(skin)) {
            ClearSkin();
            return false;
        }
    }
    m_topHeight = m_skins[kTop].Pixmap().height();
    m_bottomHeight = m_skins[kBottom].Pixmap().height();
    // The side images hold two frames next to each other, so one frame is half the width: a 12
    // pixel image gives a 6 pixel border.
    m_leftWidth = m_skins[kLeft].Pixmap().width() / 2;
    m_rightWidth = m_skins[kRight].Pixmap().width() / 2;
    // Serves both as the gap before the first tab and as the gap between tabs.
    m_spacing = std::max(m_leftWidth, m_rightWidth);
    if (!m_stripShown) {
        // Without tabs the strip is just the top frame, so code that starts the body at
        // m_stripHeight works in both modes.
        m_stripHeight = m_topHeight;
        m_skins[kItem].Clear();
        m_skins[kButton].Clear();
        m_skins[kGlyphs].Clear();
        return true;
    }
    for (int skin = kItem; skin < kSkinCount; ++skin) {
        if (!load(skin)) {
            ClearSkin();
            return false;
        }
    }
    // The tab image sets the height of the strip, and with it the side of the square scroll
    // buttons.
    m_stripHeight = m_skins[kItem].Pixmap().height();
    UpdateLayout(kMeasure);
    update();
    return true;
}

void QTabControl::ClearSkin()
{
    for (SkinPixmapC& skin : m_skins) {
        skin.Clear();
    }
    m_stripShown = false;
    // Zero sizes make the page area nearly fill the widget and make the painting code skip the
    // frames.
    m_spacing = m_stripHeight = m_leftWidth = m_rightWidth = m_topHeight = m_bottomHeight = 0;
}

// ---- tabs ------------------------------------------------------------------------------------

void QTabControl::ShowPage(int index, bool shown)
{
    // Accepts any index, so callers can pass m_currentTab while it is -1.
    if (ValidIndex(index) && m_tabs[static_cast<size_t>(index)]->page != nullptr) {
        m_tabs[static_cast<size_t>(index)]->page->setVisible(shown);
    }
}

int QTabControl::AddTab(int index, const QString& text, QWidget* page)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > TabCount()) {
        return kBadIndex;
    }
    if (page == nullptr) {
        return kNullPage;
    }
    if (page->parentWidget() != this) {
        return kNotChild;
    }
    auto tab = std::make_unique<TabItemC>();
    tab->text = text;
    tab->page = page;
    m_tabs.insert(m_tabs.begin() + index, std::move(tab));
    // The first tab becomes current without any signal; later ones start hidden and leave the
    // selection alone.
    if (m_currentTab < 0) {
        m_currentTab = index;
        page->show();
    } else {
        // A tab in front of the current one moves the current index with it,
        // so the page shown stays the current one.
        if (index <= m_currentTab) {
            // With tab 1 current, inserting at 1 pushes it to 2, and the index follows.
            ++m_currentTab;
        }
        page->hide();
    }
    page->setGeometry(PageRect());
    UpdateLayout(kMeasure);
    update();
    return index;
}

int QTabControl::RemoveTab(int index)
{
    if (!ValidIndex(index)) {
        return kBadIndex;
    }
    const int count = TabCount();
    // Three cases move the index. The only tab leaves -1, a current last tab hands over to its
    // left neighbour (2 of 0..2 becomes 1), and a tab before the current one shifts it down. When
    // a current tab in the middle goes, the index stays and now names the tab that followed.
    if (count == 1) {
        m_currentTab = -1;
    } else if (index == m_currentTab && index == count - 1) {
        m_currentTab = index - 1;
    } else if (index < m_currentTab) {
        --m_currentTab;
    }
    // Must run before the erase, while the index still names the tab being removed.
    ShowPage(index, false);
    m_tabs.erase(m_tabs.begin() + index);
    // Emitted for every removal, even when the current page stays the same; listeners already see
    // the new count and index.
    Q_EMIT tabSelectionChangedBefore();
    ShowPage(m_currentTab, true);
    // One step is enough because one tab was removed: with four tabs and 3 first, the removal
    // leaves 2. UpdateLayout clamps too, but returns early when the strip is hidden.
    if (m_firstVisible > 0 && m_firstVisible >= TabCount()) {
        --m_firstVisible;
    }
    UpdateLayout(kMeasure);
    update();
    return 0;
}

void QTabControl::RemoveAllTabs()
{
    // The pages have to be hidden while the tabs still point to them; after the clear they could
    // not be reached from here.
    for (int i = 0; i < TabCount(); ++i) {
        ShowPage(i, false);
    }
    m_tabs.clear();
    m_currentTab = -1;
    m_firstVisible = 0;
    Q_EMIT tabSelectionChangedBefore();
    UpdateLayout(kMeasure);
    update();
}

int QTabControl::SetCurrentTab(int index)
{
    if (!ValidIndex(index)) {
        return kBadIndex;
    }
    ShowPage(m_currentTab, false);
    m_currentTab = index;
    // Listeners run between the hide and the show with CurrentTab() already new. The signal is
    // sent even if the index did not change; tabSelectionChanged is not sent from here.
    Q_EMIT tabSelectionChangedBefore();
    ShowPage(m_currentTab, true);
    UpdateLayout(kShowCurrent);
    update();
    return 0;
}

int QTabControl::SelectTab(int index, bool notify)
{
    if (!ValidIndex(index)) {
        return kBadIndex;
    }
    // Without notify the current tab goes through the full sequence again, so its listeners are
    // told once more.
    if (!(notify && index == m_currentTab)) {
        ShowPage(m_currentTab, false);
        m_currentTab = index;
        Q_EMIT tabSelectionChangedBefore();
        ShowPage(m_currentTab, true);
        if (notify) {
            Q_EMIT tabSelectionChanged();
        }
    }
    // Runs even when the selection was skipped, so clicking a partly hidden current tab still
    // scrolls it into view.
    UpdateLayout(kShowCurrent);
    update();
    return 0;
}

int QTabControl::SetTabText(int index, const QString& text)
{
    if (!ValidIndex(index)) {
        return kBadIndex;
    }
    m_tabs[static_cast<size_t>(index)]->text = text;
    // A new width moves every tab after this one, so all are measured again.
    UpdateLayout(kMeasure);
    update();
    return 0;
}

const QString* QTabControl::GetTabText(int index) const
{
    // Points into the tab itself. Each tab is held by its own unique_ptr, so the pointer survives
    // insertions and ends with the removal of that tab.
    return ValidIndex(index) ? &m_tabs[static_cast<size_t>(index)]->text : nullptr;
}

QWidget* QTabControl::GetPage(int index) const
{
    return ValidIndex(index) ? m_tabs[static_cast<size_t>(index)]->page : nullptr;
}

int QTabControl::IndexOfPage(const QWidget* page) const
{
    for (int i = 0; i < TabCount(); ++i) {
        if (m_tabs[static_cast<size_t>(i)]->page == page) {
            return i;
        }
    }
    return -1;
}

int QTabControl::SetTabValue(int index, int value)
{
    if (!ValidIndex(index)) {
        return kBadIndex;
    }
    m_tabs[static_cast<size_t>(index)]->value = value;
    return 0;
}

int QTabControl::GetValue(int index) const
{
    // 0 is also a legal value, so it does not prove that the index was bad.
    return ValidIndex(index) ? m_tabs[static_cast<size_t>(index)]->value : 0;
}

int QTabControl::IndexOfValue(int value) const
{
    for (int i = 0; i < TabCount(); ++i) {
        // Values need not be unique; the lowest index wins.
        if (m_tabs[static_cast<size_t>(i)]->value == value) {
            return i;
        }
    }
    return -1;
}

QRect QTabControl::TabRect(int index) const
{
    return ValidIndex(index) ? m_tabs[static_cast<size_t>(index)]->rect : QRect();
}

// ---- active state and the extra widgets ----------------------------------------------------

void QTabControl::SetActive(bool active)
{
    m_active = active;
    // Becoming active replays the selection of the current tab, so listeners of
    // tabSelectionChangedBefore learn of it although the index is the same.
    if (active && ValidIndex(m_currentTab)) {
        ShowPage(m_currentTab, false);
        Q_EMIT tabSelectionChangedBefore();
        ShowPage(m_currentTab, true);
        UpdateLayout(kShowCurrent);
    }
    update();
    TellCommandLines();
}

void QTabControl::TellCommandLines()
{
    // A marked bottom widget ends the search, so command lines inside the pages are then not told.
    if (m_bottomWidget != nullptr && m_bottomIsCommandLine) {
        if (auto* line = dynamic_cast<ICommandLineLookC*>(m_bottomWidget)) {
            line->SetInactive(!m_active);
        }
        return;
    }
    // A channel display carries a command line of its own.
    for (const auto& tab : m_tabs) {
        if (tab->page == nullptr || !tab->page->inherits("DisplayChannelC")) {
            continue;
        }
        // findChildren searches all levels below the page, so the command line may be nested in
        // other widgets.
        for (QWidget* child : tab->page->findChildren<QWidget*>()) {
            if (auto* line = dynamic_cast<ICommandLineLookC*>(child)) {
                line->SetInactive(!m_active);
            }
        }
    }
}

// Keeps only a raw pointer: the owner must set another widget or null before deleting this one.
// The pages are laid out again because PageRect gives up the widget's height.
void QTabControl::SetTopWidget(QWidget* widget)
{
    if (widget == m_topWidget) {
        return;
    }
    m_topWidget = widget;
    LayoutPages();
    update();
}

void QTabControl::SetBottomWidget(QWidget* widget, bool isCommandLine)
{
    if (widget == m_bottomWidget && isCommandLine == m_bottomIsCommandLine) {
        return;
    }
    m_bottomWidget = widget;
    m_bottomIsCommandLine = isCommandLine;
    LayoutPages();
    update();
}

// ---- layout ----------------------------------------------------------------------------------

QRect QTabControl::PageRect() const
{
    const int W = width();
    const int H = height();
    int y1 = 0;
    int y2 = 0;
    if (m_tabsAtBottom) {
        y1 = m_topHeight;
        y2 = H - 1 - m_stripHeight + m_topHeight;
    } else {
        y1 = m_stripHeight;
        y2 = H - 1 - m_bottomHeight;
    }
    if (m_topWidget != nullptr) {
        y1 += m_topWidget->height();
    }
    if (m_bottomWidget != nullptr) {
        y2 -= m_bottomWidget->height();
    }
    // Leaves one row free at each end. With the strip at the top, height 200, strip 30 and bottom
    // frame 5, y1 is 30 and y2 is 194, so the page gets rows 31 to 193 and the active outline on
    // row 30 stays uncovered.
    return InclusiveRect(m_leftWidth, y1 + 1, W - 1 - m_rightWidth, y2 - 1);
}

void QTabControl::LayoutPages()
{
    const int W = width();
    const int H = height();
    const int innerWidth = W - m_leftWidth - m_rightWidth;
    if (m_tabsAtBottom) {
        if (m_topWidget != nullptr) {
            m_topWidget->setGeometry(m_leftWidth, m_topHeight, innerWidth, m_topWidget->height());
        }
        if (m_bottomWidget != nullptr) {
            m_bottomWidget->setGeometry(m_leftWidth, H - m_stripHeight - m_bottomWidget->height() + 2, innerWidth,
                                        m_bottomWidget->height());
        }
    }
    // Every layout, so every resize too, shows a widget that was hidden from outside; to keep it
    // away, take it out with SetTopWidget(nullptr).
    if (m_topWidget != nullptr && m_topWidget->isHidden()) {
        m_topWidget->show();
    }
    if (m_bottomWidget != nullptr && m_bottomWidget->isHidden()) {
        m_bottomWidget->show();
    }
    const QRect pages = PageRect();
    for (const auto& tab : m_tabs) {
        if (tab->page != nullptr) {
            tab->page->setGeometry(pages);
        }
    }
    // The width may have changed, and with it whether the tabs fit.
    UpdateLayout(kMeasure);
}

// Enabled while the tabs from the first visible one to the last need more than the available width
// and there is still a tab to scroll to. With width 400, strip 30 and top frame 5, 350 pixels are
// available. Needs at least one tab and a valid m_firstVisible, which UpdateLayout ensures before
// it gets here.
int QTabControl::RightStateFor() const
{
    const int available = width() - 2 * (m_stripHeight - m_topHeight);
    const int last = TabCount() - 1;
    const int span = m_tabs[static_cast<size_t>(last)]->rect.right() -
                     m_tabs[static_cast<size_t>(m_firstVisible)]->rect.left();
    return span > available && m_firstVisible != last ? kEnabled : kDisabled;
}

void QTabControl::UpdateButtonStates(bool rightToo)
{
    m_leftState = m_firstVisible == 0 ? kDisabled : kEnabled;
    if (rightToo) {
        m_rightState = RightStateFor();
    }
}

void QTabControl::UpdateLayout(int kind)
{
    if (!m_stripShown) {
        return;
    }
    // Only this kind rebuilds the rectangles; the others rely on those of the last measuring.
    if (kind == kMeasure) {
        // One font serves for all tabs, so a tab keeps its width when it becomes current.
        const QFontMetrics metrics(m_currentFont);
        int x = m_spacing;
        for (auto& tab : m_tabs) {
            const int width = metrics.horizontalAdvance(tab->text) + kTabPadding;
            tab->rect = QRect(x, 0, width, m_stripHeight);
            // With a spacing of 11 and a text 40 wide, the first tab is 62 wide at x 11 and the
            // next starts at 84.
            x += width + m_spacing;
        }
    }
    const int W = width();
    // The test uses the full width, since no room is needed for buttons when everything fits.
    // right() is the last pixel of the tab, so at width 400 a value of 399 fits and 400 does not.
    // Past this point there is at least one tab.
    if (m_tabs.empty() || m_tabs.back()->rect.right() < W) {
        m_firstVisible = 0;
        m_leftState = m_rightState = kHidden;
        return;
    }
    const int available = W - 2 * (m_stripHeight - m_topHeight);
    const int last = TabCount() - 1;
    // The tab count may have dropped since the last call, and the lambdas below index without a
    // check.
    m_firstVisible = std::clamp(m_firstVisible, 0, last);
    const auto left = [&](int index) { return m_tabs[static_cast<size_t>(index)]->rect.left(); };
    const auto right = [&](int index) { return m_tabs[static_cast<size_t>(index)]->rect.right(); };
    switch (kind) {
    case kLeftPressed:
        // One tab per press. The limit here and in the next case matters because a button still
        // held counts as live, so a double click can press once more at the end.
        m_firstVisible = std::max(0, m_firstVisible - 1);
        m_leftState = kPressed;
        m_rightState = RightStateFor();
        break;
    case kRightPressed:
        m_firstVisible = std::min(last, m_firstVisible + 1);
        m_leftState = m_firstVisible == 0 ? kDisabled : kEnabled;
        // Stays pressed even when the last tab is reached; the release works out whether it
        // becomes disabled.
        m_rightState = kPressed;
        break;
    case kShowCurrent:
        if (m_currentTab >= 0) {
            // Goes left directly to a current tab that lies before the view, then drops tabs on
            // the left until its right edge fits. With 350 available, a right edge at 500 and tabs
            // starting at 11, 111 and 211, the spans are 489, 389 and 289, so the third comes
            // first.
            if (m_currentTab < m_firstVisible) {
                m_firstVisible = m_currentTab;
            }
            while (right(m_currentTab) - left(m_firstVisible) > available && m_firstVisible != last) {
                ++m_firstVisible;
            }
        }
        UpdateButtonStates(true);
        break;
    case kMeasure: {
        bool moved = false;
        // After widening or a removal, tabs scrolled off on the left come back as long as the rest
        // still fits. The loop stops one tab too far and the step below undoes that: with 350
        // available and spans of 100, 250 and 400 from tabs 3, 2 and 1, it reaches 1 and returns
        // to 2.
        while (m_firstVisible > 0 && right(last) - left(m_firstVisible) < available) {
            --m_firstVisible;
            moved = true;
        }
        if (moved) {
            ++m_firstVisible;
        }
        UpdateButtonStates(true);
        break;
    }
    // Both releases land here: working the states out afresh replaces kPressed with enabled or
    // disabled.
    default: UpdateButtonStates(true); break;
    }
}

// ---- hit testing and the mouse --------------------------------------------------------------

int QTabControl::StripTop() const
{
    return m_tabsAtBottom ? height() - m_stripHeight : 0;
}

int QTabControl::HitTest(const QPoint& point) const
{
    if (!m_stripShown) {
        return kHitNothing;
    }
    const int W = width();
    const int th = m_stripHeight;
    const int top = StripTop();
    if (point.y() < top || point.y() >= top + th) {
        return kHitNothing;
    }
    // Both buttons are hidden together, so the left state speaks for both. At width 400 and strip
    // 30 they cover x 340 to 369 and 370 to 399. This comes before the tabs because the buttons
    // lie over them; a disabled button gives nothing, not the tab beneath.
    if (m_leftState != kHidden && point.x() >= W - 2 * th && point.x() < W) {
        // A button held down still counts: the double click's second press
        // comes while the first one holds it.
        const auto live = [](int state) { return state == kEnabled || state == kPressed; };
        if (point.x() < W - th) {
            return live(m_leftState) ? kHitLeftButton : kHitNothing;
        }
        return live(m_rightState) ? kHitRightButton : kHitNothing;
    }
    if (m_tabs.empty()) {
        return kHitNothing;
    }
    // Brings the first visible tab to x = m_spacing: a left edge of 211 with spacing 11 gives a
    // shift of 200. PaintStrip must use the same formula, or clicks would miss the drawn tabs.
    const int shift = m_tabs[static_cast<size_t>(m_firstVisible)]->rect.left() - m_spacing;
    for (int i = m_firstVisible; i < TabCount(); ++i) {
        const QRect onScreen = m_tabs[static_cast<size_t>(i)]->rect.translated(-shift, top);
        if (onScreen.contains(point)) {
            return i;
        }
    }
    return kHitNothing;
}

void QTabControl::PressAt(const QPoint& point)
{
    const int hit = HitTest(point);
    if (hit == kHitLeftButton) {
        UpdateLayout(kLeftPressed);
        update();
    } else if (hit == kHitRightButton) {
        UpdateLayout(kRightPressed);
        update();
    } else if (hit >= 0) {
        SelectTab(hit, true);
    }
}

void QTabControl::mousePressEvent(QMouseEvent* event)
{
    PressAt(event->position().toPoint());
    // The base handler ignores the event, so the parent widget receives the press as well.
    QWidget::mousePressEvent(event);
}

// The same steps as a press, then the base handler, which passes the event
// on to mousePressEvent: a double click acts as two presses.
void QTabControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    PressAt(event->position().toPoint());
    QWidget::mouseDoubleClickEvent(event);
}

void QTabControl::mouseReleaseEvent(QMouseEvent* event)
{
    // The position does not matter, so a button is let go even if the pointer has left it. At most
    // one is pressed, since pressing either recomputes the other.
    if (m_leftState == kPressed) {
        UpdateLayout(kLeftReleased);
        update();
    } else if (m_rightState == kPressed) {
        UpdateLayout(kRightReleased);
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void QTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPages();
}

// ---- painting --------------------------------------------------------------------------------

void QTabControl::PaintScrollButton(QPainter& painter, const QRect& square, int state, int enabledGlyph)
{
    m_skins[kButton].Paint(&painter, square, 0);
    // A pressed button keeps the enabled glyph; only kDisabled picks the grey counterpart of the
    // same arrow.
    const int glyph = state != kDisabled    ? enabledGlyph
                      : enabledGlyph == kGlyphLeft ? kGlyphLeftDisabled
                                                   : kGlyphRightDisabled;
    const SkinPixmapC& glyphs = m_skins[kGlyphs];
    const int gw = glyphs.FrameWidth();
    const int gh = glyphs.Pixmap().height();
    QRect target(square.left() + (square.width() - gw) / 2, square.top() + (square.height() - gh) / 2, gw, gh);
    if (state == kPressed) {
        // One pixel down and right makes the arrow look pushed in.
        target.translate(1, 1);
    }
    glyphs.Paint(&painter, target, glyph);
}

void QTabControl::PaintStrip(QPainter& painter)
{
    const int W = width();
    const int th = m_stripHeight;
    // The pixmap is kept between paints and made anew only when the size or colour depth differs;
    // its content is redrawn each time.
    if (m_stripImage.size() != QSize(W, th) || m_stripImage.depth() != painter.device()->depth()) {
        m_stripImage = QPixmap(W, th);
    }
    m_stripImage.fill(m_background);
    const int frame = m_active ? 1 : 0;
    {
        // The inner scope ends this painter before the pixmap is drawn onto another device.
        QPainter strip(&m_stripImage);
        strip.setRenderHint(QPainter::Antialiasing, true);
        strip.setRenderHint(QPainter::SmoothPixmapTransform, true);
        strip.setRenderHint(QPainter::TextAntialiasing, false);
        if (m_topHeight > 0) {
            // The top frame takes the lowest rows of the strip and goes first, so the tabs cover
            // it.
            m_skins[kTop].Paint(&strip, QRect(0, th - m_topHeight, W, m_topHeight), frame);
        }
        if (!m_tabs.empty()) {
            const int shift = m_tabs[static_cast<size_t>(m_firstVisible)]->rect.left() - m_spacing;
            for (int i = m_firstVisible; i < TabCount(); ++i) {
                const TabItemC& tab = *m_tabs[static_cast<size_t>(i)];
                const QRect onScreen = tab.rect.translated(-shift, 0);
                // Tabs run left to right, so all later ones are outside too.
                if (onScreen.left() >= W) {
                    break;
                }
                const bool current = i == m_currentTab;
                // Frame 0 is any other tab, 1 the current tab of an inactive control, 2 that of an
                // active one.
                m_skins[kItem].Paint(&strip, onScreen, current ? (m_active ? 2 : 1) : 0);
                strip.setFont(current ? m_currentFont : m_otherFont);
                strip.setPen(current ? (m_active ? m_activeColour : m_inactiveColour) : m_otherColour);
                strip.drawText(onScreen, Qt::AlignCenter | Qt::TextSingleLine, tab.text);
            }
        }
        // Painted last, to cover tabs that reach under the buttons.
        if (m_leftState != kHidden) {
            PaintScrollButton(strip, QRect(W - 2 * th, 0, th, th), m_leftState, kGlyphLeft);
            PaintScrollButton(strip, QRect(W - th, 0, th, th), m_rightState, kGlyphRight);
        }
    }
    painter.drawPixmap(0, height() - m_bottomHeight - th, m_stripImage);
}

void QTabControl::paintEvent(QPaintEvent* event)
{
    const int W = width();
    const int H = height();
    // Everything is composed here first and copied in one go, so half-drawn states never reach the
    // screen. A widget of zero size gives a null pixmap, which cannot be painted on.
    QPixmap image(size());
    if (image.isNull()) {
        return;
    }
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.fillRect(rect(), m_background);
        const int frame = m_active ? 1 : 0;
        if (m_stripShown) {
            PaintStrip(painter);
        } else if (m_topHeight > 0) {
            m_skins[kTop].Paint(&painter, QRect(0, m_stripHeight - m_topHeight, W, m_topHeight), frame);
        }
        const int bodyBottom = H - m_bottomHeight - 1;
        if (m_bottomHeight > 0) {
            m_skins[kBottom].Paint(&painter, InclusiveRect(0, H - m_bottomHeight, W - 1, H - 1), frame);
        }
        if (m_leftWidth > 0) {
            m_skins[kLeft].Paint(&painter, InclusiveRect(0, m_stripHeight, m_leftWidth - 1, bodyBottom), frame);
        }
        if (m_rightWidth > 0) {
            m_skins[kRight].Paint(&painter, InclusiveRect(W - m_rightWidth, m_stripHeight, W - 1, bodyBottom), frame);
        }
        QRect pages = m_tabsAtBottom ? InclusiveRect(m_leftWidth, m_topHeight, W - m_rightWidth - 1,
                                            m_topHeight + H - m_stripHeight - 1)
                                     : InclusiveRect(m_leftWidth, m_stripHeight, W - m_rightWidth - 1, bodyBottom);
        if (m_topWidget != nullptr) {
            pages.setTop(pages.top() + m_topWidget->height());
        }
        if (m_bottomWidget != nullptr) {
            pages.setBottom(pages.bottom() - m_bottomWidget->height());
        }
        // With no tabs there is no page widget to cover this area.
        if (m_tabs.empty()) {
            painter.fillRect(pages, Qt::black);
        }
        if (m_active) {
            // Antialiasing off keeps the one pixel lines sharp.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(QRect(0, pages.top(), W, 1), kOutline);
            painter.fillRect(QRect(0, pages.bottom() + 1, W, 1), kOutline);
            painter.fillRect(InclusiveRect(0, pages.top(), 0, pages.bottom()), kOutline);
            painter.fillRect(InclusiveRect(W - 1, pages.top(), W - 1, pages.bottom()), kOutline);
        }
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
