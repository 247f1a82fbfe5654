/*
 * The button starts hidden and centred; each count is passed on to it, and its click goes through
 * onStopLaunch to become the page's own signal.
 */
#include "XPE/Qel_Launch/Welcome.h"

#include "XPE/Qel_Launch/LaunchButton.h"
#include "XPE/Qel_Launch/ShellLayout.h"

Welcome::Welcome(QWidget* parent) : QWidget(parent), m_launch(new LaunchButton(tr("Launching Vek in..."), this))
{
    m_launch->hide();
    connect(m_launch, &QAbstractButton::clicked, this, &Welcome::onStopLaunch);
    ShellLayout::CentreInPage(*this, *m_launch);
}

void Welcome::ShowCountDown(int seconds)
{
    // isHidden, unlike isVisible, ignores whether the page itself is on screen yet.
    if (m_launch->isHidden())
        m_launch->show();
    m_launch->setCount(seconds);
}

void Welcome::onStopLaunch() { Q_EMIT stopLaunch(); }
