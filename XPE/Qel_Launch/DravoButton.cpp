/*
 * Couples a text label and a picture that act as one button: both clicks lead to the same slot,
 * which runs the modal dialog on the current value. An accepted result passes through setValue,
 * which keeps number and label text in step; a cancelled one changes nothing. The constructor only
 * stores its value, so the label gets its text with the first setValue call.
 */
#include "XPE/Qel_Launch/DravoButton.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/DravoButtonDialog.h"
#include "XPE/Qel_Launch/DravoLabel.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/KeyCodes.h"

#include <QVBoxLayout>

#include <utility>

DravoButton::DravoButton(int index, int value, QWidget* parent, AskT ask)
    : QWidget(parent),
      m_index(index),
      m_value(value),
      m_ask(std::move(ask)),
      m_label(new DravoLabel()),
      m_picture(new Button(Graphics::TEXTURE_FACE_BUTTON))
{
    QPalette black = palette();
    black.setColor(QPalette::All, QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->addStretch(STRETCH);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addSpacing(SPACING);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    column->addStretch(STRETCH);
    // Overrides the tab focus that Button sets for itself, so tabbing does not stop at the
    // picture.
    m_picture->setFocusPolicy(Qt::NoFocus);
    if (const QPixmap* face = Graphics::Find(Graphics::TEXTURE_FACE_BUTTON))
        m_label->SetLeastWidth(face->width());
    connect(m_label, &QAbstractButton::clicked, this, &DravoButton::onClick);
    connect(m_picture, &QAbstractButton::clicked, this, &DravoButton::onClick);
}

void DravoButton::setValue(int value)
{
    m_value = value;
    if (value < 0) {
        // Widened before the sign change because the negative of the smallest int does not fit an
        // int; -5 reads "Macro #5".
        m_label->setText(tr("Macro #%1").arg(-static_cast<qint64>(value)));
        return;
    }
    const char* name = KeyCodes::NameForCode(value);
    m_label->setText(name != nullptr ? QString::fromUtf8(name) : QString());
}

void DravoButton::onClick()
{
    DravoButtonDialog dialog(m_index, m_value, this, m_ask);
    if (dialog.exec() == QDialog::Accepted)
        setValue(dialog.Value());
}
