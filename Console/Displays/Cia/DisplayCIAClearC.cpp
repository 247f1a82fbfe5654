/*
 * Builds a page of nine buttons and turns each press into one queued console key. The button's
 * index ties the parts together: the same number picks its text, its slot, its place from
 * ButtonRect and its entry in KEYS, so these tables must keep one common order. A press runs the
 * slot, which calls QueueKey with that index.
 */
#include "Console/Displays/Cia/DisplayCIAClearC.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Controls/IControlCommandQueueC.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

namespace {

constexpr int CATEGORY_CLEAR_FUNCTIONS = 5;
constexpr int TEXT_TITLE = 10;
// The application font codes of the title: normal weight, Arial, normal stretch.
constexpr int APP_FONT_NORMAL = 1;
constexpr int APP_FONT_ARIAL = 0;
constexpr int APP_FONT_STRETCH_NORMAL = 1;
// The catalogue index of each button's text, in button order.
constexpr std::array<int, DisplayCIAClearC::BUTTON_COUNT> TEXT_INDEXES = {1, 2, 3, 4, 5, 6, 7, 8, 9};

QString ClearText(int index)
{
    return GetText(CATEGORY_CLEAR_FUNCTIONS, index);
}

} // namespace

DisplayCIAClearC::DisplayCIAClearC(QWidget* parent, IControlCommandQueueC* commands)
    : DisplayC(parent), m_Commands(commands), m_TitleFont(QStringLiteral("Arial"), TITLE_POINTS)
{
    // GetAppFont can return null; the plain Arial from the initialiser list then stays in use.
    if (const QFont* font = GetAppFont(TITLE_POINTS, APP_FONT_NORMAL, APP_FONT_ARIAL, APP_FONT_STRETCH_NORMAL))
        m_TitleFont = *font;
    using Slot = void (DisplayCIAClearC::*)();
    // Slot i belongs to button i and calls QueueKey(i). Changing the order here alone would make a
    // button send the key that belongs to another button's text.
    static constexpr std::array<Slot, BUTTON_COUNT> SLOTS = {
        &DisplayCIAClearC::DoResetSystem,      &DisplayCIAClearC::DoClearShowData,
        &DisplayCIAClearC::DoClearPatch,       &DisplayCIAClearC::DoResetPatch,
        &DisplayCIAClearC::DoClearRT,          &DisplayCIAClearC::DoClearMidi,
        &DisplayCIAClearC::DoClearSmpte,       &DisplayCIAClearC::DoResetShowDefaults,
        &DisplayCIAClearC::DoResetDeskDefaults};
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        auto* button = new SoftSelectButtonC(this);
        button->m_wordWrap = true;
        button->SetText(ClearText(TEXT_INDEXES.at(static_cast<std::size_t>(i))));
        button->setGeometry(ButtonRect(i));
        connect(button, &SoftSelectButtonC::pressed, this, SLOTS.at(static_cast<std::size_t>(i)));
        m_Buttons.at(static_cast<std::size_t>(i)) = button;
    }
}

QRect DisplayCIAClearC::ButtonRect(int index)
{
    // The first five buttons fill the left column and the rest start again at the top of the right
    // one: index 6 gives row 1, so x is 165 and y is 24 + 48 = 72.
    const bool left = index < LEFT_COLUMN_ROWS;
    const int row = left ? index : index - LEFT_COLUMN_ROWS;
    return {left ? LEFT_COLUMN_X : RIGHT_COLUMN_X, FIRST_ROW_Y + BUTTON_HEIGHT * row, BUTTON_WIDTH, BUTTON_HEIGHT};
}

void DisplayCIAClearC::QueueKey(int index)
{
    if (m_Commands == nullptr)
        return;
    ControlCommandListC items;
    items.AddKey(KEYS.at(static_cast<std::size_t>(index)));
    ControlQueueOptionsC options;
    options.source = INPUT_KIND;
    options.executionMode = FEED_MODE;
    options.user = OWN_USER;
    m_Commands->QueueCommands(items, options);
}

void DisplayCIAClearC::resizeEvent(QResizeEvent* event)
{
    DisplayC::resizeEvent(event);
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_Buttons.at(static_cast<std::size_t>(i))->setGeometry(ButtonRect(i));
}

void DisplayCIAClearC::paintEvent(QPaintEvent* event)
{
    // The pixmap starts with undefined content, so only the exposed rectangle, which is filled
    // first, is copied to the page. The inner block ends the painter before the buffer is drawn.
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        painter.fillRect(event->rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.setFont(m_TitleFont);
        painter.drawText(QRect(width() - TITLE_WIDTH, 0, TITLE_WIDTH, TITLE_HEIGHT), Qt::AlignRight | Qt::AlignTop,
                         ClearText(TEXT_TITLE));
    }
    QPainter(this).drawPixmap(event->rect(), buffer, event->rect());
}
