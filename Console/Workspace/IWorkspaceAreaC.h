#pragma once
// A workspace area (one frameless tabbed window per monitor) as the
// workspace manager drives it; the area class implements it. GUI thread.

#include <QRect>
#include <QSize>

#include <vector>

class IDisplayC;
class QTabControl;
class QWidget;

class IWorkspaceAreaC {
public:
    virtual ~IWorkspaceAreaC() = default;

    // The number of the monitor the area lies on.
    virtual int GetMonitorNumber() const = 0;
    // Every page (display) of the area's tab control, in tab order.
    virtual std::vector<IDisplayC*> GetPages() const = 0;
    // The current page; null when the area shows none.
    virtual IDisplayC* GetCurrentPage() const = 0;
    virtual bool IsVisible() const = 0;
    // Enables or disables the whole window.
    virtual void SetAreaEnabled(bool enabled) = 0;
    // Enables or disables only the area's tab control.
    virtual void SetTabControlEnabled(bool enabled) = 0;
    // The tab control's active look (QTabControl::SetActive).
    virtual void SetTabControlActive(bool active) = 0;
    // Activates the window; with focus it also takes the keyboard focus.
    virtual void ActivateWindow(bool focus) = 0;
    // The window (parent of the workspace's dialogs); may be null.
    virtual QWidget* GetWindow() const = 0;
    // The area of the primary monitor (it has the CIA).
    virtual bool IsPrimary() const { return false; }
    // The tab control the displays of the area are pages of; null for none.
    virtual QTabControl* GetTabControl() const { return nullptr; }
    // The area's list of its displays (it deletes them at its end).
    virtual void AddDisplay(IDisplayC* display) { (void)display; }
    virtual void RemoveDisplay(IDisplayC* display) { (void)display; }
    // The area's displays (modules and fixed rows included), in order.
    virtual std::vector<IDisplayC*> GetDisplays() const { return {}; }
    // The window's size.
    virtual QSize GetAreaSize() const { return {}; }
    // Removes every tab and hides the tab control.
    virtual void HideTabs() {}
    // Gives the tab control the region and shows it; false when refused.
    virtual bool ShowTabs(const QRect& rect)
    {
        (void)rect;
        return true;
    }
    virtual bool AreTabsVisible() const { return false; }
    virtual QRect GetTabRegion() const { return {}; }
    // Activates the tab control and selects the tab (-1: the last).
    virtual void SelectTab(int index) { (void)index; }
    // The number of tabs while the tab control is visible, else 0.
    virtual int GetTabCount() const { return 0; }
};
