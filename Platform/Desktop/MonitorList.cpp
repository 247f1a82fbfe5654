/*
 * Builds the monitor records once from a list of screens and then serves them by cursor or by
 * number. ApplicationScreens can supply that list; the constructor numbers it and puts the primary
 * screen in front. The pointers handed out point into m_monitors and last only as long as the list
 * object.
 */
#include "Platform/Desktop/MonitorList.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstddef>

MonitorList::MonitorList(const std::vector<ScreenC>& screens)
{
    bool primaryFound = false;
    int number = 0;
    for (const ScreenC& screen : screens) {
        MonitorInfoC monitor;
        monitor.number = ++number;
        monitor.rect = screen.geometry;
        if (screen.primary && !primaryFound) {
            primaryFound = true;
            m_primaryNumber = monitor.number;
            // The number is given before the move: screens A, B (primary), C become records 2, 1,
            // 3. A second screen flagged primary is appended like the others.
            m_monitors.insert(m_monitors.begin(), monitor);
        } else {
            m_monitors.push_back(monitor);
        }
    }
    // Without a primary flag the first screen stands in for it.
    if (!primaryFound && !m_monitors.empty())
        m_primaryNumber = m_monitors.front().number;
}

std::vector<MonitorList::ScreenC> MonitorList::ApplicationScreens()
{
    std::vector<ScreenC> screens;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->geometry(), screen == primary});
    return screens;
}

const MonitorInfoC* MonitorList::First()
{
    m_cursor = 0;
    return m_monitors.empty() ? nullptr : &m_monitors.front();
}

const MonitorInfoC* MonitorList::Next()
{
    // The cursor stops at the size, so further calls keep returning null until First resets it.
    if (m_cursor < static_cast<int>(m_monitors.size()))
        ++m_cursor;
    return m_cursor < static_cast<int>(m_monitors.size()) ? &m_monitors[static_cast<std::size_t>(m_cursor)] : nullptr;
}

const MonitorInfoC* MonitorList::FindByIndex(int number) const
{
    for (const MonitorInfoC& monitor : m_monitors) {
        if (monitor.number == number)
            return &monitor;
    }
    return nullptr;
}
