// The browser control's view: keys and scrolling, the skin, the relayout
// with its bars, the hit test and the mouse, and painting.
#include "Controls/QBrowserControl.h"

#include "Controls/InclusiveRect.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBrowserButtonFrames = QBrowserControl::BUTTON_FRAMES;
const QColor kBrowserMask(255, 0, 255);
// The gap after the widest text that the horizontal range leaves.
constexpr int kBrowserTextSlack = 5;
// The row's text sits this far inside the row: left and right, top and bottom.
constexpr int kBrowserTextInsetX = 2;
constexpr int kBrowserTextInsetY = 1;

// The skin's images, in load order: file, frames, borders (left, right,
// top, bottom), masked, per-frame brushes.
struct BrowserSkinFileC {
    const char* file;
    int frames;
    int left, right, top, bottom;
    bool masked;
    SkinBrushes brushes;
};
// LoadSkin pairs these entries with its targets array by index, so both must keep the same order
// and length.
constexpr BrowserSkinFileC kBrowserSkinFiles[] = {
    {"br_frmtop.png", 2, 5, 5, 0, 0, false, SkinBrushes::None},
    {"br_frmbottom.png", 2, 5, 5, 0, 0, false, SkinBrushes::None},
    {"br_frmleft.png", 2, 0, 0, 0, 0, false, SkinBrushes::None},
    {"br_frmright.png", 2, 0, 0, 0, 0, false, SkinBrushes::PerFrame},
    {"br_frmitem.png", 2, 0, 0, 0, 0, false, SkinBrushes::None},
    {"br_buttons.png", kBrowserButtonFrames, 0, 0, 0, 0, true, SkinBrushes::None},
};

// An alpha of 0 serves throughout as "no colour set", whatever the other channels hold.
bool IsBrowserTransparent(const QColor& colour) { return colour.alpha() == 0; }

// Black on a light background, white on a dark one.
QColor ReadableOn(const QColor& background)
{
    constexpr int kLightFrom = 128;
    // qGray weighs green most and blue least: pure yellow gives 215 and gets black text, pure red
    // gives 87 and gets white.
    return qGray(background.rgb()) >= kLightFrom ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace

// ---- keys and scrolling ------------------------------------------------------------------------------

int QBrowserControl::ShownRow(int position) const
{
    // Converts a list position into the row number the vertical bar counts in. With shown flags 1,
    // 0, 0, 1 position 3 is row 1.
    if (!At(position).m_shown) {
        return -1;
    }
    int row = 0;
    for (int i = 0; i < position; ++i) {
        row += At(i).m_shown ? 1 : 0;
    }
    return row;
}

// The reverse of ShownRow: m_firstRow is a list position, while the bar's value is a row among
// shown items. With shown flags 1, 0, 0, 1 row 1 gives m_firstRow 3.
void QBrowserControl::SetFirstVisibleRow(int row)
{
    int seen = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        if (!At(i).m_shown) {
            continue;
        }
        if (seen == row) {
            m_firstRow = i;
            return;
        }
        ++seen;
    }
    m_firstRow = ItemCount();
}

void QBrowserControl::EnsureVisible(int position)
{
    // Without a vertical bar all the shown rows fit, so there is nothing to scroll.
    if (!m_vertShown) {
        return;
    }
    const int row = ShownRow(position);
    const int first = m_vertBar.Value();
    const int page = m_vertBar.PageStep();
    int newFirst = -1;
    // Scrolls by the least that brings the row in. With first 10 and page 5, rows 10 to 14 are in
    // view: row 8 makes 8 the first, row 15 makes it 11, and row 12 changes nothing. A hidden item
    // has row -1 and is left alone.
    if (row >= 0 && row < first) {
        newFirst = row;
    } else if (row >= 0 && row >= first + page) {
        newFirst = row - page + 1;
    }
    if (newFirst >= 0) {
        // m_firstRow and the bar's value describe the same place in different units and have to be
        // changed together.
        SetFirstVisibleRow(newFirst);
        m_vertBar.SetValue(newFirst, RepaintMode::Now);
    }
    update();
}

// Expects a position inside the list. It emits neither itemSelected nor itemToggled, so an owner
// that follows the current item by keyboard has to ask GetCurrentItem.
void QBrowserControl::MoveCurrent(int position)
{
    m_current = &At(position);
    EnsureVisible(position);
}

void QBrowserControl::OnKeyDown(int key)
{
    const int position = m_current != nullptr ? PositionOf(m_current->m_id) : -1;
    if (position < 0) {
        return;
    }
    BrowserItemC& current = *m_current;
    switch (key) {
    case Qt::Key_Return:
        Q_EMIT itemSelected(false);
        break;
    case Qt::Key_F4:
        Q_EMIT itemSelected(true);
        break;
    case Qt::Key_Left:
        // Left closes an open item first and climbs to the parent on the next press. An item that
        // is flagged expanded but has no children goes to the parent at once.
        if (current.m_hasChildren && current.m_expanded) {
            Collapse(position);
            Relayout();
            // Emitted after Relayout, so a listener already sees the new rows and bars.
            Q_EMIT itemToggled(false);
            update();
        } else if (const int parent = ParentPosition(position); parent >= 0) {
            MoveCurrent(parent);
        } else {
            update();
        }
        break;
    case Qt::Key_Right:
        if (current.m_hasChildren && !current.m_expanded) {
            Expand(position);
            Relayout();
            Q_EMIT itemToggled(true);
            // An item without children gives a null handle here, which PositionOf turns into -1.
            update();
        } else if (const int child = PositionOf(GetFirstChild(current.m_id)); child >= 0) {
            MoveCurrent(child);
        } else {
            update();
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (const int next = ShownPosition(position, key == Qt::Key_Up ? Direction::Earlier : Direction::Later); next >= 0) {
            MoveCurrent(next);
        }
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Counts whole rows: 170 pixels at a row height of 18 make a page of 9. The lower bound of
        // 1 guards the division against a row height of 0.
        const int page = (height() - m_topBorder - m_bottomBorder) / std::max(m_rowHeight, 1);
        int target = position;
        // Steps over shown items one at a time and keeps the last one reached, so a page key near
        // either end lands on the first or last shown item.
        for (int step = 0; step < page; ++step) {
            const int next = ShownPosition(target, key == Qt::Key_PageUp ? Direction::Earlier : Direction::Later);
            if (next < 0) {
                break;
            }
            target = next;
        }
        if (target != position) {
            MoveCurrent(target);
        }
        break;
    }
    default:
        break;
    }
}

void QBrowserControl::ScrollRows(int n)
{
    if (!m_vertShown || n == 0) {
        return;
    }
    int value = m_vertBar.Value();
    if (n > 0) {
        for (int i = 0; i < n && value > m_vertBar.Minimum(); ++i) {
            --value;
        }
    } else {
        // The highest first row that still fills the page. With 30 shown rows the maximum is 29,
        // and a page of 10 gives 20, so rows 20 to 29 are in view. This equals the limit Relayout
        // works out.
        const int last = m_vertBar.Maximum() - m_vertBar.PageStep() + 1;
        for (int i = 0; i < -n && value < last; ++i) {
            ++value;
        }
    }
    m_vertBar.SetValue(value, RepaintMode::Now);
    SetFirstVisibleRow(value);
    update();
}

// The offset is read from the bar at painting time, so a repaint is enough here; vertical
// scrolling also has to renew m_firstRow.
void QBrowserControl::onHorzScroll() { update(); }

void QBrowserControl::onVertScroll()
{
    SetFirstVisibleRow(m_vertBar.Value());
    update();
}

void QBrowserControl::SetActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        update();
    }
}

// ---- skin --------------------------------------------------------------------------------------------

void QBrowserControl::ClearSkin()
{
    for (SkinPixmapC& skin : m_frameSkins) {
        skin.Clear();
    }
    m_itemSkin.Clear();
    m_buttonsSkin.Clear();
    // Zero borders hand the whole widget to the list and make paintEvent skip the frame. Row
    // height and button width keep their last values, because rows and indents are still laid out
    // without a skin.
    m_leftBorder = m_rightBorder = m_topBorder = m_bottomBorder = 0;
}

bool QBrowserControl::LoadSkin(const QString& folder)
{
    // An empty folder skips the loading and counts as success, leaving the control without a skin.
    bool loaded = true;
    ClearSkin();
    if (!folder.isEmpty()) {
        const QString dir = folder.endsWith('/') ? folder : folder + '/';
        // In the order of kBrowserSkinFiles, which the loop below walks with the same index.
        SkinPixmapC* targets[] = {&m_frameSkins[SKIN_TOP],
                                  &m_frameSkins[SKIN_BOTTOM],
                                  &m_frameSkins[SKIN_LEFT],
                                  &m_frameSkins[SKIN_RIGHT],
                                  &m_itemSkin,
                                  &m_buttonsSkin};
        int file = 0;
        for (const BrowserSkinFileC& entry : kBrowserSkinFiles) {
            if (!targets[file]->Load(dir + QLatin1String(entry.file), entry.frames, entry.left, entry.right, entry.top,
                                     entry.bottom, entry.masked ? kBrowserMask : QColor(Qt::transparent),
                                     entry.brushes)) {
                loaded = false;
                break;
            }
            ++file;
        }
        // Measurements are taken only once all the images are in, so a partly loaded skin never
        // sets the layout.
        if (loaded) {
            m_topBorder = m_frameSkins[SKIN_TOP].Pixmap().height();
            m_bottomBorder = m_frameSkins[SKIN_BOTTOM].Pixmap().height();
            // The side images hold their two looks next to each other, so one border is half the
            // image: 16 pixels wide gives a border of 8.
            m_leftBorder = m_frameSkins[SKIN_LEFT].Pixmap().width() / 2;
            m_rightBorder = m_frameSkins[SKIN_RIGHT].Pixmap().width() / 2;
            m_rowHeight = m_buttonsSkin.Pixmap().height();
            m_buttonWidth = m_buttonsSkin.FrameWidth();
        } else {
            ClearSkin();
        }
    }
    // Needed on failure and for an empty folder too, because the borders have changed in either
    // case.
    Relayout();
    update();
    return loaded;
}

// ---- layout --------------------------------------------------------------------------------------------

QRect QBrowserControl::ListArea() const
{
    // Relies on the bar flags of the last Relayout, so it is up to date only after that has run.
    const int width = this->width() - m_leftBorder - m_rightBorder - (m_vertShown ? m_vertBarWidth : 0);
    const int height = this->height() - m_topBorder - m_bottomBorder - (m_horzShown ? m_horzBarHeight : 0);
    return QRect(m_leftBorder, m_topBorder, width, height);
}

int QBrowserControl::HorizontalOffset() const { return m_horzBar.Value() * kHorizontalStep; }

const QFont& QBrowserControl::FontOf(const BrowserItemC& item) const
{
    // Relayout measures with the same choice between the two fonts; the two must agree or the
    // horizontal range would not match the painted text.
    return item.m_hasChildren ? m_parentFont : m_leafFont;
}

// Measures the shown items, decides which bars are needed, places them and then sets ranges and
// positions. It must run after any change to the shown rows, their widths, the borders or the
// widget's size. It does not ask for a repaint of the list; its callers do that.
void QBrowserControl::Relayout()
{
    // Read before the bars are touched, under the flags of the previous layout. A bar that was
    // hidden starts from 0.
    const int rememberedRow = m_vertShown ? m_vertBar.Value() : 0;
    const int rememberedColumn = m_horzShown ? m_horzBar.Value() : 0;
    const bool buttons = !m_buttonsSkin.IsEmpty();
    const QFontMetrics leafMetrics(m_leafFont);
    const QFontMetrics parentMetrics(m_parentFont);
    int widest = 0;
    int shown = 0;
    for (const auto& item : m_items) {
        if (!item->m_shown) {
            continue;
        }
        ++shown;
        const QFontMetrics& metrics = item->m_hasChildren ? parentMetrics : leafMetrics;
        // A text of 100 pixels at level 2 with a button width of 20 needs 100 + 40 + 5, plus 20
        // for its own button: 165.
        const int needed = metrics.horizontalAdvance(item->m_text) + item->m_level * m_buttonWidth + kBrowserTextSlack +
                           (buttons ? m_buttonWidth : 0);
        widest = std::max(widest, needed);
    }
    const int left = m_leftBorder;
    const int top = m_topBorder;
    int areaWidth = width() - m_leftBorder - m_rightBorder;
    int areaHeight = height() - m_topBorder - m_bottomBorder;
    // The inclusive far edges are fixed here, before the area is reduced by the bars, because the
    // bars are placed against them.
    const int right = left + areaWidth - 1;
    const int bottom = top + areaHeight - 1;
    const int rowsHeight = shown * m_rowHeight;
    // Each bar takes room from the other, hence two looks at the vertical one. Take an area of 200
    // x 100, rows 90 high, a widest row of 210 and bars of 20: the rows fit at first, the width
    // calls for the horizontal bar, and then 100 < 110 calls for the vertical one as well. No
    // third round is needed, since the horizontal bar is on by then.
    bool vertical = areaHeight < rowsHeight;
    const bool horizontal = areaWidth < widest + (vertical ? m_vertBarWidth : 0);
    vertical = vertical || areaHeight < rowsHeight + (horizontal ? m_horzBarHeight : 0);

    if (horizontal) {
        m_horzBar.setGeometry(left, bottom - m_horzBarHeight + 1, areaWidth - (vertical ? m_vertBarWidth : 0),
                              m_horzBarHeight);
        m_horzBar.show();
    } else {
        // A hidden bar keeps no position: painting and hit tests would
        // stay shifted by it.
        m_horzBar.SetRange(0, 0, RepaintMode::Later);
        m_horzBar.SetValue(0, RepaintMode::Later);
        m_horzBar.hide();
    }
    if (vertical) {
        m_vertBar.setGeometry(right - m_vertBarWidth + 1, top, m_vertBarWidth,
                              areaHeight - (horizontal ? m_horzBarHeight : 0));
        m_vertBar.show();
    } else {
        m_vertBar.SetRange(0, 0, RepaintMode::Later);
        m_vertBar.hide();
        // With no vertical bar the list starts at its top; a leftover first row would hide items
        // that could no longer be scrolled to.
        m_firstRow = 0;
    }
    if (horizontal && vertical) {
        m_cornerPiece.setGeometry(right - m_vertBarWidth + 1, bottom - m_horzBarHeight + 1, m_vertBarWidth,
                                  m_horzBarHeight);
        m_cornerPiece.show();
    } else {
        m_cornerPiece.hide();
    }
    // Replaced only now, because the remembered positions above depended on the old flags.
    m_horzShown = horizontal;
    m_vertShown = vertical;
    if (vertical) {
        areaWidth -= m_vertBarWidth;
    }
    if (horizontal) {
        areaHeight -= m_horzBarHeight;
    }

    if (horizontal) {
        // For a widest row of 200 and an area of 120, steps is 25 and page 15, so the range ends
        // at 24 and the limit is 10. At that limit the offset is 80 pixels and the row's end meets
        // the right edge.
        const int steps = widest / kHorizontalStep;
        const int page = areaWidth / kHorizontalStep;
        const bool whole = widest % kHorizontalStep == 0;
        m_horzBar.SetRange(0, whole ? steps - 1 : steps + 1, RepaintMode::Later);
        m_horzBar.SetPageStep(page, RepaintMode::Later);
        m_horizontalScrollLimit = std::max(0, whole ? steps - page : steps + 1);
        m_horzBar.SetValue(std::min(rememberedColumn, m_horizontalScrollLimit), RepaintMode::Now);
    }
    if (vertical) {
        // A partly visible row does not count: 170 pixels at 18 a row give a page of 9, so 30
        // shown rows can scroll to row 21.
        const int page = areaHeight / std::max(m_rowHeight, 1);
        m_vertBar.SetRange(0, shown - 1, RepaintMode::Later);
        m_vertBar.SetPageStep(page, RepaintMode::Later);
        m_verticalScrollLimit = std::max(0, shown - page);
        // Deleting or collapsing may leave fewer rows than the remembered one, so it is held to
        // the limit.
        const int row = std::min(rememberedRow, m_verticalScrollLimit);
        m_vertBar.SetValue(row, RepaintMode::Now);
        // The row number is kept, yet the list position behind it may have moved through
        // insertions, deletions or expansion, so it is looked up again.
        SetFirstVisibleRow(row);
    }
}

void QBrowserControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

// ---- mouse -------------------------------------------------------------------------------------------

QBrowserControl::HitC QBrowserControl::HitTest(QPoint point) const
{
    const QRect area = ListArea();
    // Being inside the area also keeps the row below from going negative, and the height check
    // protects the division.
    if (!area.contains(point) || m_rowHeight <= 0) {
        return {};
    }
    // Counted from the first visible row: with a top border of 20 and rows of 18, y = 60 gives 40
    // / 18 = 2, the third shown item from m_firstRow.
    const int row = (point.y() - m_topBorder) / m_rowHeight;
    int seen = 0;
    for (int i = m_firstRow; i < ItemCount(); ++i) {
        const BrowserItemC& item = At(i);
        if (!item.m_shown) {
            continue;
        }
        if (seen++ < row) {
            continue;
        }
        const bool buttons = !m_buttonsSkin.IsEmpty();
        const int rowTop = m_topBorder + row * m_rowHeight;
        // Uses the same arithmetic as PaintList, so a press meets what is drawn. Left border 4,
        // level 2, button width 20 and offset 8 put the button at 36 to 55.
        const QRect buttonCell(m_leftBorder + item.m_level * m_buttonWidth - HorizontalOffset(), rowTop, m_buttonWidth,
                               m_rowHeight);
        if (buttons && buttonCell.contains(point)) {
            return {item.m_id, HIT_BUTTON};
        }
        const QRect textCell = InclusiveRect(buttonCell.left() + (buttons ? m_buttonWidth : 0), rowTop, area.right(),
                                             rowTop + m_rowHeight - 1);
        // What remains is the space left of the button, where the tree lines run; the mouse
        // handlers ignore it.
        return {item.m_id, textCell.contains(point) ? HIT_TEXT : HIT_INDENT};
    }
    // The point lies below the last shown row.
    return {};
}

void QBrowserControl::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const HitC hit = HitTest(event->position().toPoint());
    if (hit.part != HIT_BUTTON && hit.part != HIT_TEXT) {
        return;
    }
    // The hit test has just found this item, so the lookup succeeds and m_current is not null at
    // the signal below.
    m_current = ItemOf(hit.item);
    if (hit.part == HIT_BUTTON) {
        ToggleItem(hit.item);
    }
    // Emitted for a press on the text too, where nothing was toggled; the argument is the item's
    // state after the press, not a sign of change.
    Q_EMIT itemToggled(m_current->m_expanded);
    update();
}

void QBrowserControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler is not called: Qt's default passes the event on to mousePressEvent, which
    // would toggle the item once more.
    const HitC hit = HitTest(event->position().toPoint());
    if (hit.part != HIT_BUTTON && hit.part != HIT_TEXT) {
        return;
    }
    m_current = ItemOf(hit.item);
    update();
    Q_EMIT itemSelected(event->button() == Qt::RightButton);
}

// ---- painting ----------------------------------------------------------------------------------------

int QBrowserControl::ButtonFrameOf(const BrowserItemC& item) const
{
    // Children decide before the expanded flag does, so an expanded item without children still
    // gets a leaf frame.
    if (!item.m_hasChildren) {
        return item.m_lastChild ? FRAME_LEAF_LAST : FRAME_LEAF;
    }
    if (item.m_expanded) {
        return item.m_lastChild ? FRAME_EXPANDED_LAST : FRAME_EXPANDED;
    }
    return item.m_lastChild ? FRAME_COLLAPSED_LAST : FRAME_COLLAPSED;
}

void QBrowserControl::PaintBorders(QPainter& painter, int frame)
{
    const int w = width();
    const int h = height();
    if (m_topBorder > 0) {
        const QSize strip(w, m_topBorder);
        // The buffer is made anew only when the strip's size changes. It is filled each time,
        // since a new pixmap's content is undefined and an old one still holds the previous title.
        if (m_titleBuffer.size() != strip) {
            m_titleBuffer = QPixmap(strip);
        }
        m_titleBuffer.fill(m_backgroundColour);
        QPainter title(&m_titleBuffer);
        m_frameSkins[SKIN_TOP].Paint(&title, InclusiveRect(0, 0, w - 1, m_topBorder - 1), frame);
        title.setFont(m_titleFont);
        title.setPen(Qt::white);
        title.setBackgroundMode(Qt::TransparentMode);
        title.drawText(InclusiveRect(m_leftBorder, 0, w - 1 - m_rightBorder, m_topBorder - 1),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, windowTitle());
        // The painter has to let go of the buffer before the buffer is drawn with another one.
        title.end();
        painter.drawPixmap(0, 0, m_titleBuffer);
    }
    if (m_bottomBorder > 0) {
        m_frameSkins[SKIN_BOTTOM].Paint(&painter, InclusiveRect(0, h - m_bottomBorder, w - 1, h - 1), frame);
    }
    if (m_leftBorder > 0) {
        m_frameSkins[SKIN_LEFT].Paint(&painter, InclusiveRect(0, m_topBorder, m_leftBorder - 1, h - 1 - m_bottomBorder),
                                      frame);
    }
    if (m_rightBorder > 0) {
        // The right side is a tiled texture: its tiles start at the side's
        // own left edge, whatever the widget's width.
        painter.setBrushOrigin(w - m_rightBorder, 0);
        m_frameSkins[SKIN_RIGHT].Paint(
            &painter, InclusiveRect(w - m_rightBorder, m_topBorder, w - 1, h - 1 - m_bottomBorder), frame);
        // Put back because the same painter goes on to the list.
        painter.setBrushOrigin(0, 0);
    }
}

void QBrowserControl::PaintList(QPainter& painter)
{
    const QSize size(width() - m_leftBorder - m_rightBorder, height() - m_topBorder - m_bottomBorder);
    // A pixmap without any area cannot be painted on.
    if (size.width() <= 0 || size.height() <= 0) {
        return;
    }
    if (m_listBuffer.size() != size) {
        m_listBuffer = QPixmap(size);
    }
    m_listBuffer.fill(m_backgroundColour);
    QPainter list(&m_listBuffer);
    list.setBackgroundMode(Qt::TransparentMode);
    const int frame = m_active ? 1 : 0;
    const int right = size.width() - 1;
    const bool buttons = !m_buttonsSkin.IsEmpty();
    // Per level: a later sibling follows, so a tree line runs down the cell.
    std::array<bool, kMaxLevels> lines{};
    int row = 0;
    // Starts at the top of the list, not at m_firstRow, because the items scrolled out above still
    // decide which tree lines run through the visible rows.
    for (int i = 0; i < ItemCount(); ++i) {
        const BrowserItemC& item = At(i);
        const int top = row * m_rowHeight;
        if (i >= m_firstRow && item.m_shown && top < size.height()) {
            int x = -HorizontalOffset();
            // One cell for each ancestor level. The latest item seen at such a level is this
            // item's ancestor, and its flag says whether a sibling of it is still to come further
            // down.
            for (int level = 0; level < item.m_level; ++level) {
                if (lines[static_cast<std::size_t>(level)]) {
                    m_buttonsSkin.Paint(&list, QRect(x, top, m_buttonWidth, m_rowHeight), FRAME_TREE_LINE);
                }
                x += m_buttonWidth;
            }
            m_buttonsSkin.Paint(&list, QRect(x, top, m_buttonWidth, m_rowHeight), ButtonFrameOf(item));
            // Without button images the text begins where the button would be, as HitTest and
            // Relayout also assume.
            if (buttons) {
                x += m_buttonWidth;
            }
            const QRect rowRect = InclusiveRect(x, top, right, top + m_rowHeight - 1);
            // The item's own colour wins in every case. Without one, the current row takes the
            // current text colour, a row with its own background takes black or white, and the
            // others take the control's colour.
            QColor pen = IsBrowserTransparent(item.m_colour) ? m_textColour : item.m_colour;
            if (&item != m_current && !IsBrowserTransparent(item.m_background)) {
                list.fillRect(rowRect, item.m_background);
                if (IsBrowserTransparent(item.m_colour)) {
                    pen = ReadableOn(item.m_background);
                }
            }
            if (&item == m_current) {
                const QColor& fill = m_active ? m_activeCurrentFill : m_inactiveCurrentFill;
                if (!IsBrowserTransparent(fill)) {
                    list.fillRect(rowRect, fill);
                }
                m_itemSkin.Paint(&list, rowRect, frame, SkinPaintArea::OutlineOnly);
                if (IsBrowserTransparent(item.m_colour)) {
                    pen = m_active ? m_activeCurrentTextColour : m_inactiveCurrentTextColour;
                }
            }
            list.setPen(pen);
            list.setFont(FontOf(item));
            list.drawText(
                rowRect.adjusted(kBrowserTextInsetX, kBrowserTextInsetY, -kBrowserTextInsetX, -kBrowserTextInsetY),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.m_text);
        }
        // Hidden items and those above the first row take up no height.
        if (i >= m_firstRow && item.m_shown) {
            ++row;
        }
        // Set for hidden items as well, and after the row is drawn, so that it serves the items
        // below. A last child switches the line off for its own descendants.
        lines[static_cast<std::size_t>(item.m_level)] = !item.m_lastChild;
    }
    list.end();
    painter.drawPixmap(m_leftBorder, m_topBorder, m_listBuffer);
}

void QBrowserControl::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    // Without a skin all four borders are 0 and the list fills the widget.
    if (m_leftBorder != 0 || m_rightBorder != 0 || m_topBorder != 0 || m_bottomBorder != 0) {
        PaintBorders(painter, m_active ? 1 : 0);
    }
    PaintList(painter);
}
