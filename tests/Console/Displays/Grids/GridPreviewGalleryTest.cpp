// Pictures of the blind spreadsheet for the developer to look at: the four
// blind modes over a small rig, the cursor and the time view.

#include "tests/Console/Displays/Grids/GridPreviewFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

namespace {

using Preview = GridPreviewSpreadsheetC;

// Fills one show so that each of the four blind modes has rows and levels to draw, then takes
// pictures of the host display; no cell is checked, a person judges the result. A test calls
// MakeShow first, then Shoot, which sets the fake workspace and context and has the fixture make a
// new host and preview. That preview outlives the call, so a test can change it and save again,
// until the next Shoot replaces both.
class GridPreviewGalleryTest : public GridPreviewTest {
protected:
    // The rig of the fixture, cues with levels and times, submasters,
    // palettes and presets; channel 3 selected, 5 in the last selection.
    void MakeShow()
    {
        PatchRig();
        CueListC* list = MakeCues();
        // MakeCues has made these cues, so FindTarget need not create them. Cue 20 ends with
        // channel 3 at 40 and channel 5 at 80.
        for (double cue : {1.0, 2.0, 20.0}) {
            TargetC* target = list->FindTarget(N(cue), false, CueListC::NONE);
            target->GetLevels().FindEntry(3, INTENSITY, true)->SetLevel(20.0 + cue);
            target->GetLevels().FindEntry(5, INTENSITY, true)->SetLevel(100.0 - cue);
        }
        ParamLevelC* timed = list->FindTarget(N(2.0), false, CueListC::NONE)->GetLevels().FindEntry(5, PAN, true);
        timed->SetLevel(65.0);
        timed->SetTime(3000);
        timed->SetDelay(1000);
        list->FindTarget(N(2.0), false, CueListC::NONE)->GetLevels().FindEntry(7, CYAN, true)->SetLevel(30.0);
        list->FindTarget(N(12.0), false, CueListC::NONE)->GetLevels().FindEntry(3, TILT, true)->SetLevel(55.0);
        // MakeCues built the track index before the levels above were added, so it is built again.
        list->RebuildTrackIndex(nullptr, -1.0);
        SubMasterC* inhibitive = showData.FindSubMaster(1.0, true);
        inhibitive->SetInhibitive(true);
        inhibitive->GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(100.0);
        // Submasters go by plain numbers, the palettes and presets below by numbers scaled with N.
        // Submaster 4 holds channel 6 at 15 * 4 + 6 = 66.
        for (int sub = 2; sub <= 4; ++sub) {
            SubMasterC* submaster = showData.FindSubMaster(sub, true);
            for (int channel = 1; channel <= 6; ++channel)
                submaster->GetLevels().FindEntry(channel, INTENSITY, true)->SetLevel(15.0 * sub + channel);
        }
        for (int palette = 1; palette <= 3; ++palette) {
            PaletteC* focus = showData.FindPalette(TObjectId(N(palette), 2.0, -1.0), true);
            focus->GetLevels().FindEntry(3, PAN, true)->SetLevel(20.0 * palette);
            focus->GetLevels().FindEntry(3, TILT, true)->SetLevel(10.0 * palette);
            focus->GetLevels().FindEntry(5, PAN, true)->SetLevel(30.0 + palette);
        }
        for (int preset = 1; preset <= 4; ++preset) {
            // Odd presets gain a half, which gives 1.5, 2, 3.5 and 4.
            PresetC* object = showData.FindPreset(N(preset + 0.5 * (preset % 2)), true);
            object->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(25.0 * preset);
            object->GetLevels().FindEntry(7, CYAN, true)->SetLevel(12.0 * preset);
        }
        context.selection.FindChannel(3, true);
        context.lastSelection.FindChannel(5, true);
    }
    void Shoot(int mode, double list, const char* name)
    {
        workspace.mode = mode;
        context.kind = mode;
        // The middle field is the cue list, or the palette kind in palette mode; submasters and
        // presets pass -1.
        context.target = TObjectId(-1.0, list, -1.0);
        // Number 2 in both scales, so one set serves submasters and the scaled objects.
        context.targets = {N(2.0), 2.0};
        Make(1000, 340, {INTENSITY, PAN, TILT, CYAN, GOBO});
        preview->m_Hidden = {true, false, false, false};
        preview->Rebuild({INTENSITY, PAN, TILT, CYAN, GOBO});
        preview->RefreshElement();
        SaveGalleryShot(*host, name);
    }
};

TEST_F(GridPreviewGalleryTest, TheFourBlindModes)
{
    MakeShow();
    Shoot(Preview::MODE_BLIND_CUE, 1.0, "gridpreview-cues.png");
    Shoot(Preview::MODE_BLIND_SUBMASTER, -1.0, "gridpreview-subs.png");
    Shoot(Preview::MODE_BLIND_PALETTE, 2.0, "gridpreview-palettes.png");
    Shoot(Preview::MODE_BLIND_PRESET, -1.0, "gridpreview-presets.png");
}

TEST_F(GridPreviewGalleryTest, TheCursorAndTheTimeView)
{
    MakeShow();
    Shoot(Preview::MODE_BLIND_CUE, 1.0, "gridpreview-cues.png");
    preview->SetCursorMode(true);
    preview->SetCurrentRow(3);
    // Columns count entries from 0: channels 1 to 4 take 1 + 1 + 4 + 1 = 7, so channel 5 starts at
    // 7 and column 8 is its pan.
    preview->SetCurrentColumn(preview->GetChannelIndex(5) + 1);
    preview->RefreshElement();
    SaveGalleryShot(*host, "gridpreview-cursor.png");
    preview->SetCursorMode(false);
    preview->SetAltView2(true);
    preview->RefreshElement();
    SaveGalleryShot(*host, "gridpreview-times.png");
}

} // namespace
