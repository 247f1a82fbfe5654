// The browser control's tree: construction, the handle index, insertion,
// deletion, the walkers, expansion and the current item.
#include "Controls/QBrowserControl.h"

#include "Controls/ControlFonts.h"
#include "Controls/ControlsResources.h"

#include <algorithm>

namespace {
const QString kBrowserFontFamily = QStringLiteral("Microsoft Sans Serif");
constexpr int kBrowserRowPoints = 9;
constexpr int kBrowserTitlePoints = 10;
} // namespace

// The bars are prepared before the skin because LoadSkin, called last, ends in Relayout, which
// positions, ranges and hides them. Both row fonts differ only in weight, bold marking an item
// with children.
QBrowserControl::QBrowserControl(QWidget* parent)
    : QWidget(parent),
      m_leafFont(ControlFont(kBrowserFontFamily, kBrowserRowPoints, QFont::Normal)),
      m_parentFont(ControlFont(kBrowserFontFamily, kBrowserRowPoints, QFont::Bold)),
      m_titleFont(ControlFont(kBrowserFontFamily, kBrowserTitlePoints, QFont::Bold)),
      m_horzBar(nullptr),
      m_vertBar(nullptr),
      m_cornerPiece(nullptr)
{
    InitControlsResources();
    // Qt no longer erases the widget before paintEvent, so the painting code has to cover the
    // whole surface itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bars are members as well as child widgets. They are destroyed before the QWidget base
    // and leave its child list then, so Qt does not delete them a second time.
    for (QScrollBarControl* bar : {&m_horzBar, &m_vertBar, &m_cornerPiece}) {
        bar->setParent(this);
        bar->hide();
    }
    m_horzBar.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleHorizontal);
    m_cornerPiece.LoadSkin(QScrollBarControl::kDefaultSkinFolder, QScrollBarControl::kStyleSizeGrip);
    connect(&m_horzBar, &QScrollBarControl::positionChanged, this, &QBrowserControl::onHorzScroll);
    connect(&m_vertBar, &QScrollBarControl::positionChanged, this, &QBrowserControl::onVertScroll);
    LoadSkin(kDefaultSkinFolder);
}

QBrowserControl::~QBrowserControl() = default;

// ---- handles -------------------------------------------------------------------------------------

int QBrowserControl::PositionOf(BrowserHandle item) const
{
    // Ids count up from 1, so 0 and the negative reserved values are never keys and come back as
    // -1 like any unknown handle.
    const auto found = m_index.find(item);
    return found != m_index.end() ? found->second : -1;
}

// The pointer leads to an item owned by m_items through a unique_ptr. It survives insertions and
// deletions of other items, but not the deletion of its own.
BrowserItemC* QBrowserControl::ItemOf(BrowserHandle item) const
{
    const int position = PositionOf(item);
    return position >= 0 ? &At(position) : nullptr;
}

// Accepts the -1 that the position walkers return and turns it into kNullHandle, so the public
// getters can pass a walker's result straight through.
BrowserHandle QBrowserControl::HandleAt(int position) const
{
    return position >= 0 && position < ItemCount() ? At(position).m_id : kNullHandle;
}

const BrowserItemC* QBrowserControl::FindItem(BrowserHandle item) const { return ItemOf(item); }

// Visits the whole index, since handles are not ordered by position. With from 6 and by -3, an
// entry at 8 moves to 5 and one at 4 stays.
void QBrowserControl::ShiftIndex(int from, int by)
{
    for (auto& entry : m_index) {
        if (entry.second >= from)
            entry.second += by;
    }
}

// ---- the tree's shape ------------------------------------------------------------------------------

int QBrowserControl::ParentPosition(int position) const
{
    // An item follows its parent in the list, so the nearest earlier item one level up is the
    // parent. With levels 0, 1, 2, 1 the item at position 3 passes 2 and 1 and finds 0. A
    // top-level item never enters the loop.
    const int level = At(position).m_level;
    for (int i = position - 1; i >= 0 && level > 0; --i) {
        if (At(i).m_level == level - 1) {
            return i;
        }
    }
    return -1;
}

int QBrowserControl::SiblingPosition(int position, Direction direction) const
{
    // Deeper items on the way belong to a sibling's subtree and are skipped; a lower level means
    // the parent's range has ended. With levels 0, 1, 2, 1 the later sibling of position 1 is 3.
    const int step = direction == Direction::Earlier ? -1 : 1;
    const int level = At(position).m_level;
    for (int i = position + step; i >= 0 && i < ItemCount(); i += step) {
        const int other = At(i).m_level;
        if (other < level) {
            return -1;
        }
        if (other == level) {
            return i;
        }
    }
    return -1;
}

// Settles level, place and visibility first and changes nothing until every check has passed, so a
// refused call leaves the tree as it was. Top level is asked for with kNoParent; kNullHandle as
// the parent is an unknown handle and is refused.
BrowserHandle QBrowserControl::AddItem(const QString& text, BrowserHandle parent, BrowserHandle position)
{
    int level = 0;
    int insertAt = 0;
    bool shown = true;
    BrowserItemC* parentItem = nullptr;
    if (parent != kNoParent) {
        const int parentPosition = PositionOf(parent);
        if (parentPosition < 0) {
            return kNullHandle;
        }
        parentItem = &At(parentPosition);
        level = parentItem->m_level + 1;
        // Expansion and painting keep one flag per level.
        if (level >= kMaxLevels) {
            return kNullHandle;
        }
        insertAt = parentPosition + 1;
        // An item is shown only while its whole chain of ancestors is expanded. The parent's own
        // shown flag already stands for the chain above it, so these two flags are enough.
        shown = parentItem->m_expanded && parentItem->m_shown;
    }
    // Runs past everything at this level or deeper, which is the rest of the parent's subtree.
    // With levels 0, 1, 2, 0 and the parent at 0, insertAt goes from 1 to 3, just before the next
    // top-level item.
    if (position == kLastChild) {
        while (insertAt < ItemCount() && At(insertAt).m_level >= level) {
            ++insertAt;
        }
    } else if (position != kFirstChild) {
        insertAt = PositionOf(position);
        if (insertAt < 0) {
            return kNullHandle;
        }
    }
    // The parent learns of its child only once the child is sure to be added.
    if (parentItem != nullptr) {
        parentItem->m_hasChildren = true;
    }
    auto item = std::make_unique<BrowserItemC>(m_nextId++, level, text);
    item->m_shown = shown;
    // The handle is copied out here because the move in the next statement leaves item empty.
    const BrowserHandle handle = item->m_id;
    m_items.insert(m_items.begin() + insertAt, std::move(item));
    // The index follows in place: a long listing added item by item stays
    // linear per item, without a rebuild.
    ShiftIndex(insertAt, 1);
    // The new entry goes in after the shift; put in earlier, it would be moved on by one as well.
    m_index.emplace(handle, insertAt);
    // Exactly the item without a later sibling carries m_lastChild, which painting uses for the
    // tree lines. A new last item therefore takes the flag from the sibling before it.
    if (SiblingPosition(insertAt, Direction::Later) < 0) {
        At(insertAt).m_lastChild = true;
        const int previous = SiblingPosition(insertAt, Direction::Earlier);
        if (previous >= 0) {
            At(previous).m_lastChild = false;
        }
    }
    Relayout();
    update();
    return handle;
}

// The neighbours' flags, the current item and the index are all settled while the positions still
// hold; the items go last, followed by the shift of the entries behind them.
int QBrowserControl::DeleteItem(BrowserHandle item)
{
    const int position = PositionOf(item);
    if (position < 0) {
        return kBadHandle;
    }
    const int next = SiblingPosition(position, Direction::Later);
    const int previous = SiblingPosition(position, Direction::Earlier);
    const int parent = ParentPosition(position);
    if (next < 0 && previous >= 0) {
        At(previous).m_lastChild = true;
    }
    // Only the loss of an only child clears the parent's flag. Its m_expanded stays as it was, so
    // a child added later appears at once if the parent is shown.
    if (parent >= 0 && next < 0 && previous < 0) {
        At(parent).m_hasChildren = false;
    }
    const int level = At(position).m_level;
    // Descendants follow their item directly and lie deeper, so end becomes one past the subtree.
    int end = position + 1;
    while (end < ItemCount() && At(end).m_level > level) {
        ++end;
    }
    // m_current is a plain pointer into the items and would dangle once its item is erased.
    for (int i = position; i < end; ++i) {
        if (&At(i) == m_current) {
            m_current = nullptr;
        }
    }
    for (int i = position; i < end; ++i)
        m_index.erase(At(i).m_id);
    m_items.erase(m_items.begin() + position, m_items.begin() + end);
    // With position 3 and end 6, three items are gone and every entry from 6 upwards moves by -3.
    ShiftIndex(end, position - end);
    m_firstRow = std::min(m_firstRow, ItemCount());
    Relayout();
    update();
    return 0;
}

QString QBrowserControl::GetItemText(BrowserHandle item) const
{
    const BrowserItemC* found = ItemOf(item);
    return found != nullptr ? found->m_text : QString();
}

// Row widths are measured in Relayout, so the horizontal range takes in the new text only at the
// next call that lays out.
int QBrowserControl::SetItemText(BrowserHandle item, const QString& text)
{
    BrowserItemC* found = ItemOf(item);
    if (found == nullptr) {
        return kBadHandle;
    }
    found->m_text = text;
    return 0;
}

int QBrowserControl::GetItemState(BrowserHandle item) const
{
    const BrowserItemC* found = ItemOf(item);
    return found != nullptr ? found->m_state : 0;
}

int QBrowserControl::SetItemState(BrowserHandle item, int state)
{
    BrowserItemC* found = ItemOf(item);
    if (found == nullptr) {
        return kBadHandle;
    }
    found->m_state = state;
    return 0;
}

bool QBrowserControl::IsItemExpanded(BrowserHandle item) const
{
    const BrowserItemC* found = ItemOf(item);
    return found != nullptr && found->m_expanded;
}

int QBrowserControl::SetItemColor(const QColor& colour, BrowserHandle item)
{
    // The null handle is caught before the lookup, where it would count as unknown.
    if (item == kNullHandle) {
        m_textColour = colour;
        update();
        return 0;
    }
    BrowserItemC* found = ItemOf(item);
    if (found == nullptr) {
        return kBadHandle;
    }
    found->m_colour = colour;
    update();
    return 0;
}

// Transparent stands for both an unknown handle and an item without a colour of its own. The null
// handle gives transparent too, not the control's text colour.
QColor QBrowserControl::GetItemColor(BrowserHandle item) const
{
    const BrowserItemC* found = ItemOf(item);
    return found != nullptr ? found->m_colour : QColor(Qt::transparent);
}

int QBrowserControl::SetItemBackground(const QColor& colour, BrowserHandle item)
{
    BrowserItemC* found = ItemOf(item);
    if (found == nullptr) {
        return kBadHandle;
    }
    found->m_background = colour;
    update();
    return 0;
}

QColor QBrowserControl::GetItemBackground(BrowserHandle item) const
{
    const BrowserItemC* found = ItemOf(item);
    return found != nullptr ? found->m_background : QColor(Qt::transparent);
}

BrowserHandle QBrowserControl::GetParentItem(BrowserHandle item) const
{
    const int position = PositionOf(item);
    return position >= 0 ? HandleAt(ParentPosition(position)) : kNullHandle;
}

BrowserHandle QBrowserControl::GetFirstChild(BrowserHandle item) const
{
    const int position = PositionOf(item);
    if (position < 0 || position + 1 >= ItemCount()) {
        return kNullHandle;
    }
    // A first child can only sit directly behind its parent, one level deeper; the same or a lower
    // level there means no children. Whether the child is shown plays no part.
    const bool isChild = At(position + 1).m_level == At(position).m_level + 1;
    return isChild ? HandleAt(position + 1) : kNullHandle;
}

BrowserHandle QBrowserControl::GetPrevSibling(BrowserHandle item) const
{
    const int position = PositionOf(item);
    return position >= 0 ? HandleAt(SiblingPosition(position, Direction::Earlier)) : kNullHandle;
}

BrowserHandle QBrowserControl::GetNextSibling(BrowserHandle item) const
{
    const int position = PositionOf(item);
    return position >= 0 ? HandleAt(SiblingPosition(position, Direction::Later)) : kNullHandle;
}

int QBrowserControl::ShownPosition(int position, Direction direction) const
{
    if (!At(position).m_shown) {
        return -1;
    }
    const int step = direction == Direction::Earlier ? -1 : 1;
    for (int i = position + step; i >= 0 && i < ItemCount(); i += step) {
        if (At(i).m_shown) {
            return i;
        }
    }
    return -1;
}

BrowserHandle QBrowserControl::GetPrevVisibleItem(BrowserHandle item) const
{
    const int position = PositionOf(item);
    return position >= 0 ? HandleAt(ShownPosition(position, Direction::Earlier)) : kNullHandle;
}

BrowserHandle QBrowserControl::GetNextVisibleItem(BrowserHandle item) const
{
    const int position = PositionOf(item);
    return position >= 0 ? HandleAt(ShownPosition(position, Direction::Later)) : kNullHandle;
}

// Children appear, and deeper descendants only where their own chain is
// expanded. The descendants of an item that is itself hidden stay hidden:
// they appear when its own ancestors are expanded.
void QBrowserControl::Expand(int position)
{
    BrowserItemC& item = At(position);
    item.m_expanded = true;
    // One flag per level tells whether children of the latest item at that level may appear. Say
    // the item is shown at level 0, with A expanded and B collapsed at level 1: A's children
    // appear, then B clears open[1] and B's children stay hidden. AddItem's level limit keeps the
    // indexes inside the array.
    std::array<bool, kMaxLevels> open{};
    open[static_cast<std::size_t>(item.m_level)] = item.m_shown;
    for (int i = position + 1; i < ItemCount(); ++i) {
        BrowserItemC& below = At(i);
        if (below.m_level <= item.m_level) {
            break;
        }
        if (open[static_cast<std::size_t>(below.m_level) - 1]) {
            below.m_shown = true;
        }
        // Has to follow the assignment above, since it reads the m_shown just set.
        open[static_cast<std::size_t>(below.m_level)] = below.m_expanded && below.m_shown;
    }
}

// Hides the whole subtree but leaves each descendant's m_expanded alone, from which Expand later
// restores the same picture. m_current is not moved and may then be a hidden item.
void QBrowserControl::Collapse(int position)
{
    BrowserItemC& item = At(position);
    item.m_expanded = false;
    for (int i = position + 1; i < ItemCount() && At(i).m_level > item.m_level; ++i) {
        At(i).m_shown = false;
    }
}

int QBrowserControl::ChangeExpansion(BrowserHandle item, void (QBrowserControl::*change)(int))
{
    const int position = PositionOf(item);
    if (position < 0) {
        return kBadHandle;
    }
    (this->*change)(position);
    Relayout();
    update();
    return 0;
}

int QBrowserControl::ExpandItem(BrowserHandle item) { return ChangeExpansion(item, &QBrowserControl::Expand); }

int QBrowserControl::CollapseItem(BrowserHandle item) { return ChangeExpansion(item, &QBrowserControl::Collapse); }

int QBrowserControl::ToggleItem(BrowserHandle item)
{
    const BrowserItemC* found = ItemOf(item);
    if (found == nullptr) {
        return kBadHandle;
    }
    return found->m_expanded ? CollapseItem(item) : ExpandItem(item);
}

BrowserHandle QBrowserControl::GetCurrentItem() const { return m_current != nullptr ? m_current->m_id : kNullHandle; }

int QBrowserControl::SetCurrentItem(BrowserHandle item)
{
    const int position = PositionOf(item);
    if (position < 0) {
        return kBadHandle;
    }
    m_current = &At(position);
    // Works from the inside out. With a collapsed grandparent and parent, expanding the hidden
    // parent only sets its flag; expanding the grandparent then shows the parent and, through that
    // flag, the item. A shown and expanded ancestor ends the climb, because everything above it
    // must be open already.
    for (int parent = ParentPosition(position); parent >= 0; parent = ParentPosition(parent)) {
        const BrowserItemC& above = At(parent);
        if (above.m_shown && above.m_expanded) {
            break;
        }
        Expand(parent);
    }
    Relayout();
    update();
    return 0;
}
