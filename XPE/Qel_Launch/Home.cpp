/*
 * Builds a grid of six buttons and turns each click into a call on the shell window, which does
 * the actual work. One index ties everything together: the captions, the slots, the stored button
 * pointers, the highlight and the arrow-key steps all use it. The mode buttons come first in that
 * order, so they can be switched on and off as a block. The window is held by reference and must
 * outlive the page.
 */
#include "XPE/Qel_Launch/Home.h"

#include "Common/AssertHandler.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Bye.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HOME_BUTTON_WIDTH = 240;
constexpr int HOME_BUTTON_POINTS = 14;
constexpr int POWER_OFF = 8; // ExitWindows kind

} // namespace

Home::Home(VekShellWindow& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    setFocusPolicy(Qt::TabFocus);
    // Captions and slots are parallel arrays in IndexE order; a change in one must be made in the
    // other and in the enum.
    const QString texts[BUTTON_COUNT] = {tr("Master"), tr("Client"),   tr("Offline"),
                                         tr("Backup"), tr("Settings"), tr("Shutdown", "Power down the console")};
    void (Home::*slots[BUTTON_COUNT])() = {&Home::master, &Home::client,   &Home::offline,
                                           &Home::backup, &Home::settings, &Home::shutdown};
    QFont buttonFont = font();
    buttonFont.setPointSize(HOME_BUTTON_POINTS);
    auto* columns = new QHBoxLayout();
    columns->setSpacing(COLUMN_SPACING);
    columns->addStretch();
    for (int column = 0; column < COLUMNS; ++column) {
        auto* stack = new QVBoxLayout();
        for (int row = 0; row < ROWS; ++row) {
            // The grid is filled column by column: row 1 of column 1 is 1 + 3 x 1 = 4, Settings.
            const int index = row + ROWS * column;
            auto* button = new Button(texts[index], this);
            button->setFont(buttonFont);
            button->setMinimumWidth(HOME_BUTTON_WIDTH);
            connect(button, &QPushButton::clicked, this, slots[index]);
            m_Buttons[static_cast<std::size_t>(index)] = button;
            stack->addWidget(button, 0, Qt::AlignHCenter);
        }
        columns->addLayout(stack);
    }
    columns->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    outer->addStretch();
}

Button* Home::ButtonAt(int index) const
{
    return index >= 0 && index < BUTTON_COUNT ? m_Buttons[static_cast<std::size_t>(index)] : nullptr;
}

int Home::FocusIndex() const
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (m_Buttons[static_cast<std::size_t>(i)] != nullptr && m_Buttons[static_cast<std::size_t>(i)]->hasFocus())
            return i;
    }
    return -1;
}

// Touches indices 0 to 3 only, so Settings and Shutdown stay as they are.
void Home::EnableModes(bool enabled)
{
    for (int i = 0; i < MODE_BUTTONS; ++i)
        m_Buttons[static_cast<std::size_t>(i)]->setEnabled(enabled);
}

void Home::MarkMode(int n)
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        Button* button = m_Buttons[static_cast<std::size_t>(i)];
        button->m_Highlighted = i == n;
        button->update();
    }
}

// The mode slots pass named constants, not button indices: IShellLaunchC counts Backup as 2 and
// Offline as 3, while the buttons have them the other way round.
void Home::master() { m_window.StartInMode(VekShellWindow::MODE_MASTER); }

void Home::client() { m_window.StartInMode(VekShellWindow::MODE_CLIENT); }

void Home::offline() { m_window.StartInMode(VekShellWindow::MODE_OFFLINE); }

void Home::backup() { m_window.StartInMode(VekShellWindow::MODE_BACKUP); }

void Home::settings() { m_window.ShowPage(VekShellWindow::PAGE_SETTINGS); }

void Home::shutdown()
{
    Dialog question(tr("Shutdown?"), tr("Are you sure your want to power down your console?"), DIALOG_YES_NO, this,
                    true);
    // Closing the question without a yes also ends here, with nothing changed.
    if (question.exec() != QDialog::Accepted)
        return;
    m_window.ShowBye(Bye::KIND_POWER_OFF);
    m_window.ExitWindows(POWER_OFF);
}

// Turns an arrow key into a step of one row or column. Other keys go to the base class, so they
// can still reach the parent widget.
void Home::keyPressEvent(QKeyEvent* event)
{
    int rowStep = 0;
    int columnStep = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        columnStep = -1;
        break;
    case Qt::Key_Right:
        columnStep = 1;
        break;
    case Qt::Key_Up:
        rowStep = -1;
        break;
    case Qt::Key_Down:
        rowStep = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int current = FocusIndex();
    // When no button has the focus, any arrow key goes to button 0, Master.
    int focusIndex = 0;
    if (current >= 0) {
        // Splits the index into row and column, steps, and joins them again. Left from Settings
        // (4) has row 1 and column 1, becomes column 0 and gives 1, Client. Clamping stops the
        // focus at the edges instead of wrapping round.
        const int row = std::clamp(current % ROWS + rowStep, 0, ROWS - 1);
        const int column = std::clamp(current / ROWS + columnStep, 0, COLUMNS - 1);
        focusIndex = row + ROWS * column;
    }
    if (!VEK_ASSERT_TEXT(focusIndex >= 0 && focusIndex < BUTTON_COUNT && m_Buttons[focusIndex],
                         "focusIndex>=0 && focusIndex<BUTTON_COUNT && m_Buttons[focusIndex]"))
        return;
    m_Buttons[static_cast<std::size_t>(focusIndex)]->setFocus(Qt::TabFocusReason);
}
