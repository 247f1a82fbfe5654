// Pictures of the parameter grid for the developer to look at: the single
// table over a small rig, the packed panes, the cursor, the time view and
// the park view.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"

namespace {

// Builds one rig of fifteen channels and photographs the same table in five states. Each test
// calls MakeRig first, because that creates the host and table, then switches the table's mode and
// saves the host under its own file name. The show, context and table come from the base fixture,
// so each picture starts from fresh data.
class GridParamGalleryTest : public GridParamTest {
protected:
    // Channels 1 to 4 dimmers, 5 to 9 spot movers, 10 to 14 washes, 15 a
    // dimmer; levels of every kind, a palette reference, a few times.
    void MakeRig(int width, int height)
    {
        // The base fixture's mover has no zoom or gobo, so the spots get a wider type of their
        // own.
        AddType("5bea", "Spot_Mover", {INTENSITY, PAN, TILT, ZOOM, GOBO});
        for (int channel = 1; channel <= 15; ++channel) {
            const char* type = channel >= 5 && channel <= 9 ? "5bea" : channel >= 10 && channel <= 14 ? "wash" : "dimmer";
            // Ranges start ten apart and are five long, so they cannot overlap: channel 5 takes 50
            // to 54 and channel 6 starts at 60.
            ASSERT_NE(Patch(channel, type, channel * 10, channel * 10 + 4), nullptr);
            if (channel >= 5 && channel <= 14)
                context.moving.insert(channel);
        }
        const TObjectId palette(3.0 * OBJECT_NUMBER_SCALE, 2.0, -1.0);
        for (int channel = 1; channel <= 15; ++channel) {
            // Channels 4 and 12 stay without intensity to show empty cells. The formula spreads
            // the rest: channel 8 gets 85, channel 9 drops to 5, channel 10 gets 15.
            if (channel != 4 && channel != 12)
                context.Live(channel, INTENSITY, channel == 3 ? 100.0 : 10.0 * (channel % 9) + 5.0);
            if (channel >= 5 && channel <= 9) {
                // Pan runs from 12.5 on channel 5 to 62.5 on channel 9; the even channels, 6 and
                // 8, hold it as a palette reference.
                context.Live(channel, PAN, 12.5 * (channel - 4)).GetLevelData()->SetSource(
                    channel % 2 == 0 ? LevelDataC::REF_PALETTE : LevelDataC::REF_PLAIN, palette);
                context.Live(channel, TILT, 40.0 + channel);
                context.Live(channel, GOBO, 3.0);
            }
            if (channel >= 10 && channel <= 14) {
                context.Live(channel, CYAN, 20.0 * (channel - 9));
                context.Live(channel, MAGENTA, 100.0 - 15.0 * (channel - 9));
            }
        }
        for (int channel : {6, 11}) {
            ParamLevelC& entry = context.Live(channel, INTENSITY, 80.0);
            entry.SetDelay(2000);
            entry.SetTime(5000);
        }
        context.selection.FindChannel(7, true);
        context.lastSelection.FindChannel(2, true);
        context.park.FindChannel(15, true)->FindEntry(INTENSITY, true)->SetLevel(40.0);
        context.scaledPark.FindChannel(13, true)->FindEntry(CYAN, true)->SetLevel(55.0);
        context.park.FindChannel(13, true)->FindEntry(INTENSITY, true)->SetLevel(70.0);
        // The table must exist before its collapse flags can be set, so it is made without
        // columns. The real columns are built afterwards, with the flags already in place.
        Make(width, height, {});
        table->m_CategoryCollapsed = {true, false, false, false};
        table->BuildParameterColumns({INTENSITY, PAN, TILT, ZOOM, CYAN, MAGENTA, GOBO});
        table->RefreshElement();
    }
};

TEST_F(GridParamGalleryTest, TheSingleTable)
{
    MakeRig(1000, 550);
    SaveGalleryShot(*host, "gridparam-single.png");
}

TEST_F(GridParamGalleryTest, PackedPanes)
{
    MakeRig(1000, 700);
    table->SetPackedMode(true);
    SaveGalleryShot(*host, "gridparam-packed.png");
}

TEST_F(GridParamGalleryTest, TheCursor)
{
    MakeRig(1000, 550);
    table->SetCursorMode(true);
    table->SetCurrentRow(6);
    table->SetCurrentColumn(2);
    table->RefreshElement();
    SaveGalleryShot(*host, "gridparam-cursor.png");
}

TEST_F(GridParamGalleryTest, TheTimeView)
{
    MakeRig(1000, 550);
    table->SetAltView2(true);
    table->RefreshElement();
    SaveGalleryShot(*host, "gridparam-times.png");
}

TEST_F(GridParamGalleryTest, TheParkView)
{
    MakeRig(1000, 550);
    // The flag is a plain member, so the refresh has to follow it before the picture is taken.
    table->m_ParkView = true;
    table->RefreshElement();
    SaveGalleryShot(*host, "gridparam-park.png");
}

} // namespace
