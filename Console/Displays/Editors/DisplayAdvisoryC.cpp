/*
 * Builds and paints the advisory page and turns its buttons into queued key lists. SetAdvisory
 * lays out the options and records which of them start checked. In the selectable form a press
 * changes only the button's own state, until OkPressed collects the checked keys. Option buttons
 * are kept from one advisory to the next and the spare ones hidden, so ResetPressed and OkPressed
 * pass over hidden buttons.
 */
#include "Console/Displays/Editors/DisplayAdvisoryC.h"

#include "Console/Displays/Base/AppHelpers.h"
#include "Console/Displays/Editors/AdvisoryOptionButtonC.h"
#include "Console/Displays/Editors/EditorQueue.h"
#include "Controls/SoftSelectButtonC.h"
#include "Text/TextCatalogueC.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int TEXT_CATEGORY_BUTTONS = 1;
constexpr int TEXT_CANCEL = 13;
constexpr int TEXT_RESET = 15;
constexpr int TEXT_OK = 16;
constexpr int BUTTON_WIDTH = 78;
constexpr int BUTTON_HEIGHT = 48;
const QRect RESET_RECT(40, 100, BUTTON_WIDTH, BUTTON_HEIGHT);
const QRect CANCEL_RECT(135, 175, BUTTON_WIDTH, BUTTON_HEIGHT);
const QRect OK_RECT(40, 175, BUTTON_WIDTH, BUTTON_HEIGHT);
// Built from two corner points that both belong to it: 300 pixels wide and 200 high.
const QRect MESSAGE_RECT(QPoint(15, 10), QPoint(314, 209));
const QColor MESSAGE_COLOUR(180, 0, 0);
constexpr int MESSAGE_POINTS = 14;
constexpr int APP_FONT_NORMAL = 1;
constexpr int APP_FONT_ARIAL = 0;
constexpr int APP_FONT_STRETCH_NORMAL = 1;

SoftSelectButtonC* MakeButton(QWidget* parent, int textIndex, const QRect& place)
{
    auto* button = new SoftSelectButtonC(parent);
    button->SetText(GetText(TEXT_CATEGORY_BUTTONS, textIndex));
    button->setGeometry(place);
    return button;
}

} // namespace

DisplayAdvisoryC::DisplayAdvisoryC(QWidget* parent, IControlCommandQueueC* commands)
    : DisplayC(parent), m_Commands(commands)
{
    m_ResetButton = MakeButton(this, TEXT_RESET, RESET_RECT);
    m_CancelButton = MakeButton(this, TEXT_CANCEL, CANCEL_RECT);
    m_OkButton = MakeButton(this, TEXT_OK, OK_RECT);
    connect(m_ResetButton, &SoftSelectButtonC::pressed, this, &DisplayAdvisoryC::ResetPressed);
    connect(m_OkButton, &SoftSelectButtonC::pressed, this, &DisplayAdvisoryC::OkPressed);
    connect(m_CancelButton, &SoftSelectButtonC::pressed, this, &DisplayAdvisoryC::CancelPressed);
}

void DisplayAdvisoryC::SetAdvisory(const QString& message, bool showReset, const std::vector<int>& options,
                                   const std::set<int>& defaultSelection, bool selectable)
{
    m_HasOptions = !options.empty();
    m_Message = message;
    m_Selectable = selectable;
    m_DefaultSelection.clear();
    // The placement is read only here for the layout, so it must be set before the options are; a
    // later SetPlacement does not move them.
    int x = m_Placement == PLACEMENT_MOVED ? OPTIONS_LEFT_MOVED : OPTIONS_LEFT;
    int y = OPTIONS_TOP;
    std::size_t used = 0;
    for (int key : options) {
        AdvisoryOptionButtonC* button = nullptr;
        // Buttons of earlier advisories are used again in order, and new ones are made only when
        // these run out.
        if (used < m_OptionButtons.size()) {
            button = m_OptionButtons[used];
            button->show();
        } else {
            button = new AdvisoryOptionButtonC(this, m_Commands);
            m_OptionButtons.push_back(button);
            // Qt does not show a child added to a visible parent by itself; on a hidden page the
            // button appears together with the page.
            if (isVisible())
                button->show();
        }
        ++used;
        button->SetOption(key, !selectable);
        const bool checked = defaultSelection.count(key) != 0;
        button->SetChecked(checked);
        // A default key that is not among the options is dropped, so Reset works only with keys on
        // offer.
        if (checked)
            m_DefaultSelection.insert(key);
        button->setGeometry(x, y, CELL_WIDTH, CELL_HEIGHT);
        // Tops run 20, 68, 116, 164, 212. 164 is below the limit of 181 and moves on to 212, which
        // ends the column, so the sixth option starts at the top again, 78 pixels further right.
        if (y < COLUMN_LAST_TOP) {
            y += CELL_HEIGHT;
        } else {
            x += CELL_WIDTH;
            y = OPTIONS_TOP;
        }
    }
    for (std::size_t i = used; i < m_OptionButtons.size(); ++i)
        m_OptionButtons[i]->hide();
    m_ResetButton->setVisible(showReset && selectable);
    m_CancelButton->setVisible(selectable);
    m_OkButton->setVisible(selectable);
    update();
}

void DisplayAdvisoryC::SetAdvisory(int kind, const QString& text, int flag1, const std::vector<std::int32_t>& list1,
                                   const std::vector<std::int32_t>& list2, int flag2)
{
    // Stored first, because the call below takes the options' left edge from it.
    m_Placement = kind;
    SetAdvisory(text, flag1 != 0, std::vector<int>(list1.begin(), list1.end()),
                std::set<int>(list2.begin(), list2.end()), flag2 != 0);
}

void DisplayAdvisoryC::SetSelection(const std::set<int>& keys)
{
    m_DefaultSelection.clear();
    for (AdvisoryOptionButtonC* button : m_OptionButtons) {
        const bool checked = keys.count(button->KeyCode()) != 0;
        button->SetChecked(checked);
        if (checked)
            m_DefaultSelection.insert(button->KeyCode());
    }
}

void DisplayAdvisoryC::SetSoftKeys(const std::vector<int>& keys) { SetSelection({keys.begin(), keys.end()}); }

void DisplayAdvisoryC::ResetPressed()
{
    for (AdvisoryOptionButtonC* button : m_OptionButtons) {
        if (!button->isHidden())
            button->SetChecked(m_DefaultSelection.count(button->KeyCode()) != 0);
    }
}

void DisplayAdvisoryC::CancelPressed()
{
    ControlCommandListC items;
    items.AddKey(KEY_ESCAPE);
    QueueEditorCommands(m_Commands, items);
}

void DisplayAdvisoryC::OkPressed()
{
    ControlCommandListC items;
    // The leading key is sent even when no option is checked: options 11 and 12 checked give 639,
    // 11, 12, 606, none checked gives 639, 606. Keys go out in the order of the options, not of
    // the presses.
    if (m_HasOptions) {
        items.AddKey(KEY_ADVISORY_OPTIONS);
        for (AdvisoryOptionButtonC* button : m_OptionButtons) {
            if (!button->isHidden() && button->IsChecked())
                items.AddKey(button->KeyCode());
        }
    }
    items.AddKey(KEY_CONFIRM);
    QueueEditorCommands(m_Commands, items);
}

void DisplayAdvisoryC::paintEvent(QPaintEvent* event)
{
    // The whole page is painted off screen, then only the exposed part is copied, so no half-drawn
    // state shows.
    QPixmap image(size());
    image.fill(Qt::black);
    {
        // The inner scope ends this painter before the pixmap is copied to the screen.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(MESSAGE_COLOUR);
        // Without an application font the painter keeps its default one and the message is still
        // drawn.
        if (const QFont* font = GetAppFont(MESSAGE_POINTS, APP_FONT_NORMAL, APP_FONT_ARIAL, APP_FONT_STRETCH_NORMAL))
            painter.setFont(*font);
        painter.drawText(MESSAGE_RECT, Qt::AlignLeft | Qt::TextWordWrap, m_Message);
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), image, event->rect());
}
