#pragma once
// One frameless top-level window of the console screen: a tab control with
// the strip along the bottom whose pages are the area's displays, a
// message line above the pages and, on an area that is not the primary
// one, a command line below them for every display but the channel and
// playback status displays. Keys, wheel and mouse that reach the window go
// to the console input (IAreaInputC) and the workspace (IAreaHostC). The
// area owns the displays of its list and deletes them at its end.
// GUI thread only.

#include "Console/Workspace/IWorkspaceAreaC.h"

#include <QWidget>

#include <functional>
#include <vector>

class IAreaHostC;
class IAreaInputC;
class QTabControl;

struct WorkspaceAreaServicesC {
    IAreaHostC* host = nullptr;
    IAreaInputC* input = nullptr;
    // Make the message line and the command line (null: a plain widget).
    std::function<QWidget*()> makeMessageLine;
    std::function<QWidget*()> makeCommandLine;
};

class WorkspaceAreaC : public QWidget, public IWorkspaceAreaC {
    Q_OBJECT
public:
    // The fixed heights of the message line and the command line.
    static constexpr int LINE_HEIGHT = 32;
    static constexpr int KEY_ESCAPE = 214;
    static constexpr const char* SKIN = ":/images/tabcontroldci/";

    WorkspaceAreaC(int monitorNumber, bool primary, WorkspaceAreaServicesC services);
    ~WorkspaceAreaC() override;

    IDisplayC* GetCurrentDisplay() const;
    void ToggleViewMode();
    void NextFormat();
    void SetFormat(int format);
    // The number of tabs while the tab control is visible, else 0.
    int GetTabCount() const override;
    // Activates the tab control; -1 selects the last tab.
    void SelectTab(int index) override;
    void HideTabs() override;
    bool ShowTabs(const QRect& rect) override;
    bool AreTabsVisible() const override;
    QRect GetTabRegion() const override;
    QSize GetAreaSize() const override { return size(); }
    std::vector<IDisplayC*> GetDisplays() const override { return m_displays; }
    int GetDisplayCount() const { return static_cast<int>(m_displays.size()); }
    IDisplayC* GetDisplay(int index) const;
    IDisplayC* GetLastDisplay() const { return m_displays.empty() ? nullptr : m_displays.back(); }
    QWidget* GetMessageLine() const { return m_messageLine; }
    QWidget* GetCommandLine() const { return m_commandLine; }

    bool m_grouped = false;
    bool m_groupable = false;
    std::vector<int> m_rememberedDisplays;
    int m_rememberedCurrent = 0;

    // ---- IWorkspaceAreaC ----
    int GetMonitorNumber() const override { return m_monitorNumber; }
    std::vector<IDisplayC*> GetPages() const override;
    IDisplayC* GetCurrentPage() const override { return GetCurrentDisplay(); }
    bool IsVisible() const override { return isVisible(); }
    void SetAreaEnabled(bool enabled) override { setEnabled(enabled); }
    void SetTabControlEnabled(bool enabled) override;
    void SetTabControlActive(bool active) override;
    void ActivateWindow(bool focus) override;
    QWidget* GetWindow() const override { return const_cast<WorkspaceAreaC*>(this); }
    bool IsPrimary() const override { return m_primary; }
    QTabControl* GetTabControl() const override { return m_tabs; }
    void AddDisplay(IDisplayC* display) override;
    void RemoveDisplay(IDisplayC* display) override;

public Q_SLOTS:
    bool onToggle100(QWidget* pWnd, bool expand, bool top);
    void onTabSelectionChanged();
    void onTabSelectionChangedBefore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The area's window lost the keyboard: the releases of the keys held now
    // go to another window, so the console keys they hold are let go here.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    IDisplayC* DisplayOfWidget(const QWidget* widget) const;
    void TypeText(const QString& text);
    void ModalPress();
    void PressOnMacroEditor(QKeyEvent* event);

    QTabControl* m_tabs = nullptr;
    QWidget* m_messageLine = nullptr;
    QWidget* m_commandLine = nullptr;
    std::vector<IDisplayC*> m_displays;
    bool m_primary;
    int m_monitorNumber;
    WorkspaceAreaServicesC m_services;
};
