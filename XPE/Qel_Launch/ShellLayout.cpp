/*
 * Centres one widget in a page by nesting a stretched row in a stretched column; the page must not
 * have a layout yet.
 */
#include "XPE/Qel_Launch/ShellLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace ShellLayout {

void CentreInPage(QWidget& page, QWidget& content)
{
    auto* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(&content);
    row->addStretch();
    auto* column = new QVBoxLayout(&page);
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
}

} // namespace ShellLayout
