#include "XPE/Qel_Launch/Welcome.h"

#include "XPE/Qel_Launch/LaunchButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

Welcome::Welcome(QWidget* parent)
    : QWidget(parent)
    , m_launch(new LaunchButton(tr("Launching Vek in..."), this))
{
    m_launch->hide();
    connect(m_launch, &QAbstractButton::clicked, this, &Welcome::onStopLaunch);
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(m_launch);
    row->addStretch();
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
}

void Welcome::ShowCountDown(int seconds)
{
    if (m_launch->isHidden())
        m_launch->show();
    m_launch->setCount(seconds);
}

void Welcome::onStopLaunch()
{
    Q_EMIT stopLaunch();
}
