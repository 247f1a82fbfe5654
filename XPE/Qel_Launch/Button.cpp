/*
 * Paints the shell's push button from the shared textures and turns activation keys into clicks.
 * Each constructor has the texture index in place before it runs the common set-up, because the
 * size is taken from that texture; painting later chooses by the same index between a sliced face
 * with text and one whole picture. The pressed look comes from Qt's own down state or from the
 * fake-press flag, which a one-shot timer clears again.
 */
#include "XPE/Qel_Launch/Button.h"

#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/ShellPainting.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

bool ClickOnActivationKey(QAbstractButton& button, QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The click is emitted when the animated press ends, so the button's handlers run after
        // this key event has returned.
        button.animateClick();
        event.accept();
        return true;
    default:
        event.ignore();
        return false;
    }
}

Button::Button(QWidget* parent) : QPushButton(parent) { SetUp(); }

Button::Button(const QString& text, QWidget* parent) : QPushButton(text, parent) { SetUp(); }

Button::Button(int textureIndex, QWidget* parent) : QPushButton(parent), m_textureIndex(textureIndex) { SetUp(); }

void Button::SetUp()
{
    setFocusPolicy(Qt::TabFocus);
    if (m_textureIndex == -1) {
        if (const QPixmap* face = Graphics::Find(Graphics::TEXTURE_BUTTON))
            setMinimumHeight(face->height());
    } else if (const QPixmap* texture = Graphics::Find(m_textureIndex)) {
        setFixedSize(texture->size());
    }
}

void Button::fakeClick(int ms)
{
    m_fakePressed = true;
    update();
    // With the button as context the timer call is dropped if the button is deleted first.
    QTimer::singleShot(ms, this, &Button::finishFakeClick);
}

void Button::finishFakeClick()
{
    m_fakePressed = false;
    update();
}

void Button::keyPressEvent(QKeyEvent* event) { ClickOnActivationKey(*this, *event); }

// The font, made smaller in half points while the text is wider than the
// face (a narrow button keeps its whole label), down to a readable least.
QFont Button::FittingFont(QFont font, const QString& text, int width)
{
    constexpr qreal LEAST_POINTS = 6.0;
    constexpr qreal STEP_POINTS = 0.5;
    constexpr int SIDE_ROOM = 4;
    // The test looks one step ahead, so 6.0 is the last size reachable: 7.0 goes to 6.5, then 6.0,
    // and stops because 5.5 would be below the least. A font sized in pixels reports -1 points and
    // is left unchanged.
    while (font.pointSizeF() - STEP_POINTS >= LEAST_POINTS &&
           QFontMetrics(font).horizontalAdvance(text) > width - SIDE_ROOM)
        font.setPointSizeF(font.pointSizeF() - STEP_POINTS);
    return font;
}

void Button::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QRect frame = ShellPainting::FaceFrame(*this);
    const bool pressed = isDown() || m_fakePressed;
    if (m_textureIndex != -1) {
        // Only the top edge moves, so the picture is drawn 2 pixels shorter while its bottom stays
        // put.
        if (pressed)
            frame.setTop(frame.top() + PRESSED_SHIFT);
        if (const QPixmap* texture = Graphics::Find(m_textureIndex))
            painter.drawPixmap(frame, *texture);
    } else {
        // Checked and highlighted buttons share the pressed face, but their text is not shifted as
        // it is for a real press.
        if (const QPixmap* face = ShellPainting::FaceTexture(isEnabled(), pressed || isChecked() || m_Highlighted))
            ShellPainting::DrawNineSlice(painter, frame, *face);
        painter.setPen(isEnabled() ? QColor(TEXT_COLOUR) : palette().color(QPalette::Disabled, QPalette::ButtonText));
        const QRect textArea = pressed ? frame.translated(PRESSED_SHIFT, PRESSED_SHIFT) : frame;
        painter.setFont(FittingFont(font(), text(), textArea.width()));
        painter.drawText(textArea, Qt::AlignCenter, text());
    }
    if (hasFocus())
        ShellPainting::DrawFocusFrame(painter, ShellPainting::FaceFrame(*this));
}
