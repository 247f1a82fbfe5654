/*
 * Gives displays their common palette, moves registered children by a shared offset, and turns
 * wheel steps into workspace arrow steps. A free function finds the display that encloses an
 * object.
 */
#include "Console/Displays/Base/DisplayC.h"

#include "Console/Displays/Base/DisplayServicesC.h"
#include "Console/Input/IWorkspaceManagerC.h"

#include <QColor>
#include <QPalette>

DisplayC::DisplayC(QWidget* parent) : QWidget(parent)
{
    setPalette(DisplayPalette());
    setAutoFillBackground(true);
}

DisplayC::~DisplayC() = default;

QPalette DisplayC::DisplayPalette()
{
    const QColor black(0, 0, 0);
    const QColor grey(165, 155, 170);
    const QColor white(255, 255, 255);
    QPalette palette;
    // All three groups get the same colours, so a display looks alike when inactive or disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, black);
        palette.setColor(group, QPalette::Button, white);
        palette.setColor(group, QPalette::Light, grey);
        palette.setColor(group, QPalette::Dark, black);
        palette.setColor(group, QPalette::Mid, white);
        palette.setColor(group, QPalette::Text, black);
        palette.setColor(group, QPalette::BrightText, grey);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Window, black);
    }
    return palette;
}

void DisplayC::AddChild(QWidget* child)
{
    // The present position becomes the base for later offsets, so place the child before
    // registering it. The pointer is not owned: the widget must still exist whenever the offset
    // changes.
    const QPoint place = child != nullptr ? child->pos() : QPoint(0, 0);
    m_Children.push_back({child, place.x(), place.y()});
}

void DisplayC::SetChildOffset(int x, int y)
{
    if (x == m_OffsetX && y == m_OffsetY) {
        return;
    }
    m_OffsetX = x;
    m_OffsetY = y;
    for (const ChildPosition& child : m_Children) {
        if (child.widget != nullptr) {
            // Offsets replace each other and do not add up: a child registered at x 10 goes to 15
            // for offset 5, then to 18 for offset 8.
            child.widget->move(child.x + x, child.y + y);
        }
    }
    update();
}

void DisplayC::OnWheel(int steps)
{
    IWorkspaceManagerC& workspace = DisplayServicesC::Workspace();
    for (; steps > 0; --steps) {
        workspace.DoArrowUp();
    }
    for (; steps < 0; ++steps) {
        workspace.DoArrowDown();
    }
}

DisplayC* FindParentDisplay(const QObject* object)
{
    // The search starts at the direct parent, so the object itself is never returned.
    for (QObject* above = object != nullptr ? object->parent() : nullptr; above != nullptr; above = above->parent()) {
        if (above->inherits("DisplayC")) {
            return static_cast<DisplayC*>(above);
        }
    }
    return nullptr;
}
