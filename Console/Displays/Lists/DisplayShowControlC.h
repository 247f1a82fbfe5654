#pragma once
// The show-control display (type 61, "Show Control"): the show-control
// lists as time-code sources above (with the engine's live status), the
// events of one list below, divided by a splitter. Refreshed on every pass
// and whenever the operator moves the splitter. GUI thread only.

#include "Console/Displays/Lists/SplitListDisplayC.h"

class DisplayShowControlC : public SplitListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 61;

    explicit DisplayShowControlC(QWidget* parent);
    ~DisplayShowControlC() override;

public Q_SLOTS:
    // Both lists refill after the splitter moved (the position is not used).
    void positionChanged(int position);
};
