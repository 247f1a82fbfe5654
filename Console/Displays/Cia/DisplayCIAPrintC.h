#pragma once
// The CIA's print page (CIA page 63): three
// print categories, of which at most one is picked (none before the first
// press). The choice is only shown; nothing else reads it.
//
// Title "Print Functions" right-aligned at the top right corner; buttons
// 78 x 48 at x 0, y 48, 96 and 144, fixed whatever the page size.
// Owned by its Qt parent; GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

#include <QFont>

#include <array>

class SoftSelectButtonC;

class DisplayCIAPrintC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int CIA_PAGE = 63;
    static constexpr int BUTTON_COUNT = 3;
    static constexpr int BUTTON_WIDTH = 78;
    static constexpr int BUTTON_HEIGHT = 48;
    static constexpr int FIRST_BUTTON_Y = 48;
    static constexpr int TITLE_WIDTH = 150;
    static constexpr int TITLE_HEIGHT = 30;
    static constexpr int TITLE_POINTS = 15;
    enum Category { SHOW_DATA = 0, RISERS = 1, SCREENS = 2 };

    explicit DisplayCIAPrintC(QWidget* parent);

    // The CIA manager finds its pages by their type: the page answers its
    // page id.
    int GetDisplayType() const override { return CIA_PAGE; }

    SoftSelectButtonC* Button(int category) const { return m_Buttons.at(static_cast<std::size_t>(category)); }
    // The category picked; -1 before the first press.
    int Selected() const;

public Q_SLOTS:
    void DoShowData() { Select(SHOW_DATA); }
    void DoRisers() { Select(RISERS); }
    void DoScreens() { Select(SCREENS); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Select(int category);

    std::array<SoftSelectButtonC*, BUTTON_COUNT> m_Buttons{};
    QFont m_TitleFont;
};
