#pragma once
// The About page of one output address (the container's page code 2).
// For now the page holds what the About container points it at; its
// refresh from the show and its painting are not built yet, so it shows
// DisplayC's background only. GUI thread only.

#include "Console/Displays/Base/DisplayC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class DisplayCIAFixtureAboutC : public DisplayC {
    Q_OBJECT

public:
    static constexpr int DISPLAY_TYPE = 0x47;

    explicit DisplayCIAFixtureAboutC(QWidget* parent)
        : DisplayC(parent)
    {
    }
    int GetDisplayType() const override { return DISPLAY_TYPE; }
    void SetAddress(int address) { m_Address = address; }
    int GetAddress() const { return m_Address; }

private:
    int m_Address = 0;
};
