#pragma once
// The cue list index (type 23, "Cue List Index"): the show's cue lists above
// (with their faders, labels and options, the context's cue list marked),
// the cues of one cue list below, divided by a splitter. Refreshed on data
// kinds 0, 24, 15 and 23. GUI thread only.

#include "Console/Displays/Lists/SplitListDisplayC.h"

class DisplayCueListIndexC : public SplitListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 23;

    explicit DisplayCueListIndexC(QWidget* parent);

    // The cue list the lower pane shows.
    double GetCueListNumber() const override;
};
