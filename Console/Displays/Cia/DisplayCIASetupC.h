#pragma once
// The setup page of the central information area (type 60, wide and tall):
// one settings page above a row of six tabs along the bottom edge, the tabs
// right-aligned (76 x 36 each, from x w - 457). Tabs 0 to 2 lead to the
// show settings, the desk settings and the (empty) security page; tabs 3
// to 5 are blank and take no press. The current tab stays while the CIA
// manager hides and shows the page.
//
// Owned by its Qt parent (the CIA manager); the three pages are its
// children. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "Console/Displays/Base/ICIAPageC.h"
#include "Console/Displays/Cia/DisplayCIADeskSettingsC.h"

#include <QFont>
#include <QPixmap>
#include <QString>

#include <array>
#include <functional>

class DisplayCIAShowSettingsC;
class DisplayCIASecuritySettingsC;

class DisplayCIASetupC : public DisplayC, public ICIAPageC {
    Q_OBJECT

public:
    static constexpr int TYPE = 60;
    static constexpr int TABS = 6;
    static constexpr int PAGE_TABS = 3;
    static constexpr int SUB_PAGES = 5;
    static constexpr int TAB_WIDTH = 76;
    static constexpr int TAB_HEIGHT = 36;
    // The tabs' band: from x w - TABS_SPAN, y h - TAB_BAND.
    static constexpr int TABS_SPAN = 457;
    static constexpr int TAB_BAND = 37;
    static constexpr int PAGE_HEIGHT_LESS = 36;

    // desk: the desk page's services; runFaderDialog: the show settings
    // page's fader dialog.
    DisplayCIASetupC(QWidget* parent, DeskSettingsPageServicesC desk = {}, std::function<void()> runFaderDialog = {});

    int GetDisplayType() const override { return TYPE; }
    bool IsWidePage() const override { return true; }
    bool IsTallPage() const override { return true; }
    ICIAPageC* GetCIAPage() override { return this; }
    // ICIAPageC: the CIA manager's setup requests choose sub-pages 0 to 4.
    void SelectSubPage(int index) override;

    int CurrentPage() const { return m_CurrentPage; }
    // Tab i's rectangle on a page of the width and height.
    static QRect TabRect(int index, int width, int height);
    DisplayCIAShowSettingsC& ShowSettingsPage() const { return *m_ShowSettingsPage; }
    DisplayCIADeskSettingsC& DeskSettingsPage() const { return *m_DeskSettingsPage; }
    DisplayCIASecuritySettingsC& SecuritySettingsPage() const { return *m_SecuritySettingsPage; }
    const QString& TabTitle(int index) const { return m_TabTitles.at(std::size_t(index)); }

public Q_SLOTS:
    void ShowPage0() { ShowPage(0); }
    void ShowPage1() { ShowPage(1); }
    void ShowPage2() { ShowPage(2); }
    void ShowPage3() { ShowPage(3); }
    void ShowPage4() { ShowPage(4); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowPage(int page);

    std::array<QString, TABS> m_TabTitles;
    QPixmap m_TabActive;
    QPixmap m_TabInactive;
    QPixmap m_NoTab;
    QFont m_TabFont;
    int m_CurrentPage = 0;
    DisplayCIAShowSettingsC* m_ShowSettingsPage = nullptr;
    DisplayCIADeskSettingsC* m_DeskSettingsPage = nullptr;
    DisplayCIASecuritySettingsC* m_SecuritySettingsPage = nullptr;
};
