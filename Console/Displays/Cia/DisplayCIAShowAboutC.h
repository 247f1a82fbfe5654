#pragma once
// The About container's Show page: an empty page the container holds but
// never brings up. No data, no painting beyond DisplayC's. GUI thread.

#include "Console/Displays/Base/DisplayC.h"

class DisplayCIAShowAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x43;

    explicit DisplayCIAShowAboutC(QWidget* parent)
        : DisplayC(parent)
    {
    }
    int GetDisplayType() const override { return DISPLAY_TYPE; }
};
