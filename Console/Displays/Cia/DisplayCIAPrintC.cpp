/*
 * Stacks three selectable buttons and keeps their highlights exclusive. A press runs the slot
 * wired to that button, the slot calls Select, and Select rewrites the selected flag of all three.
 * The choice is held by the buttons themselves, so Selected reads it back from them. Painting adds
 * only the title on a black ground.
 */
#include "Console/Displays/Cia/DisplayCIAPrintC.h"

#include "Controls/SoftSelectButtonC.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

DisplayCIAPrintC::DisplayCIAPrintC(QWidget* parent)
    : DisplayC(parent), m_TitleFont(QStringLiteral("Arial"), TITLE_POINTS, QFont::Normal)
{
    // Entry i of TEXTS and entry i of SLOTS both belong to Category value i; reordering one list
    // alone would make a button pick another button's category.
    static const std::array<QString, BUTTON_COUNT> TEXTS = {
        QStringLiteral("Show Data Functions"), QStringLiteral("System Riser Diagrams"),
        QStringLiteral("Screen Printing")};
    using Slot = void (DisplayCIAPrintC::*)();
    static constexpr std::array<Slot, BUTTON_COUNT> SLOTS = {&DisplayCIAPrintC::DoShowData,
                                                             &DisplayCIAPrintC::DoRisers,
                                                             &DisplayCIAPrintC::DoScreens};
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto* button = new SoftSelectButtonC(this);
        button->m_wordWrap = true;
        button->SetText(TEXTS.at(index));
        button->SetSelectable(true);
        button->SetSelected(false);
        button->setGeometry(0, FIRST_BUTTON_Y + BUTTON_HEIGHT * i, BUTTON_WIDTH, BUTTON_HEIGHT);
        button->show();
        connect(button, &SoftSelectButtonC::pressed, this, SLOTS.at(index));
        m_Buttons.at(index) = button;
    }
}

int DisplayCIAPrintC::Selected() const
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (m_Buttons.at(static_cast<std::size_t>(i))->IsSelected())
            return i;
    }
    return -1;
}

void DisplayCIAPrintC::Select(int category)
{
    // Writing every button clears the old choice and sets the new one in one pass; pressing the
    // picked button again leaves it picked.
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_Buttons.at(static_cast<std::size_t>(i))->SetSelected(i == category);
}

// The buttons keep their places whatever the size.
void DisplayCIAPrintC::resizeEvent(QResizeEvent* event) { (void)event; }

void DisplayCIAPrintC::paintEvent(QPaintEvent* event)
{
    // A new QPixmap has undefined pixels, so the final copy takes just the rectangle filled black
    // here.
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::white);
        painter.setFont(m_TitleFont);
        painter.drawText(QRect(width() - TITLE_WIDTH, 0, TITLE_WIDTH, TITLE_HEIGHT), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("Print Functions"));
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
