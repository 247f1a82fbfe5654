#pragma once
// The curve list (type 86, "Curves"): the show's curves in a cue-list grid.
// GUI thread only.

#include "Console/Displays/Lists/ListDisplayC.h"

class DisplayCurvesC : public ListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 86;

    explicit DisplayCurvesC(QWidget* parent)
        : ListDisplayC(parent, IdentityC{TYPE, 9, 129, {45, 23}, RoutingC{true, true}, MARGIN, false}, GridCueListC::KIND_CURVES)
    {
    }
};
