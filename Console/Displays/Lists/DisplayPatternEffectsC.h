#pragma once
// The effect list (type 37, "Effects"): the show's effects, refreshed on every
// main-loop pass while visible and at once when shown. GUI thread only.

#include "Console/Displays/Lists/ListDisplayC.h"

class DisplayPatternEffectsC : public ListDisplayC {
    Q_OBJECT

public:
    static constexpr int TYPE = 37;
    // The notifier's every-pass registration.
    static constexpr int EVERY_PASS = -2;

    explicit DisplayPatternEffectsC(QWidget* parent);

protected:
    // Refreshes the grid at once.
    void CatchUp() override;
};
