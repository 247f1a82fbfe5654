/*
 * Draws a push button whose content is three child widgets in a row, while the button paints only
 * its face and focus frame beneath them. The count is kept nowhere but in the number label, which
 * setCount writes and CountText reads.
 */
#include "XPE/Qel_Launch/LaunchButton.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Separator.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int LAUNCH_MARGIN = 16;

} // namespace

// The number reads "8" until setCount is first called.
LaunchButton::LaunchButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_text(new QLabel(text, this)), m_number(new QLabel(QStringLiteral("8"), this))
{
    // Focus comes by Tab only; a mouse click does not move it here.
    setFocusPolicy(Qt::TabFocus);
    QFont textFont = font();
    textFont.setPointSize(TEXT_POINTS);
    textFont.setItalic(true);
    m_text->setFont(textFont);
    QFont numberFont = font();
    numberFont.setPointSize(NUMBER_POINTS);
    numberFont.setWeight(QFont::Bold);
    m_number->setFont(numberFont);
    QPalette numberPalette = m_number->palette();
    numberPalette.setColor(QPalette::WindowText, QColor(0, 128, 255));
    m_number->setPalette(numberPalette);
    m_number->setAlignment(Qt::AlignCenter);
    // Mouse events pass through both labels and the separator to the button, so its whole area can
    // be clicked.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_number->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* separator = new Separator(this);
    separator->setFixedWidth(SEPARATOR_WIDTH);
    separator->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(LAUNCH_MARGIN, LAUNCH_MARGIN / 2, LAUNCH_MARGIN, LAUNCH_MARGIN / 2);
    row->addWidget(m_text);
    row->addWidget(separator);
    row->addWidget(m_number);
}

void LaunchButton::setCount(int n)
{
    m_number->setText(QStringLiteral("%1").arg(n));
    update();
}

QString LaunchButton::CountText() const { return m_number->text(); }

void LaunchButton::keyPressEvent(QKeyEvent* event) { ClickOnActivationKey(*this, *event); }

void LaunchButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect frame = ShellPainting::FaceFrame(*this);
    // Without a texture the face is left out; the children and the focus frame still show.
    if (const QPixmap* face = ShellPainting::FaceTexture(isEnabled(), isDown()))
        ShellPainting::DrawNineSlice(painter, frame, *face);
    if (hasFocus())
        ShellPainting::DrawFocusFrame(painter, frame);
}
