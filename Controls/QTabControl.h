#pragma once

#include "Controls/SkinPixmapC.h"
#include "Controls/TabItemC.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

// The skinned tab widget of the workspace areas: a strip of tabs with two
// scroll buttons when they do not fit, one page per tab (the current one
// shown, the others hidden), an active look that the workspace moves
// between its areas, and two optional widgets above and below the pages.
// Bad arguments give negative codes (Result). Owners set m_tabsAtBottom
// directly and read the tab count with TabCount(). GUI thread only.
class QTabControl : public QWidget {
    Q_OBJECT
public:
    enum Result : int {
        kBadIndex = -2,
        kNotChild = -3,
        kNullPage = -5,
    };
    // HitTest's answers besides a tab index.
    enum Hit : int {
        kHitLeftButton = -1,
        kHitRightButton = -2,
        kHitNothing = -3,
    };
    // UpdateLayout's kinds.
    enum LayoutKind : int {
        kLeftPressed = 0,
        kRightPressed = 1,
        kLeftReleased = 2,
        kRightReleased = 3,
        kShowCurrent = 4,
        kMeasure = 5,
    };
    // Scroll button states.
    enum ButtonState : int { kHidden = 0, kEnabled = 1, kPressed = 2, kDisabled = 3 };

    static inline const QColor kOutline{199, 139, 7};

    explicit QTabControl(QWidget* parent);
    ~QTabControl() override;

    // Loads the seven skins from the folder (an empty folder clears them);
    // any failure clears every skin, hides the strip and gives false.
    bool LoadSkin(const QString& directory, bool stripShown);
    void ClearSkin();

    int AddTab(int index, const QString& text, QWidget* page);
    int RemoveTab(int index);
    void RemoveAllTabs();
    int SetCurrentTab(int index);
    // The user's selection: with notify, selecting the current tab changes
    // nothing and tabSelectionChanged() follows the change.
    int SelectTab(int index, bool notify);
    int SetTabText(int index, const QString& text);
    const QString* GetTabText(int index) const;
    QWidget* GetPage(int index) const;
    int IndexOfPage(const QWidget* page) const;
    int SetTabValue(int index, int value);
    int GetValue(int index) const;
    int IndexOfValue(int value) const;
    void SetActive(bool active);
    void SetTopWidget(QWidget* widget);
    // A widget marked as a command line learns the active state
    // (ICommandLineLookC).
    void SetBottomWidget(QWidget* widget, bool isCommandLine);
    int HitTest(const QPoint& point) const;
    void UpdateLayout(int kind);
    void LayoutPages();

    int TabCount() const { return static_cast<int>(m_tabs.size()); }
    int CurrentTab() const { return m_currentTab; }
    int FirstVisibleTab() const { return m_firstVisible; }
    bool IsActive() const { return m_active; }
    bool IsStripShown() const { return m_stripShown; }
    int LeftButtonState() const { return m_leftState; }
    int RightButtonState() const { return m_rightState; }
    int StripHeight() const { return m_stripHeight; }
    QWidget* TopWidget() const { return m_topWidget; }
    QWidget* BottomWidget() const { return m_bottomWidget; }
    // The tab's place in strip coordinates (invalid before measuring).
    QRect TabRect(int index) const;

    // The strip lies along the bottom edge (the workspace areas set it).
    bool m_tabsAtBottom = false;

Q_SIGNALS:
    void tabSelectionChanged();
    void tabSelectionChangedBefore();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Skin { kTop, kBottom, kLeft, kRight, kItem, kButton, kGlyphs, kSkinCount };
    bool ValidIndex(int index) const { return index >= 0 && index < TabCount(); }
    void ShowPage(int index, bool shown);
    void PressAt(const QPoint& point);
    void UpdateButtonStates(bool leftFromFirst);
    int RightStateFor() const;
    int StripTop() const;
    QRect PageRect() const;
    void PaintStrip(QPainter& painter);
    void PaintScrollButton(QPainter& painter, const QRect& square, int state, int enabledGlyph);
    void TellCommandLines();

    bool m_stripShown = false;
    bool m_active = false;
    int m_currentTab = -1;
    int m_firstVisible = 0;
    QFont m_otherFont;
    QFont m_currentFont;
    QColor m_otherColour{125, 115, 130};
    QColor m_activeColour{198, 121, 8};
    QColor m_inactiveColour{165, 155, 170};
    QColor m_background{15, 25, 35};
    std::vector<std::unique_ptr<TabItemC>> m_tabs;
    int m_leftState = kHidden;
    int m_rightState = kHidden;
    QPixmap m_stripImage;
    SkinPixmapC m_skins[kSkinCount];
    int m_spacing = 0;
    int m_stripHeight = 0;
    int m_leftWidth = 0;
    int m_rightWidth = 0;
    int m_topHeight = 0;
    int m_bottomHeight = 0;
    QWidget* m_topWidget = nullptr;
    QWidget* m_bottomWidget = nullptr;
    bool m_bottomIsCommandLine = false;
};
