/*
 * Sets up the shared list frame for effects and swaps its deferred catch-up for an immediate grid
 * refresh on show.
 */
#include "Console/Displays/Lists/DisplayPatternEffectsC.h"

DisplayPatternEffectsC::DisplayPatternEffectsC(QWidget* parent)
    : ListDisplayC(parent, IdentityC{TYPE, 10, 72, {EVERY_PASS}, RoutingC{true, true}, MARGIN, true},
                   GridCueListC::KIND_EFFECTS)
{
}

void DisplayPatternEffectsC::CatchUp() { m_Grid->RefreshElement(); }
