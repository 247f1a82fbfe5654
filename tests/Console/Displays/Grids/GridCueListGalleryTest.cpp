// Pictures of the cue list grid for the developer to look at: a cue list
// with parts, merged and delayed timings, flags and a link, a fading and a current cue; the
// channel display's one-row strip; and the six list displays.
#include "tests/Console/Displays/Grids/GridCueListFixture.h"

#include "ShowDataObjects/Cues/TargetRefC.h"
#include "ShowDataObjects/Cues/TargetRefListC.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Lists/ListDisplayC.h"
#include "Console/Displays/Lists/ListDisplays.h"

namespace {

// One cue of the gallery show, with its times in milliseconds. A focus of 0 leaves the focus slot
// unset.
struct CueRowC {
    double number;
    const char* label;
    int up;
    int upDelay;
    int down;
    int focus;
};

} // namespace

class GridCueListGalleryTest : public GridCueListTest {
protected:
    void MakeShow()
    {
        const std::vector<CueRowC> cues = {{1, "House to half", 5000, 0, 5000, 3000},
                                           {2, "Preset", 3000, 2000, 3000, 0},
                                           {3, "Sunrise", 12500, 0, 8000, 5000},
                                           {4.5, "Window special", 1500, 0, 1500, 0},
                                           {6, "Storm", 90000, 15000, 45000, 2000},
                                           {7, "Blackout", 0, 0, 0, 0}};
        for (const CueRowC& row : cues) {
            TargetC& cue = MakeCue(3, row.number, row.label);
            // The summary comes before the timings, because computing it afterwards would work
            // over the values set by hand.
            Summarise(3, cue);
            PartTimingC& timing = cue.GetParts().FindOrCreate(1.0, true)->GetTiming();
            timing.SetSlot(row.up, row.upDelay, PartTimingC::SLOT_INTENSITY_UP, false);
            // Equal up and down times are stored as a down time that follows, with the up delay:
            // cue 2 gets 3000 with delay 2000 in both slots. Cue 6 keeps its own 45000 without a
            // delay.
            const bool follows = row.down == row.up;
            timing.SetSlot(row.down, follows ? row.upDelay : 0, PartTimingC::SLOT_INTENSITY_DOWN, follows);
            if (row.focus > 0)
                timing.SetSlot(row.focus, 0, PartTimingC::SLOT_FOCUS, false);
            // A following down time ends together with the up time, so up plus delay covers both.
            // Cue 6 gives max(90000 + 15000, 45000) = 105000. Focus is left out; in this table it
            // is no longer than the result.
            timing.SetLongest(std::max(row.up + row.upDelay, row.down));
        }
        TargetC& five = MakeCue(3, 5, "Chase build");
        AddParts(five, {1.0, 2.0});
        Summarise(3, five);
        five.GetParts().FindOrCreate(1.0, false)->GetTiming().SetSlot(4000, 0, 1, false);
        five.GetParts().FindOrCreate(2.0, false)->GetTiming().SetSlot(2500, 1500, 1, false);
        // The delay counts towards the longest time: 2500 + 1500 = 4000.
        five.GetParts().FindOrCreate(2.0, false)->GetTiming().SetLongest(4000);
        five.SetHold(true);
        // MakeCue also writes the label, so the label is repeated for a cue that exists already;
        // the default argument would blank it.
        MakeCue(3, 1, "House to half").SetLoopCount(2);
        MakeCue(3, 2, "Preset").SetBasePartMode(TargetPartC::MODE_BLOCKED);
        MakeCue(3, 4.5, "Window special").GetBasePart()->SetMark(true);
        TargetRefC* off = MakeCue(3, 6, "Storm").GetReferences().Add();
        off->SetKind(TargetRefC::KIND_OFF);
        off->SetSource(1);
        off->SetIdentity(TObjectId(Cue(2), 5, -1.0));
        off->SetValue(3000);
    }
};

TEST_F(GridCueListGalleryTest, ACueList)
{
    MakeShow();
    context.fading = {Cue(3)};
    context.target = TObjectId(Cue(2), 3, -1.0);
    GridCueListC& g = MakeGrid(3, 520, 0x0a);
    SaveGalleryShot(*host, "gridcuelist-cues.png");
    // Cues 1 to 3 take one row each, so cue 3 is at offset 2. Its value is the bare fading state
    // because the context points at cue 2.
    EXPECT_EQ(g.GetGrid().GetRowData(g.GetHeaderRows() + 2), GridCueListC::ROW_FADING);
    // The fake context reports a current cue only while nothing fades, so the fading list has to
    // be emptied first.
    context.fading.clear();
    context.current = Cue(3);
    g.RefreshElement();
    SaveGalleryShot(*host, "gridcuelist-cues-complete.png");
}

TEST_F(GridCueListGalleryTest, TheStrip)
{
    MakeShow();
    context.current = Cue(5);
    context.target = TObjectId(Cue(5), 3, -1.0);
    MakeGrid(3, 112, -1, GridCueListC::MODE_STRIP);
    SaveGalleryShot(*host, "gridcuelist-strip.png");
}

TEST_F(GridCueListGalleryTest, TheSixListDisplays)
{
    for (int type : ListDisplays::TYPES) {
        std::unique_ptr<DisplayC> display(ListDisplays::Make(type, nullptr));
        display->resize(900, 360);
        display->show();
        // The static_cast checks nothing at run time: each type in TYPES has to make a
        // ListDisplayC.
        static_cast<ListDisplayC*>(display.get())->RefreshElement();
        SaveGalleryShot(*display, QStringLiteral("listdisplay-%1.png").arg(type));
    }
}
