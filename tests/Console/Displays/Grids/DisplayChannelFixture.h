/*
 * Builds a channel display on top of the fake services, shows it at a fixed size and runs the
 * event loop once, so a test starts from a widget that has been laid out. Tests then steer it
 * through the fakes' fields and the mode helper.
 */
#pragma once
// A channel display made with the fake services, 800 x 600 and shown.

#include "tests/Console/Displays/Base/DisplayFakes.h"

#include "Console/Displays/Base/IMagicSheetViewC.h"
#include "Console/Displays/Grids/ChannelArrayC.h"
#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridParamDisplayC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "Console/Input/DisplayType.h"

#include <QCoreApplication>

class DisplayChannelTest : public DisplayServicesTest {
protected:
    static constexpr int W = 800;
    static constexpr int H = 600;

    void SetUp() override
    {
        DisplayServicesTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked again here.
        if (IsSkipped())
            return;
        display = std::make_unique<DisplayChannelC>(nullptr, true);
        display->resize(W, H);
        display->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The display goes before the services it was built on.
        display.reset();
        DisplayServicesTest::TearDown();
    }

    // The console mode changes and the display follows.
    void ChangeMode(int mode, int category = 0)
    {
        // OnModeChanged takes no arguments, so both fields must hold their new values before the
        // call.
        workspace.mode = mode;
        workspace.category = category;
        display->OnModeChanged();
    }

    std::unique_ptr<DisplayChannelC> display;
};
