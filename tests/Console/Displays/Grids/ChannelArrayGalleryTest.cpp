// The channel grid at the widths, heights and looks an operator meets, with
// live levels, sources, states, selections and timing marks, and the cue
// defaults panel; written to the build tree (gallery/channel_grid_*.png,
// gallery/cia_cue_defaults.png) for the developer to look at.

#include "tests/Console/Displays/Grids/ChannelArrayFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Base/CIACueDefaultsC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "Support/GalleryUnderTsan.h"

#include <QDir>
#include <QImage>

#include <cmath>

namespace {

class ChannelArrayGallery : public ChannelArrayTest {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp, so neither grid nor staged show is made; the macro returns
        // from this function.
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        ChannelArrayTest::SetUp();
        if (IsSkipped())
            return;
        Stage();
    }

    // A show in Live: dimmers at levels, moving lights 13 to 24 with focus,
    // colour and beam from palettes and submasters, a few moving, marked
    // or timed levels, a selection and parked channels.
    void Stage()
    {
        const double kNone = OBJECT_NUMBER_NOT_GIVEN;
        // Needed for the focus and beam levels below to be seen: a conventional light shows only
        // its colour marker.
        for (int channel = 13; channel <= 24; ++channel)
            context.moving.insert(channel);
        for (int channel = 1; channel <= 40; ++channel) {
            // Sevenths stand at full, the others spread below 90: channel 7 gets 100, channel 8
            // gets 104 % 90 = 14. Channels 41 to 48 get no level and show empty cells.
            const double level = channel % 7 == 0 ? 100.0 : (channel * 13) % 90;
            ParamLevelC& intensity = context.Live(channel, 1, level);
            // Fives win over elevens, though no channel up to 40 is both: 10 gets state 2, 22 gets
            // state 3.
            intensity.SetState(channel % 5 == 0 ? 2 : channel % 11 == 0 ? 3 : 0);
            // Channels 9, 18, 27 and 36 name sources 1 to 4. Numbers of source kind 2 are plain,
            // while those of kind 3 below are multiplied by OBJECT_NUMBER_SCALE.
            if (channel % 9 == 0)
                intensity.GetLevelData()->SetSource(2, TObjectId(std::floor(channel / 9.0), kNone, kNone));
            if (channel % 8 == 0)
                intensity.SetTime(3000);
            if (channel % 6 == 0)
                intensity.GetDisplay()->SetValueD(4);
        }
        for (int channel = 13; channel <= 24; ++channel) {
            // The remainder spreads three numbers over the channels: 13 gets 2, 14 gets 3, 15 gets
            // 1.
            context.Live(channel, 2, 50.0).GetLevelData()->SetSource(3, TObjectId((channel % 3 + 1) * OBJECT_NUMBER_SCALE, 2.0, kNone));
            ParamLevelC& colour = context.Live(channel, 11, 30.0);
            // Odd channels keep a colour level without a source, so both forms of the colour row
            // appear side by side.
            if (channel % 2 == 0)
                colour.GetLevelData()->SetSource(3, TObjectId(4 * OBJECT_NUMBER_SCALE, 3.0, kNone));
            colour.SetState(channel % 4 == 0 ? 3 : 0);
            if (channel % 3 == 0)
                context.Live(channel, 20, 10.0).GetLevelData()->SetSource(2, TObjectId(5.0, kNone, kNone));
        }
        for (int channel : {14, 15, 16})
            context.selection.FindChannel(channel, true);
        // Channel 14 is also in the current selection, which puts the overlap of both lists in the
        // picture.
        for (int channel : {3, 4, 14})
            context.lastSelection.FindChannel(channel, true);
        context.highlight.FindChannel(21, true);
        // Channel 33 also has a live level of 69 and state 3, so the parked look is seen together
        // with both.
        context.park.FindChannel(33, true);
    }

    // A failed write ends only the helper, so the remaining pictures are still made.
    void Save(QWidget& widget, const QString& name) { SaveGalleryShot(widget, name); }
};

TEST_F(ChannelArrayGallery, WidthsHeightsAndLooks)
{
    struct ShotC {
        int width;
        bool condensed;
        bool highContrast;
        bool groupBy5;
        bool fixed;
        const char* name;
    };
    // The widths sit at the points where the drawing changes: at 20 levels turn to "###", at 24
    // levels fit but markers are still "#", and 53 is the first width drawn at double scale.
    const ShotC shots[] = {
        {20, true, false, false, false, "w20_short"},   {24, true, false, false, false, "w24_short"},
        {52, true, false, false, false, "w52_short"},   {52, false, false, false, false, "w52_tall"},
        {53, true, false, false, false, "w53_short"},   {53, false, false, false, false, "w53_tall"},
        {120, false, false, false, false, "w120_tall"}, {120, true, false, false, false, "w120_short"},
        {52, true, true, false, false, "w52_short_hc"}, {52, false, true, false, false, "w52_tall_hc"},
        {52, true, false, true, false, "w52_group5"},   {52, true, false, false, true, "fixed_grid"},
    };
    for (const ShotC& shot : shots) {
        // A new grid for each picture keeps the looks of the one before from carrying over.
        Make(900, 420, shot.width);
        grid->SetHighContrast(shot.highContrast);
        grid->SetGroupBy5(shot.groupBy5);
        grid->SetCondensed(shot.condensed);
        grid->Relayout(shot.width, 0);
        // The fixed grid brings its own cell width, so the 52 of that entry is only the chosen
        // width behind it.
        grid->SetFixedGrid(shot.fixed);
        // Reads the staged levels into the cells before the picture is taken.
        grid->RefreshElement();
        Save(*grid, QStringLiteral("channel_grid_%1.png").arg(shot.name));
    }
}

TEST_F(ChannelArrayGallery, CueDefaultsPanel)
{
    // Filled before the panel exists. Slot 2 gets 65000 where the rule would give 3000, so one
    // time stands far above the others, which run from 1500 to 7500.
    for (int slot = 1; slot <= 5; ++slot)
        showData.settings.GetDefaultCueTime().SetSlot(slot == 2 ? 65000 : slot * 1500, -1, slot, false);
    CIACueDefaultsC panel(nullptr);
    panel.resize(260, 289);
    panel.show();
    notifier.DispatchNotifications();
    notifier.DispatchNotifications();
    Save(panel, QStringLiteral("cia_cue_defaults.png"));
}

} // namespace
