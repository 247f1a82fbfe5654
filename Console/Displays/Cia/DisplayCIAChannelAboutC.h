#pragma once
// The About page of the first channel of the last selection (page code 1).
// For now the page holds what the About container points it at; its
// refresh from the show and its painting are not built yet, so it shows
// DisplayC's background only. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

class DisplayCIAChannelAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x40;

    explicit DisplayCIAChannelAboutC(QWidget* parent)
        : DisplayC(parent)
    {
    }
    int GetDisplayType() const override { return DISPLAY_TYPE; }
};
