/*
 * Builds a bare settings page whose one control, a button at the bottom right, leads back to the
 * home page.
 */
#include "XPE/Qel_Launch/PlainSettingsPageC.h"

#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int PAGE_MARGIN = 24;

} // namespace

QWidget* PlainSettingsPageC::CreatePage(VekShellWindow& window, QWidget* parent)
{
    auto* page = new Group(QObject::tr("Settings"), parent);
    auto* home = new Button(QObject::tr("Home"), page);
    // The window is also the connection's context object, so Qt drops the connection when the
    // window is destroyed and the captured reference is not used afterwards.
    QObject::connect(home, &QPushButton::clicked, &window, [&window] { window.ShowPage(VekShellWindow::PAGE_HOME); });
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(home);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN, PAGE_MARGIN);
    column->addStretch();
    column->addLayout(row);
    return page;
}
