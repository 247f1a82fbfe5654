/*
 * Shows one bold label in the middle of a page and changes its text with the kind of power action;
 * it starts no such action itself.
 */
#include "XPE/Qel_Launch/Bye.h"

#include "XPE/Qel_Launch/ShellLayout.h"

#include <QLabel>

Bye::Bye(QWidget* parent) : QWidget(parent), m_label(new QLabel(this))
{
    QFont big = font();
    big.setPointSize(TEXT_POINTS);
    big.setWeight(QFont::Bold);
    m_label->setFont(big);
    ShellLayout::CentreInPage(*this, *m_label);
}

void Bye::setKind(int kind)
{
    switch (kind) {
    case KIND_POWER_OFF:
        m_label->setText(tr("Powering Off..."));
        break;
    case KIND_LOG_OFF:
        m_label->setText(tr("Logging Off..."));
        break;
    case KIND_REBOOT:
        m_label->setText(tr("Rebooting..."));
        break;
    default:
        // Blanks the label, so an unknown kind does not leave the previous text standing.
        m_label->clear();
        break;
    }
}

QString Bye::Text() const { return m_label->text(); }
