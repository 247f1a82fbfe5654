#pragma once
// The page behind the setup page's "Security" tab: an empty display with
// every DisplayC default (type -1). GUI thread only.

#include "Console/Displays/Base/DisplayC.h"

class DisplayCIASecuritySettingsC : public DisplayC {
    Q_OBJECT

public:
    explicit DisplayCIASecuritySettingsC(QWidget* parent) : DisplayC(parent) {}
};
