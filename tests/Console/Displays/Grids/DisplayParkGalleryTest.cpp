// Pictures of the park display for the developer to look at: parked
// channels over a small rig and parked output addresses, in the channel
// view, the table and the packed table.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Grids/DisplayParkC.h"

namespace {

// Sets up one parked rig for all the pictures, and each test saves one view of it under its own
// file name. The tests compare nothing themselves, so the result is judged by eye. SetUp() parks
// channels and addresses first, then builds the display and opens two categories, and Shot() picks
// the view and writes the picture.
class DisplayParkGalleryTest : public GridParamTest {
protected:
    void SetUp() override
    {
        GridParamTest::SetUp();
        if (IsSkipped())
            return;
        show.categories = {{INTENSITY, 1}, {PAN, 2}, {TILT, 2}, {ZOOM, 2}, {CYAN, 3}, {MAGENTA, 3}, {GOBO, 4}};
        // Zoom and gobo have categories but are not patched, so they do not come in with the
        // category defaults.
        show.patch = {INTENSITY, PAN, TILT, CYAN, MAGENTA};
        // Channels 1 to 4 dimmers, 5 to 8 movers, 9 to 12 washes.
        for (int channel = 1; channel <= 12; ++channel) {
            const char* type = channel <= 4 ? "dimmer" : channel <= 8 ? "mover" : "wash";
            ASSERT_NE(Patch(channel, type, channel * 10, channel * 10 + 2), nullptr);
            if (channel > 4)
                context.moving.insert(channel);
        }
        for (int channel : {2, 3, 6, 7, 10, 11}) {
            // The level follows from the channel number: channels 2, 6 and 10 get 75, channels 3,
            // 7 and 11 get 100.
            context.park.FindChannel(channel, true)->FindEntry(INTENSITY, true)->SetLevel(25.0 * (channel % 4 + 1));
            if (channel == 6 || channel == 7) {
                context.park.FindChannel(channel, true)->FindEntry(PAN, true)->SetLevel(40.0 + channel);
                context.park.FindChannel(channel, true)->FindEntry(TILT, true)->SetLevel(60.0);
            }
            if (channel >= 10)
                context.park.FindChannel(channel, true)->FindEntry(CYAN, true)->SetLevel(70.0);
        }
        // The remainder keeps levels between 0 and 100: address 100 gets 100, 110 gets 9 and 513
        // gets 8. Addresses 60 to 62 make a run, and 513 and 1030 lie beyond the first 512.
        for (int address : {20, 31, 60, 61, 62, 100, 110, 121, 513, 1030})
            context.ParkAddress(address, address % 101);
        context.selection.FindChannel(61, true);
        context.kind = DisplayParkC::KIND_PARK;
        park = std::make_unique<DisplayParkC>(nullptr);
        park->resize(1000, 640);
        park->show();
        QCoreApplication::processEvents();
        // Category keys open categories in the table views, while in the channel view they change
        // the cell size. So the display steps to the table before the two keys.
        park->ToggleViewMode();
        park->ToggleCategory(2, true);
        park->ToggleCategory(3, true);
        // Two more steps, through the packed table, bring the display back to the channel view.
        park->ToggleViewMode();
        park->ToggleViewMode();
    }
    void TearDown() override
    {
        park.reset();
        GridParamTest::TearDown();
    }
    void Shot(int view, const char* name)
    {
        park->SetView(view);
        park->RefreshElement();
        park->RefreshElement();
        SaveGalleryShot(*park, name);
    }

    std::unique_ptr<DisplayParkC> park;
};

TEST_F(DisplayParkGalleryTest, ChannelView) { Shot(DisplayParkC::VIEW_CHANNELS, "park-channels.png"); }

TEST_F(DisplayParkGalleryTest, TableView) { Shot(DisplayParkC::VIEW_TABLE, "park-table.png"); }

TEST_F(DisplayParkGalleryTest, PackedTableView) { Shot(DisplayParkC::VIEW_PACKED, "park-packed.png"); }

} // namespace
