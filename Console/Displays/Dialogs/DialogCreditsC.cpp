/*
 * Draws the whole credits list once into a pixmap and then scrolls by copying a window of it,
 * moved down by the offset, at each paint. Showing the dialog starts the timer; its ticks first
 * use up the pause, then raise the offset until the sheet's end is reached. Hiding stops the timer
 * and rewinds, so the next show starts from the top.
 */
#include "Console/Displays/Dialogs/DialogCreditsC.h"

#include "Console/Displays/Base/CreditLines.h"
#include "Console/Displays/Dialogs/DialogFont.h"
#include "Console/Displays/Dialogs/DialogKeys.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr int TEXT_LEFT = 4;
constexpr int TEXT_RIGHT = 343;
constexpr int CREDITS_HEADING_SIZE = 12;
constexpr int NAME_SIZE = 11;
constexpr int CLOSE_LEFT = 80;
constexpr int CLOSE_TOP = 50;
constexpr int CLOSE_MARGIN = 6;
const QColor SHEET_FILL(15, 25, 35);
const QColor HEADING_COLOUR(165, 155, 170);
const QColor NAME_COLOUR(199, 139, 7);

} // namespace

DialogCreditsC::DialogCreditsC(QWidget* parent, std::function<bool()> scrollLockOn)
    : QDialog(parent, Qt::FramelessWindowHint), m_Sheet(SHEET_WIDTH, SHEET_HEIGHT), m_CloseButton(this),
      m_ScrollLockOn(scrollLockOn ? std::move(scrollLockOn) : std::function<bool()>(DialogKeys::ProcessorScrollLock))
{
    DrawSheet();
    m_CloseButton.SetText(QStringLiteral("Close"));
    connect(&m_CloseButton, SIGNAL(pressed()), this, SLOT(Close()));
}

DialogCreditsC::~DialogCreditsC()
{
    StopTimer();
}

bool DialogCreditsC::IsHeading(int line)
{
    return line == 0 || (line > 0 && line < CREDIT_LINE_COUNT && CREDIT_LINES[line - 1][0] == '\0');
}

void DialogCreditsC::DrawSheet()
{
    m_Sheet.fill(SHEET_FILL);
    QPainter painter(&m_Sheet);
    for (int line = 0; line < CREDIT_LINE_COUNT; ++line) {
        const bool heading = IsHeading(line);
        painter.setPen(heading ? HEADING_COLOUR : NAME_COLOUR);
        painter.setFont(heading ? DialogFont(CREDITS_HEADING_SIZE, true) : DialogFont(NAME_SIZE, false));
        const int top = LINE_TOP + LINE_HEIGHT * line;
        painter.drawText(QRect(QPoint(TEXT_LEFT, top), QPoint(TEXT_RIGHT, top + LINE_HEIGHT - 1)),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(CREDIT_LINES[line]));
    }
}

void DialogCreditsC::StopTimer()
{
    if (m_TimerId != 0) {
        killTimer(m_TimerId);
        m_TimerId = 0;
    }
}

void DialogCreditsC::Close()
{
    // QDialog turns closing into a reject, so the button ends the dialog as rejected, while the
    // keys below accept it.
    QWidget::close();
}

void DialogCreditsC::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A second timer started here would overwrite the first one's id, which could then no longer
    // be killed.
    if (m_Running)
        return;
    m_Running = true;
    m_Pause = 0;
    m_TimerId = startTimer(TICK_MS);
    m_Offset = 0;
}

void DialogCreditsC::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    StopTimer();
    m_Offset = 0;
    m_Running = false;
}

void DialogCreditsC::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_TimerId)
        Tick();
    else
        QDialog::timerEvent(event);
}

void DialogCreditsC::Tick()
{
    if (!m_Running)
        return;
    // Ticks 1 to 40 only count, about 2.5 seconds; the 41st is the first to move the sheet.
    if (m_Pause < PAUSE_TICKS) {
        ++m_Pause;
        return;
    }
    m_Offset += STEP;
    // In a dialog 500 pixels high the limit is 1000, so the tick that brings the offset to 1002 is
    // the last one.
    if (m_Offset > SHEET_HEIGHT - 1 - (height() - 1)) {
        StopTimer();
        m_Running = false;
    }
    update(0, 0, SHEET_WIDTH, height());
}

void DialogCreditsC::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, m_Sheet, 0, m_Offset, SHEET_WIDTH, height());
}

void DialogCreditsC::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QRect area = rect();
    // Measured from the lower right corner, which gives a button of 75 x 45 pixels at any dialog
    // size.
    m_CloseButton.setGeometry(QRect(QPoint(area.right() - CLOSE_LEFT, area.bottom() - CLOSE_TOP),
                                    QPoint(area.right() - CLOSE_MARGIN, area.bottom() - CLOSE_MARGIN)));
}

void DialogCreditsC::keyPressEvent(QKeyEvent* event)
{
    // The base class goes first, so Escape still rejects the dialog.
    QDialog::keyPressEvent(event);
    if (DialogKeys::Accepts(*event, m_ScrollLockOn))
        accept();
}
