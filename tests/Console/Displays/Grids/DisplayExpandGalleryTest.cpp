// Pictures of the expanded display for the developer to look at, over a
// small patched show with live and parked levels, a cue list, groups and
// parked addresses: the live channels, the live parameter table, the cue
// list, the groups, the patch, the parked addresses and the parked
// channels.

#include "tests/Console/Displays/Grids/GridPatchFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Displays/Grids/GridCueListC.h"
#include "Console/Displays/Grids/GridDimmerDisplayC.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/PartListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"

namespace {

constexpr int CUE_LIST = 1;

// The fixture fills one small show that the tests share in form but not in state, as it is built
// anew for each. A test picks its context, then Shot selects the mode, refreshes and saves the
// picture.
class DisplayExpandGalleryTest : public GridPatchTest {
protected:
    using E = DisplayExpandC;

    // Object numbers are kept scaled, which lets a fractional number such as cue 4.5 be used
    // beside whole ones.
    static double S(double number) { return number * OBJECT_NUMBER_SCALE; }

    void SetUp() override
    {
        GridPatchTest::SetUp();
        if (IsSkipped())
            return;
        show.categories = {{INTENSITY, 1}, {PAN, 2}, {TILT, 2}, {ZOOM, 2}, {CYAN, 3}, {MAGENTA, 3}, {GOBO, 4}};
        // ZOOM and GOBO have a category above but are left out of the patch.
        show.patch = {INTENSITY, PAN, TILT, CYAN, MAGENTA};
        // Channels 1 to 12 dimmers, 13 to 18 movers, 19 to 24 washes.
        for (int channel = 1; channel <= 24; ++channel) {
            const char* type = channel <= 12 ? "dimmer" : channel <= 18 ? "mover" : "wash";
            // A dimmer takes the one address equal to its channel. Movers and washes take three
            // each from 100 on: channel 13 has 100 to 102, channel 14 has 103 to 105 and channel
            // 24 ends at 135.
            const int start = channel <= 12 ? channel : 100 + (channel - 13) * 3;
            ASSERT_NE(Patch(channel, type, start, channel <= 12 ? start : start + 2), nullptr);
            if (channel > 12 && channel <= 18)
                patchContext.moving.insert(channel);
            // The remainder scatters the levels over 0 to 100 in a repeatable way: channel 1 gets
            // 37, and channel 3 gets 111 % 101 = 10.
            patchContext.Live(channel, INTENSITY, (channel * 37) % 101);
            if (patchContext.moving.count(channel) != 0) {
                // Pan rises by 10 per mover, from 10 for channel 13 to 60 for channel 18.
                patchContext.Live(channel, PAN, 10.0 * (channel - 12));
                patchContext.Live(channel, TILT, 45.0);
            }
            if (channel > 18) {
                patchContext.Live(channel, CYAN, 15.0 * (channel - 18));
                patchContext.Live(channel, MAGENTA, 80.0);
            }
        }
        for (int channel : {2, 5, 14, 20}) {
            ChannelLevelC* parked = patchContext.park.FindChannel(channel, true);
            // Channel 5 is parked at full and the others at 40 plus their number, so 2 is at 42,
            // 14 at 54 and 20 at 60. The true argument creates the entry, since the result is used
            // without a null test.
            parked->FindEntry(INTENSITY, true)->SetLevel(channel == 5 ? 100.0 : 40.0 + channel);
            if (channel == 14)
                parked->FindEntry(PAN, true)->SetLevel(33.0);
        }
        // The parked levels are spread in the same way, for example 39 for address 3 and 91 for
        // address 7.
        for (int address : {3, 7, 101, 102, 512, 513, 1030})
            patchContext.ParkAddress(address, (address * 13) % 101);
        MakeCues();
        MakeGroups();

        // The show is filled before the display is made, because processEvents below already lets
        // it paint.
        expand = std::make_unique<E>(nullptr, true);
        expand->resize(1000, 560);
        expand->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        expand.reset();
        GridPatchTest::TearDown();
    }

    void MakeCues()
    {
        struct CueRowC {
            double number;
            const char* label;
            int up;
            int down;
        };
        // The rows include a fractional cue number, up times longer than, shorter than and equal
        // to the down times, and a cue with both at zero.
        const std::vector<CueRowC> rows = {{1, "Preshow", 5000, 5000},  {2, "House out", 3000, 8000},
                                           {3, "Act one", 12500, 4000}, {4.5, "Window", 1500, 1500},
                                           {6, "Storm", 90000, 45000},  {7, "Blackout", 0, 0}};
        CueListC* list = showData.FindCueList(CUE_LIST, true);
        list->SetLabel("Main");
        for (const CueRowC& row : rows) {
            TargetC* cue = list->FindTarget(S(row.number), true, CueListC::NONE);
            cue->SetPartLabel(row.label, -1.0);
            list->RefreshCueTimingSummary(cue->GetNumber());
            // This is a reference into the cue's own part, so the calls below change the cue and
            // not a copy.
            PartTimingC& timing = cue->GetParts().FindOrCreate(1.0, true)->GetTiming();
            timing.SetSlot(row.up, 0, PartTimingC::SLOT_INTENSITY_UP, false);
            timing.SetSlot(row.down, 0, PartTimingC::SLOT_INTENSITY_DOWN, false);
            // The summary refresh above ran before these times were set, so the longest is stored
            // here directly: 8000 for cue 2, whose times are 3000 and 8000.
            timing.SetLongest(std::max(row.up, row.down));
        }
        // The target is cue 3 of the list, with -1 in place of a part.
        patchContext.target = TObjectId(S(3), CUE_LIST, -1.0);
    }

    void MakeGroups()
    {
        GroupListC* groups = showData.GetGroupList();
        const std::vector<std::pair<const char*, std::vector<int>>> rows = {
            {"Front wash", {1, 2, 3, 4, 5, 6}}, {"Backs", {7, 8, 9, 10}}, {"Movers", {13, 14, 15, 16, 17, 18}},
            {"Washes", {19, 20, 21, 22, 23, 24}}};
        double number = 1;
        for (const auto& [label, channels] : rows) {
            // The increment takes effect after the value is used, so the groups are numbered 1 to
            // 4.
            GroupC* group = groups->FindOrCreate(S(number++), true);
            group->SetLabel(label);
            // With true the lookup adds a channel that is not there yet; the returned entry is not
            // needed.
            for (int channel : channels)
                group->GetChannels().FindChannel(channel, true);
        }
    }

    void Shot(int mode, const char* name)
    {
        // Whatever a test sets in patchContext must be in place before this call, so that both
        // refreshes work from it.
        expand->SetExpandMode(mode);
        expand->RefreshElement();
        expand->RefreshElement();
        SaveGalleryShot(*expand, QString::fromLatin1(name));
    }

    std::unique_ptr<E> expand;
};

TEST_F(DisplayExpandGalleryTest, LiveChannels) { Shot(E::MODE_LIVE_CHANNELS, "expand-live-channels.png"); }

TEST_F(DisplayExpandGalleryTest, LiveTable)
{
    const IGroupViewC::CategoryFlagsT shown{false, false, false, true};
    expand->SetExpandMode(E::MODE_LIVE_TABLE);
    expand->SetParameterSet({INTENSITY, PAN, TILT, CYAN, MAGENTA}, &shown);
    // Continuing a master that shows the first ten channels.
    expand->SetTopRow(10);
    // Shot sets the same mode a second time, so the parameter set and the top row given above have
    // to outlast that.
    Shot(E::MODE_LIVE_TABLE, "expand-live-table.png");
    EXPECT_EQ(expand->GetParamGrid()->GetColumns().size(), 6U);
}

TEST_F(DisplayExpandGalleryTest, CueList)
{
    Shot(E::MODE_CUES, "expand-cues.png");
    // No list number was handed to the display here; the cue grid must arrive at list 1 by itself.
    EXPECT_EQ(expand->GetCueGrid()->GetCueListNumber(), CUE_LIST);
}

TEST_F(DisplayExpandGalleryTest, Groups)
{
    patchContext.kind = GridCueListC::KIND_GROUPS;
    // The target left by MakeCues is a cue, so it is replaced by group 3, the movers, with -1 for
    // the list and the part.
    patchContext.target = TObjectId(S(3), -1.0, -1.0);
    Shot(E::MODE_GROUPS, "expand-groups.png");
}

TEST_F(DisplayExpandGalleryTest, Patch) { Shot(E::MODE_PATCH, "expand-patch.png"); }

TEST_F(DisplayExpandGalleryTest, ParkedAddresses)
{
    // The kind is set before the shot, so the refreshes find the park context already chosen.
    patchContext.kind = GridDimmerDisplayC::KIND_PARK;
    Shot(E::MODE_PARKED_ADDRESSES, "expand-parked-addresses.png");
}

TEST_F(DisplayExpandGalleryTest, ParkedChannels)
{
    patchContext.kind = ChannelArrayC::KIND_PARK;
    Shot(E::MODE_PARK_CHANNELS, "expand-park-channels.png");
}

} // namespace
