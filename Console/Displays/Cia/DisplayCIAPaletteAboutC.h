#pragma once
// The About page of one palette or preset (two instances in the container).
// For now the page holds what the About container points it at; its
// refresh from the show and its painting are not built yet, so it shows
// DisplayC's background only. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class DisplayCIAPaletteAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x44;

    explicit DisplayCIAPaletteAboutC(QWidget* parent)
        : DisplayC(parent)
    {
    }
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    // Page kinds: 0 preset, 1 colour, 2 intensity, 3 focus, 4 beam palette.
    void SetKind(int kind) { m_Kind = kind; }
    int GetKind() const { return m_Kind; }
    void SetTarget(const TObjectId& target) { m_Target = target; }
    const TObjectId& GetTarget() const { return m_Target; }

private:
    int m_Kind = 0;
    TObjectId m_Target{-1.0, -1.0, -1.0};
};
