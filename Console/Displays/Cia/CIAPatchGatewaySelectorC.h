#pragma once
// The patch page's gateway chooser: "ACN", "WDMX" and "All" at the top of
// the left of two visible button columns; a press queues the gateway's key
// word and Enter, as the console keys would. It reads no show data and
// keeps no selection. The page owns it, places it and shows or hides it.
// GUI thread.

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <array>

class CIAPatchGatewayButtonC;
class IControlCommandQueueC;

class CIAPatchGatewaySelectorC : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 6;
    static constexpr int kButtonCount = kColumns * kRows;
    static constexpr int kFirstX = 387;
    static constexpr int kFirstY = 2;
    static constexpr int kColumnStep = 71;
    static constexpr int kRowStep = 48;
    static constexpr int kButtonWidth = 71;
    static constexpr int kButtonHeight = 47;
    // Buttons from this x on stay hidden.
    static constexpr int kVisibleLimitX = 529;
    static constexpr int kTextColumns = 2;
    static constexpr int kTabWidth = 76;
    static constexpr int kTabHeight = 36;
    // The side lines stop this far above the bottom row.
    static constexpr int kSideLineGap = 33;

    // commands (the workspace's queue) may be null; not owned.
    CIAPatchGatewaySelectorC(QWidget* parent, IControlCommandQueueC* commands);

    // index = column x 6 + row.
    CIAPatchGatewayButtonC* Button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Consumed: a press on the background does not reach the page.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap m_tabImage;
    QFont m_font;
    int m_columnCount = kTextColumns;
    std::array<CIAPatchGatewayButtonC*, kButtonCount> m_buttons{};
};
