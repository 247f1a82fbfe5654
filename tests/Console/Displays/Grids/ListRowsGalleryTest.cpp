// Pictures of the list rows for the developer to look at: every list in a
// fixed grid, the channel display's one-row strips of submasters, palettes
// and presets, and the two split displays, over a small show with marked and
// selected entries.
#include "tests/Console/Displays/Grids/ListRowsFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Lists/DisplayCueListIndexC.h"
#include "Console/Displays/Lists/DisplayShowControlC.h"
#include "Console/Displays/Lists/ListDisplays.h"
#include "Console/Displays/Lists/SplitListDisplayC.h"
#include "ShowDataObjects/Objects/CurveC.h"
#include "ShowDataObjects/Objects/CurveListC.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/EffectListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/GroupListC.h"
#include "ShowDataObjects/Objects/PaletteKindListC.h"
#include "ShowDataObjects/Objects/PaletteListC.h"
#include "ShowDataObjects/Objects/PresetListC.h"
#include "ShowDataObjects/Objects/SnapshotListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/Objects/SubMasterListC.h"

// Fills every list kind of one show with a few entries that differ in flags, times and labels,
// then saves pictures of grids and displays that show them; nothing is asserted about the cells.
// Each test calls MakeShow first and then, for every picture, sets the context's kind and target
// before the grid or display is made, because the first refresh already reads them. Two tests go
// through the fixture's Make, which replaces the host each time; the last makes complete displays
// of its own. The selection, faders and show-control status set in MakeShow are shared by all the
// pictures of a test.
class ListRowsGalleryTest : public ListRowsTest {
protected:
    // For objects whose numbers are stored scaled: cues, presets, palettes, curves, snapshots,
    // groups and effects. Submasters, cue lists, show-control lists and their events are made with
    // the plain number.
    static double S(double number) { return number * OBJECT_NUMBER_SCALE; }

    void MakeShow()
    {
        const std::vector<const char*> labels = {"Front wash", "Back light", "Specials", "Cyc", "Side booms"};
        for (int n = 1; n <= 5; ++n) {
            SubMasterC* sub = showData.GetSubMasterList()->FindOrCreate(n, true);
            sub->SetLabel(labels[static_cast<std::size_t>(n - 1)]);
            sub->SetInhibitive(n == 4);
            sub->SetIndependent(n == 2);
            sub->SetUpTime(n * 1500);
            // Submasters 3 and 5 get the negative values -5 and -3, the other three an ordinary
            // time, so the picture holds both sorts.
            sub->SetDwellTime(n == 3 ? -5 : n == 5 ? -3 : 90000);
            sub->SetDownTime(2000);
            showData.GetPresetList()->FindOrCreate(S(n), true)->SetLabel(labels[static_cast<std::size_t>(n - 1)]);
            showData.GetCurveList()->FindOrCreate(S(n), true)->SetLabel(n % 2 == 0 ? "Slow in" : "Snap");
            // Each of the four kinds has its own list, so this makes twenty palettes in all, with
            // the same five labels in every kind.
            for (int kind = 1; kind <= 4; ++kind)
                showData.GetPaletteList()->FindOrCreate(kind, true)->FindOrCreate(S(n), true)->SetLabel(
                    labels[static_cast<std::size_t>(n - 1)]);
            SnapshotDataC* snapshot = showData.GetSnapshotList()->FindOrCreate(S(n), true);
            snapshot->SetLabel(n == 1 ? "Programming" : "Playback");
            snapshot->SetIncludeDisplays(true);
            // Together with the next line this covers the four combinations: snapshot 1 has faders
            // only, 2 neither, 3 and 5 both, 4 encoders only.
            snapshot->SetIncludeFaders(n % 2 == 1);
            snapshot->SetIncludeEncoders(n > 2);
        }
        GroupListC* groups = showData.GetGroupList();
        // Groups 1 and 2 hold a run of channels and a single one apart from it. The third row is
        // empty because group 3 is filled below.
        const std::vector<std::vector<int>> channels = {{1, 2, 3, 4, 5, 6, 10}, {11, 12, 13, 14, 15, 20}, {}};
        for (int n = 1; n <= 3; ++n) {
            GroupC* group = groups->FindOrCreate(S(n), true);
            group->SetLabel(n == 1 ? "Front" : n == 2 ? "Backs" : "Odd movers");
            for (int channel : channels[static_cast<std::size_t>(n - 1)])
                group->GetChannels().FindChannel(channel, true);
        }
        // Channels 21, 24 and so on up to 318: a hundred channels, no two of them neighbours, for
        // a long channel text. Group 3 exists by now, so nothing is created.
        for (int channel = 21; channel < 320; channel += 3)
            groups->FindOrCreate(S(3), false)->GetChannels().FindChannel(channel, true);
        EffectListC* effects = showData.GetEffectList();
        for (int n = 1; n <= 3; ++n) {
            EffectC* effect = effects->FindOrCreate(S(n), true);
            effect->SetLabel(n == 1 ? "Circle" : n == 2 ? "Rainbow" : "Chase");
            // Circle has cycles but no duration, Rainbow a duration but no cycles, and Chase
            // neither.
            effect->SetCycles(n == 1 ? 3 : 0);
            effect->SetDuration(n == 2 ? 90000 : 0);
        }
        for (int list = 1; list <= 4; ++list) {
            CueListC* cues = showData.FindCueList(list, true);
            cues->SetLabel(list == 1 ? "Main" : list == 3 ? "" : "Effects");
            cues->SetHTP(list == 2);
            cues->SetIndependent(list == 4);
            cues->FindTarget(S(1), true, CueListC::NONE)->SetPartLabel("Preshow", -1.0);
            cues->FindTarget(S(2), true, CueListC::NONE)->SetPartLabel("House out", -1.0);
        }
        // Cue list 1 is on fader 0, which is a real fader and not a missing one. Lists 3 and 4 are
        // left out, so the context answers NO_FADER for them.
        context.faders = {{1, 0}, {2, 3}};
        const std::vector<int> types = {EventListC::TYPE_SMPTE_TIME_CODE, EventListC::TYPE_MIDI_TIME_CODE,
                                        EventListC::TYPE_ANALOG, EventListC::TYPE_REAL_TIME_CLOCK};
        for (int n = 1; n <= 4; ++n) {
            EventListC& list = MakeEventList(n, types[static_cast<std::size_t>(n - 1)]);
            list.SetLabel(n == 1 ? "Band SMPTE" : n == 2 ? "Playback MTC" : n == 3 ? "Sensors" : "Clock");
            list.SetFirstTime(n <= 2 ? 108000 : -1);
            list.SetInternalClock(n == 4);
            // The gap between 2 and 5 stays, since MakeEvent does not fill the numbers below a new
            // event.
            for (int event : {1, 2, 5}) {
                // The analog list takes small values, 10, 20 and 50; the other lists count from
                // their base, so event 2 is at 108000 + 900 = 108900.
                ShowEventC& e = MakeEvent(list, event, n == 3 ? event * 10 : 108000 + event * 450);
                e.SetTargetType(event == 2 ? ShowEventC::TARGET_SUBMASTER : ShowEventC::TARGET_CUE);
                // A submaster target carries its plain number alone, a cue target the scaled cue
                // number with cue list 1.
                e.SetTarget(event == 2 ? TObjectId(3.0, -1.0, -1.0) : TObjectId(S(event), 1.0, -1.0));
                e.SetAction(ShowEventC::ACTION_BUMP_ON);
                e.SetLabel(event == 5 ? "Finale" : "");
            }
        }
        // Without this flag ShowControlStatus returns false and the texts below are never read.
        // List 4 has no entry, so it reports an empty text with state 2.
        context.engine = true;
        context.status = {{1, {"Running", 0}}, {2, {"Waiting for Input", 1}}, {3, {"Disabled", 2}}};
        context.selected = {S(2), 2.0};
    }
};

TEST_F(ListRowsGalleryTest, EveryListInAFixedGrid)
{
    MakeShow();
    struct ShotC {
        const char* name;
        int kind;
        bool cueLists;
        bool timeCode;
        int contextKind;
    };
    // The last two rows pass kind 0 and pick their content by a view flag instead of a list kind.
    const std::vector<ShotC> shots = {{"subs", GridCueListC::KIND_SUBMASTERS, false, false, 2},
                                      {"palettes", GridCueListC::KIND_PALETTES, false, false, 3},
                                      {"presets", GridCueListC::KIND_PRESETS, false, false, 4},
                                      {"groups", GridCueListC::KIND_GROUPS, false, false, 5},
                                      {"effects", GridCueListC::KIND_EFFECTS, false, false, 10},
                                      {"events", GridCueListC::KIND_SHOW_CONTROL, false, false, 27},
                                      {"snapshots", GridCueListC::KIND_SNAPSHOTS, false, false, 34},
                                      {"curves", GridCueListC::KIND_CURVES, false, false, 36},
                                      {"cuelists", 0, true, false, 1},
                                      {"timecode", 0, false, true, 27}};
    for (const ShotC& shot : shots) {
        context.kind = shot.contextKind;
        context.grammar = true;
        // Show-control rows point at list 2 by its plain number, the others at scaled number 2.
        // The second field is the cue list for the cue kind, so that row stands on cue 2 of list
        // 2.
        context.target = TObjectId(shot.contextKind == 27 ? 2.0 : S(2), shot.contextKind == 1 ? 2.0 : 1.0, -1.0);
        // Make runs this before the first layout, so the view flags and the palette kind already
        // hold when the grid is first drawn.
        Make(shot.kind, 330, 1100, [&shot](GridCueListC& g) {
            g.m_CueListsView = shot.cueLists;
            g.m_TimeCodeView = shot.timeCode;
            g.m_PaletteKind = 3;
        });
        SaveGalleryShot(*host, QStringLiteral("listrows-%1.png").arg(QLatin1String(shot.name)));
    }
}

TEST_F(ListRowsGalleryTest, TheStripsOfTheChannelDisplay)
{
    MakeShow();
    context.grammar = false;
    // The kind handed to Make is the same in every turn; what changes is the workspace mode, which
    // the grid follows because the callback replaces the MODE_FIXED that Make has just set.
    for (int mode : {GridCueListC::WORKSPACE_SUBMASTER, GridCueListC::WORKSPACE_PALETTE, GridCueListC::WORKSPACE_PRESET}) {
        workspace.mode = mode;
        workspace.category = 2;
        context.kind = mode;
        // Mode 2 is the submaster one and takes the plain number; palettes and presets take the
        // scaled one.
        context.target = TObjectId(mode == 2 ? 2.0 : S(2), -1.0, -1.0);
        Make(GridCueListC::KIND_SUBMASTERS, 112, 1100,
             [](GridCueListC& g) { g.m_Mode = GridCueListC::MODE_FOLLOW_WORKSPACE; });
        SaveGalleryShot(*host, QStringLiteral("listrows-strip-%1.png").arg(mode));
    }
}

TEST_F(ListRowsGalleryTest, TheTwoSplitDisplays)
{
    MakeShow();
    context.grammar = true;
    // These are whole displays from the factory, without the fixture's host, and each is destroyed
    // at the end of its turn.
    for (int type : ListDisplays::SPLIT_TYPES) {
        const bool cues = type == DisplayCueListIndexC::TYPE;
        context.kind = cues ? GridCueListC::KIND_CUES : GridCueListC::KIND_SHOW_CONTROL;
        context.target = cues ? TObjectId(S(2), 2.0, -1.0) : TObjectId(2.0, 1.0, -1.0);
        std::unique_ptr<DisplayC> display(ListDisplays::Make(type, nullptr));
        display->resize(1400, 520);
        display->show();
        // Lets Qt deliver the show and resize events, so the refresh works with the final size.
        QCoreApplication::processEvents();
        // The factory's result is held as a DisplayC, so the cast needs every type in SPLIT_TYPES
        // to be a SplitListDisplayC.
        static_cast<SplitListDisplayC*>(display.get())->DoRefresh();
        SaveGalleryShot(*display, QStringLiteral("listrows-split-%1.png").arg(type));
    }
}
