/*
 * Builds the grid of gateway buttons once and paints the tab strip and frame behind them. The
 * buttons queue their own commands through the pointer handed to them, so after construction the
 * selector just paints and swallows background presses.
 */
#include "Console/Displays/Cia/CIAPatchGatewaySelectorC.h"

#include "Console/Displays/Cia/CIAPatchGatewayButtonC.h"
#include "Console/Displays/Cia/PatchChooserTexts.h"
#include "Text/TextCatalogueC.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kGatewayFrameColour{199, 139, 7};
constexpr int kGatewayFontPoints = 10;
constexpr int kGatewayLabelledButtons = 3;

} // namespace

CIAPatchGatewaySelectorC::CIAPatchGatewaySelectorC(QWidget* parent, IControlCommandQueueC* commands)
    : QWidget(parent)
    , m_tabImage(QStringLiteral(":/images/cia/cianotab.png"))
    , m_font(QStringLiteral("Arial"), kGatewayFontPoints, QFont::Normal, false)
{
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            auto* button = new CIAPatchGatewayButtonC(this, commands);
            button->SetSelectable(true);
            button->m_wordWrap = true;
            const int x = kFirstX + (kColumnStep * column);
            button->setGeometry(x, kFirstY + (kRowStep * row), kButtonWidth, kButtonHeight);
            // Columns start at 387, 458 and 529, so columns 0 and 1 pass the test and column 2 is
            // the first hidden one.
            button->setVisible(x < kVisibleLimitX);
            m_buttons[(static_cast<std::size_t>(column) * kRows) + static_cast<std::size_t>(row)] = button;
        }
    }
    // Fills the 12 visible buttons. The catalogue number is the first gateway's plus the index, so
    // the three texts must be numbered in sequence; the other nine stay blank.
    for (int index = 0; index < m_columnCount * kRows; ++index) {
        Button(index)->SetText(index < kGatewayLabelledButtons ? GetText(PATCH_TEXT_CATEGORY, PATCH_TEXT_GATEWAY_ACN + index)
                                                        : QString());
    }
}

void CIAPatchGatewaySelectorC::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::white);
    const QRect area = rect();
    const int bottom = area.bottom();
    // With two text columns this draws tiles 0 to 6, seven times 76 pixels, so the strip is 532
    // pixels wide whatever the widget's width.
    for (int tile = 0; tile <= m_columnCount + 4; ++tile) {
        painter.drawPixmap(QRect(kTabWidth * tile, bottom - kTabHeight, kTabWidth, kTabHeight), m_tabImage);
    }
    painter.setPen(kGatewayFrameColour);
    painter.drawLine(area.left(), bottom - kSideLineGap, area.left(), area.top());
    painter.drawLine(area.left(), area.top(), area.right(), area.top());
    painter.drawLine(area.right(), bottom - kSideLineGap, area.right(), area.top());
}

void CIAPatchGatewaySelectorC::mousePressEvent(QMouseEvent* event) { event->accept(); }
