#include "Console/Displays/Lists/DisplayPatternEffectsC.h"

#include <QShowEvent>

DisplayPatternEffectsC::DisplayPatternEffectsC(QWidget* parent)
    : ListDisplayC(parent, IdentityC{TYPE, 10, 72, {EVERY_PASS}, RoutingC{true, true}, MARGIN, true},
                   GridCueListC::KIND_EFFECTS)
{
}

void DisplayPatternEffectsC::showEvent(QShowEvent* event)
{
    DisplayC::showEvent(event);
    m_Grid->RefreshElement();
}
