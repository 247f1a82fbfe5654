/*
 * Runs a modal dialog over the lower part of the first area. The order is fixed: place, enter
 * modal mode, Prepare, the loop, Finish, leave modal mode. Derived dialogs hook in through Prepare
 * and Finish.
 */
#include "Console/Workspace/DialogMCInfo.h"

#include "Console/Workspace/MultiConsoleDialogsC.h"
#include "Console/Workspace/MultiConsoleLook.h"

#include <QPalette>

DialogMCInfo::DialogMCInfo(MultiConsoleDialogsC& home, QWidget* parent)
    : QDialog(parent != nullptr ? parent : home.FirstAreaWindow(), Qt::FramelessWindowHint),
      DataObserverC(1),
      m_home(home)
{
}

DialogMCInfo::~DialogMCInfo() = default;

void DialogMCInfo::ApplyLook()
{
    QPalette look = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        look.setColor(role, MultiConsoleLook::kBackground);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        look.setColor(role, MultiConsoleLook::kText);
    setPalette(look);
    setAutoFillBackground(true);
}

bool DialogMCInfo::PlaceOverArea()
{
    QWidget* area = m_home.FirstAreaWindow();
    if (!m_home.HasWorkspace() || area == nullptr)
        return false;
    // With an area 1080 high and a CIA of 389, top is 691 and bottom 1044, so the dialog is 353
    // high.
    const int top = area->height() - m_home.CIAHeight();
    const int bottom = area->height() - BOTTOM_GAP;
    // A dialog is a window of its own, so its position must be in screen coordinates.
    const QPoint origin = area->mapToGlobal(QPoint(0, top));
    setGeometry(origin.x(), origin.y(), area->width(), bottom - top);
    return true;
}

int DialogMCInfo::runModal()
{
    // Leaves before modal mode is set, so neither Prepare nor Finish runs in this case.
    if (!PlaceOverArea())
        return -1;
    m_home.SetModalMode(true, this);
    Prepare();
    const int result = exec();
    Finish();
    m_home.SetModalMode(false, nullptr);
    return result;
}
