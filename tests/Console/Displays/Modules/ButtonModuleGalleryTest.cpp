// Pictures of the button module in its modes, for the developer to look at
// (the build tree's gallery).

#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Displays/Modules/ButtonModuleFixture.h"

#include <QWidget>

namespace {

using M = Display5by10ButtonModuleC;

// Fills the console so that the pictures show mixed states: channel 7 is selected but not in the
// last selection, one preset has a label of its own, and the 14 presets leave empty slots on a
// page. The relabelling follows Fill, which creates the entries it indexes.
class ButtonModuleGalleryTest : public ButtonModuleTest {
protected:
    void SetUp() override
    {
        ButtonModuleTest::SetUp();
        console.channels = 180;
        console.lastSelection = {3, 4};
        console.selection = {3, 4, 7};
        console.Fill(M::TYPE_PRESETS, -1, 14);
        console.objects[{M::TYPE_PRESETS, -1}][2].label = QStringLiteral("Warm Wash");
        console.Fill(M::TYPE_GROUPS, -1, 8);
        console.commandSelection = {2.0};
    }
};

TEST_F(ButtonModuleGalleryTest, ModuleInItsModes)
{
    QWidget parent;
    // 362 is the module's height and 36 that of the tab bar below it.
    parent.resize(1030, 362 + 36);
    M module(&parent, 0, &console);
    module.setGeometry(0, 0, 1030, 362);
    module.SetTarget(true, Target(M::TYPE_PRESETS));
    module.SetTarget(false, Target(M::TYPE_GROUPS));
    module.RefreshTop();
    parent.show();
    module.show();
    SaveGalleryShot(module, "button-module-big.png");
    module.SwitchBigSmall();
    SaveGalleryShot(module, "button-module-small.png");
    module.Expand(false);
    SaveGalleryShot(module, "button-module-expanded.png");
    module.Expand(false);
    module.OnSelect();
    SaveGalleryShot(module, "button-module-select.png");
}

TEST_F(ButtonModuleGalleryTest, HundredButtonModule)
{
    QWidget parent;
    parent.resize(1030, 800);
    M module(&parent, 1, &console);
    module.setGeometry(0, 0, 1030, 800 - 36);
    module.SetPairFlags(true, false);
    // A page holds 100 buttons here, so of the 180 channels the picture shows 1 to 100, among them
    // the selected 3, 4 and 7.
    module.SetTarget(true, Target(M::TYPE_CHANNELS));
    module.RefreshTop();
    parent.show();
    module.show();
    SaveGalleryShot(module, "button-module-100.png");
}

} // namespace
