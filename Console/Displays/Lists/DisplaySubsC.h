#pragma once
// The submaster list (type 75, "Submasters"): the show's submasters; the
// cursor operations are not handed to the grid.
// GUI thread only.

#include "Console/Displays/Lists/ListDisplayC.h"

class DisplaySubsC : public ListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 75;

    explicit DisplaySubsC(QWidget* parent)
        : ListDisplayC(parent, IdentityC{TYPE, 9, 63, {22, 23}, RoutingC{true, false}, MARGIN, false}, GridCueListC::KIND_SUBMASTERS)
    {
    }
};
