#include "XPE/Qel_Launch/DravoTab.h"

#include "XPE/Qel_Launch/DravoFacePanel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

DravoTab::DravoTab(std::unique_ptr<IDravoFacePanelC> panel, QWidget* parent)
    : Tab(parent), m_panel(panel != nullptr ? std::move(panel) : std::make_unique<DravoFacePanel>())
{
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    row->addWidget(m_panel->Widget());
    row->addStretch(STRETCH);
    column->addLayout(row);
    column->addStretch(STRETCH);
}

DravoTab::~DravoTab()
{
    // The panel's widget is a child of this tab now; let the panel go first
    // only when it does not own its widget through Qt.
    if (QWidget* widget = m_panel->Widget())
        widget->setParent(nullptr);
}

void DravoTab::Load(bool /*shown*/) { m_panel->Load(); }

bool DravoTab::Save() { return m_panel->Save(); }
