#pragma once
// The About page of one effect (the container's page code 13).
// For now the page holds what the About container points it at; its
// refresh from the show and its painting are not built yet, so it shows
// DisplayC's background only. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class DisplayCIAEffectAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x48;

    explicit DisplayCIAEffectAboutC(QWidget* parent)
        : DisplayC(parent)
    {
    }
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    void SetEffectNumber(double number) { m_EffectNumber = number; }
    double GetEffectNumber() const { return m_EffectNumber; }

private:
    // No effect until the container sets one.
    double m_EffectNumber = -1.0;
};
