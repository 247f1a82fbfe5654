/*
 * Makes a button behave as an edit field. A click runs onEdit, which hands a copy of the text to
 * the one keyboard function shared by all boxes and passes a changed result to setText. That sets
 * the size and the too-wide flag, from which TextRect and TextFlags place the text at the next
 * paint.
 */
#include "XPE/Qel_Launch/TextBox.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPainter>

#include <utility>

namespace {

bool PlainKeyboard(QWidget* parent, int /*kind*/, int maxLength, QString& text)
{
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(text);
    // A limit of 0 or less keeps the line edit's own. A text already longer is cut before the
    // dialog opens.
    if (maxLength > 0) {
        if (auto* line = dialog.findChild<QLineEdit*>())
            line->setMaxLength(maxLength);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

TextBox::KeyboardT& KeyboardHook()
{
    static TextBox::KeyboardT keyboard = PlainKeyboard;
    return keyboard;
}

} // namespace

void TextBox::SetKeyboard(KeyboardT keyboard)
{
    // An empty function brings the plain dialog back, so the hook can be called without a check.
    KeyboardHook() = keyboard ? std::move(keyboard) : KeyboardT(PlainKeyboard);
}

TextBox::TextBox(QWidget* parent, int kind, int maxLength)
    : QAbstractButton(parent), m_kind(kind), m_maxLength(maxLength)
{
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &TextBox::onEdit);
}

void TextBox::setText(const QString& text)
{
    // The base's setText is not virtual: a call through a QAbstractButton pointer would skip the
    // sizing below.
    QAbstractButton::setText(text);
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text) + EXTRA_WIDTH;
    // With the limit at 300, a text 290 wide just fits (300), while one of 295 needs 305 and is
    // held at 300. A limit of 0 or less turns the check off.
    m_tooWide = m_maxWidth > 0 && width > m_maxWidth;
    if (m_tooWide)
        width = m_maxWidth;
    setFixedSize(width, metrics.height() + EXTRA_HEIGHT);
    update();
}

void TextBox::setShowEnd(bool showEnd)
{
    m_showEnd = showEnd;
    update();
}

void TextBox::setTextColor(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void TextBox::onEdit()
{
    if (!isEnabled())
        return;
    Q_EMIT keyboardOn();
    QString edited = text();
    const bool accepted = KeyboardHook()(this, m_kind, m_maxLength, edited);
    const bool changed = accepted && edited != text();
    if (changed)
        setText(edited);
    // Follows every keyboardOn, cancelled or not, and comes after setText, so a listener already
    // reads the new text.
    Q_EMIT keyboardOff(accepted, changed);
}

void TextBox::keyPressEvent(QKeyEvent* event) { ClickOnActivationKey(*this, *event); }

QRect TextBox::TextRect() const
{
    return m_tooWide ? ShellPainting::FaceFrame(*this).adjusted(TEXT_INSET, 0, -TEXT_INSET, 0)
                     : ShellPainting::FaceFrame(*this);
}

int TextBox::TextFlags() const
{
    if (!m_tooWide)
        return Qt::AlignCenter;
    return Qt::AlignVCenter | (m_showEnd ? Qt::AlignRight : Qt::AlignLeft);
}

void TextBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QRect frame = ShellPainting::FaceFrame(*this);
    ShellPainting::Tile(painter, frame, Graphics::Find(Graphics::TEXTURE_PANEL));
    const QColor colour =
        m_textColour.value_or(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    if (hasFocus()) {
        ShellPainting::DrawFocusFrame(painter, frame, colour);
    } else {
        painter.setPen(colour);
        painter.drawRect(frame);
    }
    painter.setPen(colour);
    // The inside of the outline, so that a long text does not paint over the frame.
    painter.setClipRect(frame.adjusted(1, 1, 0, 0));
    painter.drawText(TextRect(), TextFlags(), text());
}
