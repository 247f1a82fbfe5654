#pragma once
// The monitors attached to the console, found once when the program builds
// its workspace: the screens as Qt reports them, numbered from 1 in Qt's
// order, with the primary one moved to the front and the others following
// in Qt's order. The workspace manager takes the records (MonitorInfoC) and
// sets their offsets from its configuration; monitors attached later are
// not seen until the program starts again.
//
// GUI thread only; no lock.

#include "Platform/Desktop/MonitorInfoC.h"

#include <QRect>

#include <vector>

class MonitorList {
public:
    // One screen in the order the windowing system reports them.
    struct ScreenC {
        QRect geometry;
        bool primary = false;
    };

    // The screens numbered from 1 in the given order; the first primary one
    // goes to the front (its number is the primary number).
    explicit MonitorList(const std::vector<ScreenC>& screens);
    // The screens of the running QGuiApplication (none without one).
    static std::vector<ScreenC> ApplicationScreens();

    // The cursor to the front: the primary monitor, null when there is none.
    const MonitorInfoC* First();
    // The next record, null past the end.
    const MonitorInfoC* Next();
    // The first record with that display number; null when none has it.
    const MonitorInfoC* FindByIndex(int number) const;
    // The primary monitor's number; 0 without monitors.
    int PrimaryNumber() const { return m_primaryNumber; }
    // Every record, primary first.
    const std::vector<MonitorInfoC>& Monitors() const { return m_monitors; }

private:
    std::vector<MonitorInfoC> m_monitors;
    int m_cursor = -1;
    int m_primaryNumber = 0;
};
