#include "XPE/Qel_Launch/DravoTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// An empty editor whose save succeeds.
class PlainDravoFacePanelC final : public IDravoFacePanelC {
public:
    QWidget* Widget() override { return &m_widget; }
    void Load() override {}
    bool Save() override { return true; }

private:
    QWidget m_widget;
};

} // namespace

DravoTab::DravoTab(std::unique_ptr<IDravoFacePanelC> panel, QWidget* parent)
    : Tab(parent), m_panel(panel != nullptr ? std::move(panel) : std::make_unique<PlainDravoFacePanelC>())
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
