#pragma once
// The About page of one cue (the container's page code 4).
// For now the page holds what the About container points it at; its
// refresh from the show and its painting are not built yet, so it shows
// DisplayC's background only. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class DisplayCIACueAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x42;

    explicit DisplayCIACueAboutC(QWidget* parent)
        : DisplayC(parent)
    {
    }
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    void SetTarget(const TObjectId& target) { m_Target = target; }
    const TObjectId& GetTarget() const { return m_Target; }

private:
    TObjectId m_Target{-1.0, -1.0, -1.0};
};
