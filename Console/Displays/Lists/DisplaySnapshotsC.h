#pragma once
// The snapshot list (type 81, "Snapshot"): the show's snapshots; cursor mode
// builds the snapshot's edit commands.
// GUI thread only.

#include "Console/Displays/Lists/ListDisplayC.h"

class DisplaySnapshotsC : public ListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 81;

    explicit DisplaySnapshotsC(QWidget* parent)
        : ListDisplayC(parent, IdentityC{TYPE, 9, 72, {39, 23}, RoutingC{true, true}, MARGIN, false}, GridCueListC::KIND_SNAPSHOTS)
    {
    }
};
