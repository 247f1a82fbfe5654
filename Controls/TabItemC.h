#pragma once

#include <QRect>
#include <QString>

class QWidget;

// One tab of a QTabControl: its caption, its page (a child of the control,
// not owned by the tab), its place in strip coordinates (set by the
// measuring pass) and a number its owner keeps with it.
struct TabItemC {
    QString text;
    QWidget* page = nullptr;
    QRect rect{0, 0, -1, -1};
    int value = 0;
};
