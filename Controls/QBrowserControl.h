#pragma once

#include "Controls/BrowserItemC.h"
#include "Controls/QScrollBarControl.h"
#include "Controls/SkinPixmapC.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// A handle of a browser item: an id the control hands out (from 1 upwards,
// never reused), never one of the reserved values below; 0 is no item.
using BrowserHandle = std::int64_t;

// The skinned tree list of the browser display: one column of text rows,
// each an item of a tree, with tree lines and expand and collapse buttons
// from an image strip, a framed border with the window title in its top
// strip, a highlighted current item, its own scroll bars and keyboard
// navigation driven by the owner. It stores per item only what it shows (a
// text, a colour, an owner's state value and its place in the tree).
//
// The items sit in one list in display order; a handle index (handle ->
// list position) follows every insertion and deletion in place, and every
// operation taking a handle looks it up first: a handle not in the index
// gives kBadHandle, null, an empty text, Qt::transparent, 0 or false. Depth
// is limited to kMaxLevels levels (0 to 49). Two looks, active and inactive
// (SetActive). GUI thread only.
class QBrowserControl : public QWidget {
    Q_OBJECT
public:
    static constexpr BrowserHandle kNullHandle = 0;
    // As the parent: a top-level item. As the position: first or last child.
    static constexpr BrowserHandle kNoParent = -65536;
    static constexpr BrowserHandle kFirstChild = -65535;
    static constexpr BrowserHandle kLastChild = -65534;
    static constexpr int kBadHandle = -4;
    static constexpr int kMaxLevels = 50;
    static constexpr const char* kDefaultSkinFolder = ":/images/browsercontrol/";
    // The horizontal bar counts in steps of this many pixels.
    static constexpr int kHorizontalStep = 8;
    // Frames of the buttons image.
    enum ButtonFrame {
        FRAME_COLLAPSED = 0,
        FRAME_COLLAPSED_LAST = 1,
        FRAME_EXPANDED = 2,
        FRAME_EXPANDED_LAST = 3,
        FRAME_LEAF = 4,
        FRAME_LEAF_LAST = 5,
        FRAME_TREE_LINE = 6,
        BUTTON_FRAMES = 7,
    };
    // What a point of the list area hits (HitTest).
    enum HitPart {
        HIT_NOTHING = -1,
        HIT_BUTTON = 0,
        HIT_TEXT = 2,
        HIT_INDENT = 3
    };
    struct HitC {
        BrowserHandle item = kNullHandle;
        int part = HIT_NOTHING;
    };

    explicit QBrowserControl(QWidget* parent = nullptr);
    ~QBrowserControl() override;

    // ---- the tree -------------------------------------------------------------------------------
    // Inserts an item under the parent (kNoParent: top level) at the position
    // (kFirstChild, kLastChild, or the handle of the item it goes before);
    // null when the parent or the position handle is not in the index, or
    // when the item would lie deeper than kMaxLevels. Relayout, repaint.
    BrowserHandle AddItem(const QString& text, BrowserHandle parent, BrowserHandle position);
    // Removes the item and its descendants (the current item among them
    // leaves none). 0 or kBadHandle. Relayout, repaint.
    int DeleteItem(BrowserHandle item);
    QString GetItemText(BrowserHandle item) const;
    // No repaint, no relayout.
    int SetItemText(BrowserHandle item, const QString& text);
    int GetItemState(BrowserHandle item) const;
    int SetItemState(BrowserHandle item, int state);
    bool IsItemExpanded(BrowserHandle item) const;
    // A null handle sets the control's text colour. Repaints.
    int SetItemColor(const QColor& colour, BrowserHandle item);
    QColor GetItemColor(BrowserHandle item) const;
    // The row's background (transparent: the list's). A row on a background
    // of its own draws its text black or white, whichever reads on it,
    // unless the item has a colour; the current row keeps the current fill.
    // Repaints.
    int SetItemBackground(const QColor& colour, BrowserHandle item);
    QColor GetItemBackground(BrowserHandle item) const;
    BrowserHandle GetParentItem(BrowserHandle item) const;
    BrowserHandle GetFirstChild(BrowserHandle item) const;
    BrowserHandle GetPrevSibling(BrowserHandle item) const;
    BrowserHandle GetNextSibling(BrowserHandle item) const;
    // The nearest earlier (later) shown item; null also for an item not shown.
    BrowserHandle GetPrevVisibleItem(BrowserHandle item) const;
    BrowserHandle GetNextVisibleItem(BrowserHandle item) const;
    // Expanding shows the children and, below them, the levels that were
    // expanded before; collapsing hides every descendant and keeps their
    // expanded flags. 0 or kBadHandle. Relayout, repaint.
    int ExpandItem(BrowserHandle item);
    int CollapseItem(BrowserHandle item);
    int ToggleItem(BrowserHandle item);
    BrowserHandle GetCurrentItem() const;
    // Makes it current and expands its ancestors; emits nothing.
    int SetCurrentItem(BrowserHandle item);
    // The item record (read only), or null.
    const BrowserItemC* FindItem(BrowserHandle item) const;
    int ItemCount() const { return static_cast<int>(m_items.size()); }

    // ---- owner's input, looks and skin ---------------------------------------------------------
    // Return, F4, the arrows, PageUp and PageDown; nothing without a current item.
    void OnKeyDown(int key);
    // Scrolls n rows (n > 0 towards the start) while the vertical bar shows.
    void ScrollRows(int n);
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    // Loads the border, item and button images from the folder; an empty
    // folder clears the skin. A failed load clears the skin and gives false:
    // the control then works without borders and buttons, drawn flat.
    bool LoadSkin(const QString& folder);

    // ---- layout (read by the owner and the tests) ---------------------------------------------
    HitC HitTest(QPoint point) const;
    // The list area: the widget less the borders and the visible bars.
    QRect ListArea() const;
    int FirstRow() const { return m_firstRow; }
    int RowHeight() const { return m_rowHeight; }
    int ButtonWidth() const { return m_buttonWidth; }
    QMargins Borders() const { return {m_leftBorder, m_topBorder, m_rightBorder, m_bottomBorder}; }
    const QScrollBarControl& HorizontalBar() const { return m_horzBar; }
    const QScrollBarControl& VerticalBar() const { return m_vertBar; }
    bool IsHorizontalBarShown() const { return m_horzShown; }
    bool IsVerticalBarShown() const { return m_vertShown; }

    QColor m_backgroundColour{77, 77, 77};
    QColor m_textColour{255, 255, 255};
    QColor m_activeCurrentTextColour{255, 255, 255};
    QColor m_inactiveCurrentTextColour{255, 255, 255};
    QColor m_activeCurrentFill{224, 160, 64};
    QColor m_inactiveCurrentFill{128, 128, 128};

Q_SIGNALS:
    // true: chosen with F4 or a right double click.
    void itemSelected(bool alternate = false);
    void itemToggled(bool expanded);

public Q_SLOTS:
    void onHorzScroll();
    void onVertScroll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum FrameSkin {
        SKIN_TOP,
        SKIN_BOTTOM,
        SKIN_LEFT,
        SKIN_RIGHT,
        FRAME_SKINS
    };

    // The list position of a handle, or -1.
    int PositionOf(BrowserHandle item) const;
    BrowserItemC* ItemOf(BrowserHandle item) const;
    // The item at a list position (0 <= position < ItemCount()).
    BrowserItemC& At(int position) const { return *m_items[static_cast<std::size_t>(position)]; }
    BrowserHandle HandleAt(int position) const;
    // Moves every index entry at position from or later by the count.
    void ShiftIndex(int from, int by);
    int ParentPosition(int position) const;
    enum class Direction { Earlier, Later };
    // The nearest sibling that way (stopping at an item of a lower level),
    // or -1.
    int SiblingPosition(int position, Direction direction) const;
    // The nearest shown item that way; -1 also for an item not shown.
    int ShownPosition(int position, Direction direction) const;
    // Looks the item up, applies Expand or Collapse, relayout and repaint.
    int ChangeExpansion(BrowserHandle item, void (QBrowserControl::*change)(int));
    void Expand(int position);
    void Collapse(int position);
    void ClearSkin();
    // The row of an item among all shown items, or -1.
    int ShownRow(int position) const;
    // First row := the list position of the row-th shown item (the list
    // length when there are fewer).
    void SetFirstVisibleRow(int row);
    void EnsureVisible(int position);
    void MoveCurrent(int position);
    void Relayout();
    int HorizontalOffset() const;
    const QFont& FontOf(const BrowserItemC& item) const;
    int ButtonFrameOf(const BrowserItemC& item) const;
    void PaintBorders(QPainter& painter, int frame);
    void PaintList(QPainter& painter);

    std::vector<std::unique_ptr<BrowserItemC>> m_items;
    std::map<BrowserHandle, int> m_index;
    BrowserItemC* m_current = nullptr;
    BrowserHandle m_nextId = 1;
    int m_firstRow = 0;
    QFont m_leafFont;
    QFont m_parentFont;
    QFont m_titleFont;
    std::array<SkinPixmapC, FRAME_SKINS> m_frameSkins;
    SkinPixmapC m_buttonsSkin;
    SkinPixmapC m_itemSkin;
    int m_verticalScrollLimit = 0;
    int m_horizontalScrollLimit = 0;
    int m_horzBarHeight = 20;
    int m_vertBarWidth = 20;
    QScrollBarControl m_horzBar;
    QScrollBarControl m_vertBar;
    QScrollBarControl m_cornerPiece;
    bool m_horzShown = false;
    bool m_vertShown = false;
    QPixmap m_titleBuffer;
    QPixmap m_listBuffer;
    int m_buttonWidth = 20;
    int m_rowHeight = 18;
    int m_leftBorder = 0;
    int m_rightBorder = 0;
    int m_topBorder = 0;
    int m_bottomBorder = 0;
    bool m_active = false;
};
