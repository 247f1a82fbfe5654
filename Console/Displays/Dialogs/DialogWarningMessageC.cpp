/*
 * Paints a bordered notice and closes on a button press or an accept key. One test of the release
 * type, made by IsBeta, picks the border, the heading, the body text and the text colours, so that
 * they agree with one another. The facts are stored at construction and read again at each paint.
 * The two ways out differ in the dialog's result: the button rejects, an accept key accepts.
 */
#include "Console/Displays/Dialogs/DialogWarningMessageC.h"

#include "Console/Displays/Dialogs/DialogFont.h"
#include "Console/Displays/Dialogs/DialogKeys.h"
#include "Text/TextCatalogueC.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int TEXT_CATEGORY = 1;
constexpr int BETA_NOTICE = 6;
constexpr int INTERNAL_NOTICE = 7;
constexpr int BUTTON_TEXT = 8;
constexpr int BETA_HEADING = 9;
constexpr int INTERNAL_HEADING = 10;
constexpr int NETWORKING_ON = 11;
constexpr int NETWORKING_OFF = 12;
constexpr int WARNING_HEADING_SIZE = 12;
constexpr int BODY_SIZE = 10;
const QColor GREY(165, 155, 170);
const QColor BETA_GREEN(0, 128, 0);
const QColor ERROR_RED(180, 0, 0);
const QColor TITLE_BLUE(10, 130, 255);

} // namespace

// The button is both a member and a child widget: members are destroyed before the QDialog base,
// so it has left the child list by the time the base deletes its children.
DialogWarningMessageC::DialogWarningMessageC(QWidget* parent, WarningFactsC facts, std::function<bool()> scrollLockOn)
    : QDialog(parent, Qt::FramelessWindowHint), m_Button(this), m_Facts(std::move(facts)),
      m_ScrollLockOn(scrollLockOn ? std::move(scrollLockOn) : std::function<bool()>(DialogKeys::ProcessorScrollLock))
{
    m_Button.resize(BUTTON_WIDTH, BUTTON_HEIGHT);
    m_Button.SetText(GetText(TEXT_CATEGORY, BUTTON_TEXT));
    connect(&m_Button, SIGNAL(pressed()), this, SLOT(DoClose()));
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::Mid, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Light, GREY);
    palette.setColor(QPalette::BrightText, GREY);
    palette.setColor(QPalette::Dark, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
}

// Release types 0 and 9 answer false and share the red border and the internal texts; another
// value, such as 3, counts as beta.
bool DialogWarningMessageC::IsBeta() const
{
    return m_Facts.releaseType != WarningFactsC::RELEASE_INTERNAL &&
           m_Facts.releaseType != WarningFactsC::RELEASE_FINAL;
}

QColor DialogWarningMessageC::BorderColour() const
{
    return IsBeta() ? BETA_GREEN : ERROR_RED;
}

QString DialogWarningMessageC::HeadingText() const
{
    return GetText(TEXT_CATEGORY, IsBeta() ? BETA_HEADING : INTERNAL_HEADING);
}

QString DialogWarningMessageC::BodyText() const
{
    // One arg call with three strings fills the markers in a single pass, so a "%3" inside the
    // version text stays as it is.
    return QStringLiteral("%1\n\nVersion: %2\n\n%3")
        .arg(GetText(TEXT_CATEGORY, IsBeta() ? BETA_NOTICE : INTERNAL_NOTICE), m_Facts.versionText,
             GetText(TEXT_CATEGORY, m_Facts.networking ? NETWORKING_ON : NETWORKING_OFF));
}

void DialogWarningMessageC::DoClose()
{
    QDialog::reject();
}

void DialogWarningMessageC::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QRect area = rect();
    // right() and bottom() name the last pixel inside: at 400 by 300 the button goes to x = 399 /
    // 2 - 50 = 149 and y = 299 - 60 = 239.
    m_Button.move((area.left() + area.right()) / 2 - BUTTON_WIDTH / 2, area.bottom() - BUTTON_FROM_BOTTOM);
    update();
}

void DialogWarningMessageC::keyPressEvent(QKeyEvent* event)
{
    QDialog::keyPressEvent(event);
    if (DialogKeys::Accepts(*event, m_ScrollLockOn))
        accept();
}

void DialogWarningMessageC::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QRect inner = rect();
    painter.setPen(BorderColour());
    painter.setBrush(Qt::NoBrush);
    for (int line = 0; line < BORDER_LINES; ++line) {
        // A one-pixel pen draws one pixel past the rectangle's width and height, hence the -1.
        // After seven rings inner starts at 7, 7.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        inner.adjust(1, 1, -1, -1);
    }
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(DialogFont(WARNING_HEADING_SIZE, true));
    painter.setPen(IsBeta() ? QColor(Qt::white) : ERROR_RED);
    painter.drawText(QRect(inner.left(), inner.top() - HEADING_ABOVE, inner.width(), HEADING_HEIGHT),
                     Qt::AlignCenter | Qt::TextSingleLine, HeadingText());
    painter.setFont(DialogFont(BODY_SIZE, false));
    painter.setPen(IsBeta() ? QColor(Qt::white) : TITLE_BLUE);
    painter.drawText(QRect(inner.left(), BODY_TOP, inner.width(), inner.bottom() - BODY_TOP),
                     Qt::AlignHCenter | Qt::AlignTop, BodyText());
}
