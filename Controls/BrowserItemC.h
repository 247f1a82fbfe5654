#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// One row of the browser control's tree, owned by the control. The tree's
// shape is the list order (pre-order) and the level alone: the parent of an
// item is the nearest earlier item one level up, its descendants are the
// following items of a greater level. Transparent colour: the control's;
// transparent background: the list's.
class BrowserItemC {
public:
    BrowserItemC(std::int64_t id, int level, const QString& text) : m_id(id), m_level(level), m_text(text) {}
    virtual ~BrowserItemC() = default;
    BrowserItemC(const BrowserItemC&) = delete;
    BrowserItemC& operator=(const BrowserItemC&) = delete;

    bool m_expanded = false;
    bool m_shown = false; // every ancestor is expanded
    bool m_hasChildren = false;
    bool m_lastChild = false; // no later sibling (chooses the tree-line image)
    std::int64_t m_id;        // the item's handle
    int m_level;
    QString m_text;
    QColor m_colour = Qt::transparent;
    QColor m_background = Qt::transparent;
    std::int32_t m_state = 0; // kept for the owner, never read here
};
