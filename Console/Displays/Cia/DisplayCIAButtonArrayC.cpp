/*
 * Builds a fixed grid of buttons and keeps their labels and command lists in step with the
 * parameter key manager. The constructor makes the buttons, registers the strip as an observer and
 * fills them; each later notification runs the same full fill again. That fill also stores a
 * parameter number on the buttons that stand for one, and LoadButtons compares this number with
 * the set it is given to decide which buttons light up. The strip itself paints only the ground
 * and the separators.
 */
#include "Console/Displays/Cia/DisplayCIAButtonArrayC.h"

#include "Console/Displays/Cia/CIAButtonArrayButtonC.h"
#include "Console/Input/ParameterKeyManager.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// The key column shown in each button column (-1: none).
constexpr std::array<int, DisplayCIAButtonArrayC::COLUMNS> kKeyColumn = {0, 1, 2, 5, 3, 4, -1};
constexpr std::array<int, 6> kStripSeparators = {0, 76, 152, 228, 456, 532};
// The bottom buttons of the columns that use the alternate colours.
constexpr int kFirstAlternateColumn = 3;
constexpr int kLastAlternateColumn = 5;
constexpr int kStripKeyValue = 1;
const QColor kStripSeparatorColour(125, 115, 130);
const QColor kStripAlternateFace(60, 52, 70);

QString StripKeyLabel(const QString& text)
{
    QString label = text;
    label.replace(QLatin1Char('^'), QLatin1Char('\n'));
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    return label;
}

} // namespace

// The buttons are created before the strip registers and fills, because FillFromKeys uses each
// pointer in m_Buttons without a null check. Column 3, row 5 lands at x 230, y 242.
DisplayCIAButtonArrayC::DisplayCIAButtonArrayC(QWidget* parent, ParameterKeyManager* keys,
                                               IControlCommandQueueC* queue)
    : DisplayC(parent), m_Keys(keys)
{
    setAttribute(Qt::WA_PaintUnclipped);
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            auto* button = new CIAButtonArrayButtonC(this, column, row, queue);
            button->setGeometry(PITCH_X * column + MARGIN, PITCH_Y * row + MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT);
            button->m_wordWrap = true;
            if (row == ROWS - 1 && column >= kFirstAlternateColumn && column <= kLastAlternateColumn)
                button->SetFaceColor(kStripAlternateFace);
            m_Buttons.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(row)) = button;
        }
    }
    if (m_Keys != nullptr) {
        m_Keys->AddObserver(this);
        FillFromKeys();
    }
}

// Leaves the manager's observer list, so that no later key change calls into a destroyed strip.
// The buttons are children and go with the widget.
DisplayCIAButtonArrayC::~DisplayCIAButtonArrayC()
{
    if (m_Keys != nullptr)
        m_Keys->RemoveObserver(this);
}

// The arguments are ignored: whichever key changed, the whole strip is rebuilt, so no mapping from
// a change back to a button is needed.
void DisplayCIAButtonArrayC::OnDataChanged(double number, double listNumber, int changeCode)
{
    (void)number, (void)listNumber, (void)changeCode;
    FillFromKeys();
}

void DisplayCIAButtonArrayC::FillFromKeys()
{
    for (int column = 0; column < COLUMNS; ++column) {
        const int keyColumn = kKeyColumn.at(static_cast<std::size_t>(column));
        for (int row = 0; row < ROWS; ++row) {
            CIAButtonArrayButtonC* button = Button(column, row);
            // Commands and parameter are reset before the key is looked up, so a button whose key
            // has gone keeps neither its old press nor its old parameter.
            button->m_Commands = ControlCommandListC();
            button->m_Parameter = -1;
            // Rows run in opposite directions: button row 0 reads key row 5 and button row 5 reads
            // key row 0. The -1 of the last column is tested first, so it is not passed to GetKey.
            const ParameterKeyC* key =
                keyColumn >= 0 && m_Keys != nullptr ? m_Keys->GetKey(ROWS - 1 - row, keyColumn) : nullptr;
            if (key == nullptr || key->m_keyId < 0) {
                button->SetText(QString());
                continue;
            }
            // The two special keys take their label unchanged and queue the key alone, without a
            // number. Their m_Parameter stays -1, which keeps LoadButtons from lighting them.
            if (key->m_keyId == KEY_ALL_NPS || key->m_keyId == KEY_CLEAR_FILTER) {
                button->SetText(key->m_label);
                button->m_Commands.AddKey(key->m_keyId, kStripKeyValue);
                continue;
            }
            button->SetText(StripKeyLabel(key->m_label));
            button->m_Commands.AddKey(key->m_keyId, kStripKeyValue);
            // The key is followed by its value, so the order of these two calls is the order in
            // the command list.
            button->m_Commands.AddNumber(key->m_value);
            // Other keys also carry a value, but only for this key is it a parameter number;
            // storing it for the others could light them for an unrelated parameter.
            if (key->m_keyId == KEY_PARAMETER)
                button->m_Parameter = key->m_value;
        }
    }
    // The buttons repaint themselves when their text changes; the strip's
    // own face (black and the separators) never depends on the keys.
}

// Sets both states for each button in rows 1 to 5, so buttons outside the new set go dark without
// a ClearButtons call first. An empty set darkens them all.
void DisplayCIAButtonArrayC::LoadButtons(std::set<int> parameters)
{
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 1; row < ROWS; ++row) {
            CIAButtonArrayButtonC* button = Button(column, row);
            // The test for a negative number comes first, so a button without a parameter stays
            // dark even if the set contains -1.
            const bool lit = button->m_Parameter >= 0 && parameters.count(button->m_Parameter) != 0;
            button->SetMarked(lit);
            button->SetSelected(lit);
        }
    }
}

// Unlike LoadButtons this includes row 0, so the whole grid ends unlit.
void DisplayCIAButtonArrayC::ClearButtons()
{
    for (int column = 0; column < COLUMNS; ++column) {
        for (int row = 0; row < ROWS; ++row) {
            Button(column, row)->SetMarked(false);
            Button(column, row)->SetSelected(false);
        }
    }
}

void DisplayCIAButtonArrayC::paintEvent(QPaintEvent* event)
{
    // The face is drawn into a pixmap and copied in one step to avoid flicker. The inner block
    // ends the pixmap's painter before the pixmap is drawn to the screen.
    QPixmap buffer(size());
    {
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.fillRect(buffer.rect(), Qt::black);
        painter.setPen(kStripSeparatorColour);
        for (int x : kStripSeparators)
            painter.drawLine(x, 0, x, height() - 1);
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), buffer, event->rect());
}
