// The effect editor page with each of its left panels, the curve page and
// the effect status page in both of its sources, written to the build
// tree (gallery/effect_*.png, curve_page.png) for the developer to look at.

#include "tests/Console/Displays/Cia/EffectPagesFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Displays/Cia/DisplayCIACurveC.h"
#include "Console/Displays/Cia/DisplayCIAEffectStatusC.h"
#include "Console/Displays/Cia/DisplayCIARCEC.h"
#include "Console/Input/ParameterKeyManager.h"
#include "ShowDataObjects/Core/IntMapC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"

#include <cmath>

namespace {

// Builds effect, curve and status pages over fake data and saves a picture of each, with no checks
// on how they look. SetUp fills the soft key labels and parameter keys; each test then prepares
// the effect, the targets and the running or cue effects before its page is made and refreshed.
// The editor tests share MakeEditor, while the curve and status tests create their pages locally.
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 325;
constexpr int kStatusHeight = 289;

class EffectPagesGallery : public PatternEditorTest {
protected:
    void SetUp() override
    {
        if (kGalleryUnderTsan)
            GTEST_SKIP() << "the gallery is for the eye; Qt paints on threads the sanitizer cannot see";
        PatternEditorTest::SetUp();
        // One label for each of the fake's six soft keys; the curve page test replaces the whole
        // set.
        source.labels = {"Linear", "Focus", "Color", "Absolute", "StepBased", "Status"};
        IntMapC types;
        // Pan and Tilt share category 2, so the five types cover four categories.
        const struct {
            int id;
            const char* name;
            int category;
        } rows[] = {{1, "Intens", 1}, {2, "Pan", 2}, {3, "Tilt", 2}, {30, "Cyan", 3}, {40, "Gobo", 4}};
        for (const auto& row : rows)
            types.Insert(ParameterTypeC(row.id, row.name, row.name, row.category, 0, nullptr));
        keys.BuildRows(types, ParameterKeyManager::EnabledCategories(0, 0));
    }

    // Effect 5 "Ballyhoo": a focus circle on pan and tilt over 4 seconds.
    void MakeFocusEffect()
    {
        std::vector<std::pair<double, double>> circle;
        circle.reserve(16);
        // Sixteen points an eighth of pi apart close one full turn, and 16 * 250 ms gives the 4
        // seconds. This pass sets only the first coordinate, the sine.
        for (int i = 0; i < 16; ++i)
            circle.push_back({std::sin(i * 3.14159265358979 / 8.0) * 0.8, 250});
        StepListC& pattern = MakePattern(2, true, circle);
        // Adds the cosine as the second coordinate. Steps count from 1, so i = 0 gives step 1 at
        // (0, 0.8) and i = 4 gives step 5 at (0.8, 0).
        for (int i = 0; i < 16; ++i)
            pattern.FindOrCreate(i + 1, false, false)->SetCoordinate(1, std::cos(i * 3.14159265358979 / 8.0) * 0.8);
        pattern.TotalTime();
        EffectStepC* step = context.effect.FindOrCreateStep(1, false, false);
        step->SetParameterTypes({1, 2});
        step->SetSize(80);
        context.effect.SetLabel("Ballyhoo");
        context.effect.SetGrouping(3);
        context.effect.SetTrail(50);
        context.effect.SetCycles(4);
        context.effect.SetEntryCascade(true);
        context.effect.SetBounce(true);
        context.effect.SetEntryTime(2500);
        context.effect.SetExitTime(1500);
        context.parameterNames = {{1, "Pan"}, {2, "Tilt"}};
        // The page finds the current effect through the source's targets, so the effect in the
        // context has to be named here as well.
        source.targets[DisplayCIARCEC::TARGET_EFFECT] = TObjectId(kEffectFive, -1.0, -1.0);
    }

    // Call it after the effect and targets are set, since both refreshes read them. The pattern
    // editor inside the page is refreshed by its own call. The fixture keeps the page, so the
    // returned reference stays good until the test ends.
    DisplayCIARCEC& MakeEditor()
    {
        PatternEditorServicesC services;
        services.context = &context;
        services.commands = &queue;
        editor = std::make_unique<DisplayCIARCEC>(nullptr, services, &source, &keys);
        editor->resize(kPageWidth, kPageHeight);
        editor->show();
        editor->DoRefresh();
        editor->PatternEditor()->DoRefresh();
        return *editor;
    }

    FakeEffectPagesSourceC source{context.lock};
    ParameterKeyManager keys;
    // Declared after source and keys, whose addresses the page receives, so it is destroyed before
    // them.
    std::unique_ptr<DisplayCIARCEC> editor;
};

TEST_F(EffectPagesGallery, EditorWithThePatternEditor)
{
    MakeFocusEffect();
    // Puts the edited effect among the running ones too, marked as changed.
    source.AddLive(kEffectFive, EffectC::TYPE_FOCUS).changed = true;
    context.mode = 6;
    SaveGalleryShot(MakeEditor(), "effect_editor_pattern.png");
}

TEST_F(EffectPagesGallery, EditorWithTheItemPanel)
{
    MakeFocusEffect();
    DisplayCIARCEC& page = MakeEditor();
    // Has to follow MakeEditor, because it swaps the left panel of a page that already exists.
    page.ShowItemSelection(DisplayCIARCEC::CODE_ENTRY);
    SaveGalleryShot(page, "effect_editor_items.png");
}

TEST_F(EffectPagesGallery, EditorWithTheButtonStripOnAStepBasedEffect)
{
    MakeStepEffect(4);
    // MakeStepEffect has made the four steps; this only looks them up to give each the same time.
    for (int n = 1; n <= 4; ++n)
        context.effect.FindOrCreateStep(n, false, false)->SetStepTime(750);
    context.effect.FindOrCreateStep(1, false, false)->SetParameterTypes({1});
    context.effect.SetLabel("Chase");
    source.targets[DisplayCIARCEC::TARGET_EFFECT] = TObjectId(kEffectFive, -1.0, -1.0);
    DisplayCIARCEC& page = MakeEditor();
    page.ShowItemSelection(DisplayCIARCEC::CODE_BUTTON_STRIP);
    SaveGalleryShot(page, "effect_editor_strip.png");
}

TEST_F(EffectPagesGallery, CurvePage)
{
    source.labels = {"Edit", "Stepped", "Clear", "", "", "Curves"};
    source.targets[DisplayCIACurveC::TARGET_CURVE] = TObjectId(40000.0, -1.0, -1.0);
    // The fake looks labels up by the exact number, so this key must equal the target's 40000.0.
    source.curveLabels[40000.0] = "Soft start";
    DisplayCIACurveC page(nullptr, nullptr, &queue, &source);
    page.resize(kPageWidth, kPageHeight);
    page.show();
    SaveGalleryShot(page, "curve_page.png");
}

TEST_F(EffectPagesGallery, StatusPageOfRunningEffects)
{
    source.targets[DisplayCIAEffectStatusC::TARGET_EFFECT] = TObjectId(60000.0, -1.0, -1.0);
    // The reference points into the fake's vector, which may move its records when it grows. Fill
    // this record completely before the next AddLive.
    IEffectPagesSourceC::LiveEffectC& circle = source.AddLive(50000.0, EffectC::TYPE_FOCUS);
    circle.rate = 1.0;
    circle.size = 0.8;
    circle.horizontalForm = 1.0;
    circle.verticalForm = 0.6;
    circle.axis = 30.0;
    circle.playback = 1;
    circle.changed = true;
    // Unlike the running records, entries are allocated one by one, so this address stays valid
    // when more are added.
    TargetEffectC& entry = source.AddEntry();
    entry.SetRate(120);
    entry.SetStartCue(30000.0);
    IEffectPagesSourceC::LiveEffectC& colour = source.AddLive(60000.0, EffectC::TYPE_COLOR);
    colour.entry = &entry;
    // Running values are ratios and cue settings are percentages: 1.2 here matches the 120 in the
    // entry.
    colour.rate = 1.2;
    colour.size = 1.0;
    colour.horizontalForm = 1.0;
    colour.verticalForm = 1.0;
    colour.playback = 1;
    source.AddLive(70000.0, EffectC::TYPE_STEP_BASED).rate = 0.5;
    // Playback 1 stands in cue 5 while the colour effect's entry started in cue 3, so the picture
    // includes an effect from an earlier cue.
    source.playbackCues[1] = TObjectId(50000.0, 1.0, -1.0);
    DisplayCIAEffectStatusC page(nullptr, &source);
    page.resize(kPageWidth, kStatusHeight);
    page.show();
    page.DoRefresh();
    SaveGalleryShot(page, "effect_status_live.png");
}

TEST_F(EffectPagesGallery, StatusPageOfTheCurrentCue)
{
    source.mode = DisplayCIAEffectStatusC::MODE_CUES;
    source.targets[DisplayCIAEffectStatusC::TARGET_CUE] = TObjectId(50000.0, 1.0, -1.0);
    // In cue mode the kinds come from this map; a number not in it gets kind 0.
    source.showKinds = {{50000.0, EffectC::TYPE_FOCUS}, {60000.0, EffectC::TYPE_LINEAR}};
    // Started in cue 3 with a rate and axis that cue 5 does not hold itself, unlike the size of
    // effect 6 below.
    TargetEffectC* circle = source.cueRunning.FindOrCreate(50000.0, true);
    circle->SetStartCue(30000.0);
    circle->SetRate(90);
    circle->SetAxis(225);
    circle->GetChannels().FindEntry(11, 2, true);
    circle->GetChannels().FindEntry(12, 2, true);
    TargetEffectC* fade = source.cueRunning.FindOrCreate(60000.0, true);
    fade->SetStartCue(50000.0);
    fade->SetSize(150);
    for (int channel = 1; channel <= 8; ++channel)
        fade->GetChannels().FindEntry(channel, 1, true);
    // The cue's own list repeats the size of 150, so the page can tell a setting made in this cue
    // from one carried into it.
    source.cueOwn.FindOrCreate(60000.0, true)->SetSize(150);
    DisplayCIAEffectStatusC page(nullptr, &source);
    page.resize(kPageWidth, kStatusHeight);
    page.show();
    page.DoRefresh();
    SaveGalleryShot(page, "effect_status_cue.png");
}

} // namespace
