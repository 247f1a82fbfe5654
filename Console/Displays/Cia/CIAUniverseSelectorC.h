#pragma once
// The patch page's output-address chooser: the 512 addresses of one universe
// as a grid of 32 rows of 16 numbered cells (selected by the current command
// in amber, patched in grey), a column of universe buttons and seven tabs
// (Last, Next, "No Dim Dbl", A, B). A cell press types the address and
// Enter; the tabs step the universe or type their key. It changes no show
// data itself. The page hands it the address sets on every refresh and its
// parameter-category keys as tab numbers (Command). GUI thread.

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <set>

class CIAUniverseButtonC;
class IControlCommandQueueC;

class CIAUniverseSelectorC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAddressesPerUniverse = 512;
    static constexpr int kUniverses = 32;
    static constexpr int kHighestAddress = kUniverses * kAddressesPerUniverse;
    static constexpr int kGridColumns = 16;
    static constexpr int kGridRows = 32;
    static constexpr int kCellWidth = 24;
    static constexpr int kCellHeight = 9;
    static constexpr int kGridLeft = 1;
    static constexpr int kGridTop = 1;
    static constexpr int kButtonColumnsMade = 15;
    static constexpr int kButtonRows = 6;
    static constexpr int kButtonCount = kButtonColumnsMade * kButtonRows;
    static constexpr int kButtonLeft = 387;
    static constexpr int kButtonTop = 2;
    static constexpr int kButtonWidth = 71;
    static constexpr int kButtonHeight = 47;
    static constexpr int kButtonRowStep = 48;
    static constexpr int kTabCount = 7;
    static constexpr int kTabWidth = 76;
    static constexpr int kTabHeight = 36;
    enum Tab { TAB_NONE = 0, TAB_LAST = 1, TAB_NEXT = 2, TAB_UNDOUBLE = 4, TAB_A = 5, TAB_B = 6 };
    static constexpr int kKeyEnter = 38;
    static constexpr int kKeyUndouble = 685;
    static constexpr int kKeyA = 683;
    static constexpr int kKeyB = 684;

    // commands may be null (nothing queued); not owned.
    CIAUniverseSelectorC(QWidget* parent, IControlCommandQueueC* commands);
    ~CIAUniverseSelectorC() override;

    // The addresses of the current command and those of the patch; from now
    // on 32 universes. Marks the current universe's button.
    void SetAddresses(const std::set<int>& selected, const std::set<int>& patched);
    // A tab's action (0 to 6); the page passes category keys here.
    void Command(int tab);
    // Shows the universe (0-based) without moving the button marks.
    void ShowUniverse(int universe);

    int CurrentUniverse() const { return m_currentUniverse; }
    int UniverseCount() const { return m_universeCount; }
    CIAUniverseButtonC* Button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }
    // The address in the grid cell at the point; 0 outside the grid.
    int AddressAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RefillButtonNumbers();
    void Queue(int number, int key);
    QRect TabRect(int tab) const;

    IControlCommandQueueC* m_commands;
    QPixmap m_tabPixmap;
    QFont m_tabFont;
    QFont m_addressFont;
    std::array<QString, 5> m_tabLabels;
    int m_universeCount = 1;
    int m_currentUniverse = 0;
    int m_buttonColumns = 2;
    int m_highestAddress = kAddressesPerUniverse;
    std::set<int> m_selected;
    std::set<int> m_patched;
    std::array<CIAUniverseButtonC*, kButtonCount> m_buttons{};
};
