// The pattern editor's view of a real console context: the effect and step
// the user targets, the context lock, the show's parameter names and the
// header text of the effect target.

#include "tests/Console/Core/ContextWrapperFixture.h"

#include "Console/Displays/Cia/ConsolePatternEditorContextC.h"
#include "Common/ScopedTrackedLockC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ICommandLineC.h"
#include "Engine/Live/EffectInstanceC.h"
#include "Engine/Live/EffectPlayerC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "PersistentStorage/ShowDocumentC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"
#include "ShowDataObjects/Objects/StepListC.h"
#include "ShowDataObjects/Objects/StepPointC.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Objects/CommandHistory.h"
#include "ShowDataObjects/Objects/EffectC.h"
#include "ShowDataObjects/Objects/PaletteC.h"
#include "ShowDataObjects/Objects/PresetC.h"
#include "Text/CommandKeywords.h"

#include <set>
#include <string>

namespace {

// Checks what the pattern editor reads from a real context, and the one way it acts on live
// output. Tests set a target on the wrapper's context or feed text to its command line, then ask
// the view for the effect, the selected actions, the header text or the name of a reference. The
// last part starts an effect in the player and follows how edits of the show's effect reach the
// running copy. Tests that use the wrapper take the view's lock first and hold it to their end.
class ConsolePatternEditorContext : public ContextWrapperTest {
protected:
    // Effect 5 as the show stores it.
    static constexpr double kEffectFive = 50000.0;
    // Object numbers are stored times 10000, so effect 6 is 60000.
    static constexpr double kEffectSix = 60000.0;

    // The command history exists before the wrapper is made, and realCommandLines is set ahead of
    // Make() because tests here feed text to the context's command line.
    void SetUp() override
    {
        FillCommandKeywords();
        CommandHistory::Create();
        realCommandLines = true;
        wrapper = Make();
        wrapper->Initialize();
    }
    // Reverse order of SetUp: the wrapper goes first, while the command history it was built after
    // still exists.
    void TearDown() override
    {
        wrapper.reset();
        CommandHistory::Shutdown();
    }

    std::unique_ptr<ContextWrapperC> wrapper;
};

TEST_F(ConsolePatternEditorContext, FollowsTheEffectTheUserTargets)
{
    ConsolePatternEditorContextC view(wrapper.get());
    EXPECT_EQ(view.Lock(), wrapper->GetLock());
    // The guard is declared after the view, so it is released before the view is destroyed and
    // well before TearDown drops the wrapper that supplies the lock.
    ScopedTrackedLockC guard(view.Lock(), "ConsolePatternEditorContextTest");
    ASSERT_TRUE(view.HasContext());

    ShowDocumentC& show = *wrapper->GetShowDocument();
    EffectC* effect = show.FindEffect(kEffectFive, true);
    ASSERT_NE(effect, nullptr);
    effect->FindOrCreateStep(1, true, false);
    effect->FindOrCreateStep(2, true, false);
    ContextC* context = wrapper->GetOwnContext();
    // The third value of the id is the step: step 2 of effect 5, which the view must report as
    // part 2.0.
    context->SetCurrentTarget(IPatternEditorContextC::TARGET_EFFECT, TObjectId(kEffectFive, -1.0, 2), nullptr);

    EXPECT_EQ(view.CurrentEffect(), effect);
    EXPECT_EQ(view.CurrentTarget().part, 2.0);
    EXPECT_EQ(view.ContextMode(), IPatternEditorContextC::TARGET_EFFECT);
    const std::string header = view.TargetCommandText(TObjectId(kEffectFive, -1.0, 2), false, 99);
    EXPECT_NE(header.find(CommandKeyword(KW_Effect)), std::string::npos) << header;
    EXPECT_NE(header.find('5'), std::string::npos) << header;
    // The last argument limits the length of the text; with 4 the header is cut to at most four
    // characters, where 99 left room for the effect and its number.
    EXPECT_LE(view.TargetCommandText(TObjectId(kEffectFive, -1.0, 2), false, 4).size(), 4u);

    show.GetParameterTypeTable()->Add(ParameterTypeC(777, "Gobo_Spin", "GS", 1, 0, ""));
    EXPECT_EQ(view.ParameterName(777), QStringLiteral("Gobo_Spin"));
    // An unknown parameter type gives an empty name, so a caller can tell it from a named one.
    EXPECT_TRUE(view.ParameterName(778).isEmpty());
}

TEST_F(ConsolePatternEditorContext, ReadsTheActionsAndAttributeTheCommandLineHolds)
{
    ConsolePatternEditorContextC view(wrapper.get());
    ScopedTrackedLockC guard(view.Lock(), "ConsolePatternEditorContextTest");
    ShowDocumentC& show = *wrapper->GetShowDocument();
    EffectC* effect = show.FindEffect(kEffectFive, true);
    ASSERT_NE(effect, nullptr);
    effect->SetType(EffectC::TYPE_STEP_BASED);
    effect->FindOrCreateStep(1, true, false);
    effect->FindOrCreateStep(2, true, false);
    ContextC* context = wrapper->GetOwnContext();
    ICommandLineC* line = context->GetCommandLine();
    ASSERT_NE(line, nullptr);
    // Feeds text as if typed at this console. A return of 0 is what the checks take as accepted,
    // so a refused command fails at once and not in a later comparison.
    const auto type = [&](const std::string& text) {
        return line->FeedText(text.c_str(), ICommandLineC::INPUT_TYPED, ICommandLineC::ORIGIN_LOCAL);
    };

    // Outside effect editing nothing is selected.
    EXPECT_TRUE(view.SelectedActions().IsEmpty());
    // -1 stands for no attribute, both before anything is typed and after the line is cleared.
    EXPECT_EQ(view.CurrentAttribute(), -1);

    context->SetCurrentTarget(IPatternEditorContextC::TARGET_EFFECT, TObjectId(kEffectFive, -1.0, 2), nullptr);
    // Both commands start with the same effect and step, so the attribute that follows is what
    // makes their results differ.
    const std::string effectTwo = std::string(CommandKeyword(KW_Effect)) + " 5 " + CommandKeyword(KW_Step) + " 2 ";
    ASSERT_EQ(type(effectTwo + CommandKeyword(KW_Action) + " 4 " + CommandKeyword(KW_Thru) + " 2 " +
                   CommandKeyword(KW_Dwell) + " "),
              0);
    const PatternSelectionC actions = view.SelectedActions();
    // The range is typed backwards, 4 Thru 2, and must still select 2, 3 and 4. First and last are
    // the lowest and highest numbers, not the order of typing.
    EXPECT_EQ(actions.numbers, (std::set<double>{2.0, 3.0, 4.0}));
    EXPECT_EQ(actions.First(), 2.0);
    EXPECT_EQ(actions.Last(), 4.0);
    EXPECT_EQ(view.CurrentAttribute(), 426); // Dwell

    // A new command names its own attribute; a cleared line names none.
    line->Clear();
    ASSERT_EQ(type(effectTwo + CommandKeyword(KW_InTime) + " "), 0);
    EXPECT_EQ(view.CurrentAttribute(), 427);
    line->Clear();
    EXPECT_EQ(view.CurrentAttribute(), -1);
}

TEST_F(ConsolePatternEditorContext, TheHeaderNamesTheEffectsTheCommandNames)
{
    ConsolePatternEditorContextC view(wrapper.get());
    ScopedTrackedLockC guard(view.Lock(), "ConsolePatternEditorContextTest");
    ShowDocumentC& show = *wrapper->GetShowDocument();
    ASSERT_NE(show.FindEffect(kEffectFive, true), nullptr);
    ASSERT_NE(show.FindEffect(kEffectSix, true), nullptr);
    ContextC* context = wrapper->GetOwnContext();
    // A step of -1 targets the effect as a whole.
    context->SetCurrentTarget(IPatternEditorContextC::TARGET_EFFECT, TObjectId(kEffectFive, -1.0, -1.0), nullptr);
    const TObjectId five(kEffectFive, -1.0, -1.0);

    // No command: the context's own list (effect 5).
    EXPECT_FALSE(view.TargetListIsEmpty());
    // The second argument asks for the whole target list. That list holds effect 5 alone, so a 6
    // in the text would have come from somewhere else.
    EXPECT_EQ(view.TargetCommandText(five, true, 99).find('6'), std::string::npos);

    // The command's list wins over the context's; without the list only
    // the effect itself is named.
    const std::string typed =
        std::string(CommandKeyword(KW_Effect)) + " 5 " + CommandKeyword(KW_PLUS) + " 6 " + CommandKeyword(KW_Rate) + " ";
    // The command is left unfinished after Rate, and the context's target is still effect 5. A 6
    // in the header can therefore only come from the line being typed.
    ASSERT_EQ(context->GetCommandLine()->FeedText(typed.c_str(), ICommandLineC::INPUT_TYPED,
                                                  ICommandLineC::ORIGIN_LOCAL),
              0);
    EXPECT_FALSE(view.TargetListIsEmpty());
    const std::string header = view.TargetCommandText(five, true, 99);
    EXPECT_NE(header.find('5'), std::string::npos) << header;
    EXPECT_NE(header.find('6'), std::string::npos) << header;
    // Same line and same target, but without the list: the text falls back to the id passed in,
    // effect 5.
    EXPECT_EQ(view.TargetCommandText(five, false, 99).find('6'), std::string::npos);
}

TEST_F(ConsolePatternEditorContext, ActionsReferringToPalettesAndPresetsAreNamedAsTheDeskAsks)
{
    bool showLabels = false;
    // The setting is handed over as a callback on a local captured by reference, so the test can
    // switch labels on later without building a new view.
    ConsolePatternEditorContextC view(wrapper.get(), [&showLabels] { return showLabels; });
    ScopedTrackedLockC guard(view.Lock(), "ConsolePatternEditorContextTest");
    ShowDocumentC& show = *wrapper->GetShowDocument();
    // Colour palette 5 (category 3) with a label, preset 7 without one.
    const TObjectId colourFive(50000.0, 3.0, -1.0);
    // A preset has no category, so the second value is -1; the number follows the same scale,
    // 70000 for preset 7.
    const TObjectId presetSeven(70000.0, -1.0, -1.0);
    show.FindPalette(colourFive, true)->SetLabel("Deep Blue");
    ASSERT_NE(show.FindPreset(presetSeven.number, true), nullptr);

    StepPointC palette;
    palette.SetOnKind(LevelSourceKind::PALETTE);
    palette.SetSource(colourFive);
    StepPointC preset;
    preset.SetOnKind(LevelSourceKind::PRESET);
    preset.SetSource(presetSeven);
    // A plain level and the channel's own value refer to nothing, whatever
    // source they still carry.
    StepPointC plain;
    // The source is set but the kind is left at its default. The kind alone must decide whether a
    // point refers to something, or a leftover source would be shown as a live reference.
    plain.SetSource(colourFive);
    StepPointC base;
    base.SetOnKind(StepPointC::VALUE_KIND_BASE);

    // Category 3 gives the prefix CP and 50000 / 10000 gives the 5. The palette's label is ignored
    // while labels are off.
    EXPECT_EQ(view.ReferenceName(palette), QStringLiteral("CP 5"));
    EXPECT_EQ(view.ReferenceName(preset), QStringLiteral("Pr 7"));
    EXPECT_TRUE(view.ReferenceName(plain).isEmpty());
    EXPECT_TRUE(view.ReferenceName(base).isEmpty());

    // The desk's setting is read on every call: a label then wins.
    showLabels = true;
    EXPECT_EQ(view.ReferenceName(palette), QStringLiteral("Deep Blue"));
    // Preset 7 has no label, so it keeps its number even with labels switched on instead of
    // turning blank.
    EXPECT_EQ(view.ReferenceName(preset), QStringLiteral("Pr 7"));
    EXPECT_TRUE(view.ReferenceName(plain).isEmpty());

    // Without the setting's source the labels stay off.
    ConsolePatternEditorContextC withoutSetting(wrapper.get());
    EXPECT_EQ(withoutSetting.ReferenceName(palette), QStringLiteral("CP 5"));
}

// Follows the point count of the running copy from 1 to 2 to 3: an edit of the show's effect
// arrives only with a refresh, and the context's mode at that moment decides whether the copy ends
// up held.
TEST_F(ConsolePatternEditorContext, AChangedPatternReachesTheRunningEffect)
{
    ConsolePatternEditorContextC view(wrapper.get());
    ScopedTrackedLockC guard(view.Lock(), "ConsolePatternEditorContextTest");
    EffectC* effect = wrapper->GetShowDocument()->FindEffect(kEffectFive, true);
    ASSERT_NE(effect, nullptr);
    StepListC& pattern = effect->FindOrCreateStep(2, true, false)->Pattern();
    // Clearing first and adding one point gives a known starting count, whatever a new step's
    // pattern contains.
    pattern.ClearPoints();
    pattern.FindOrCreate(1, true, false)->SetInTime(100);
    view.RefreshLiveEffect(effect); // not running: nothing to refresh
    view.RefreshLiveEffect(nullptr);

    EffectPlayerC& player = *wrapper->GetRuntime()->GetEffectPlayer();
    const ChannelLevelListC noChannels;
    // Started while the pattern has one point, so that is the state the running copy loads.
    ASSERT_NE(player.StartEffect(*effect, nullptr, -2, 0, noChannels), nullptr);
    // Counts the points of step 2 in the definition the player has loaded. The definition is
    // copied into a local effect, and the step is looked up with creation off, so counting changes
    // nothing in the player. The running effect is looked up again at each call, so the count
    // reflects the latest refresh.
    const auto runningPoints = [&] {
        EffectC copy;
        copy.CopyFrom(*player.FindByNumber(kEffectFive)->GetLoadedDefinition(), true);
        return copy.FindOrCreateStep(2, false, false)->Pattern().PointCount();
    };
    // The second point goes into the show's effect only. The running copy must still count 1,
    // which proves it is separate and that the later change comes from the refresh.
    pattern.FindOrCreate(2, true, false)->SetInTime(300);
    ASSERT_EQ(runningPoints(), 1u);

    // Changed in Live, the running copy is held as the user's own.
    ASSERT_NE(view.ContextMode(), IPatternEditorContextC::TARGET_EFFECT);
    view.RefreshLiveEffect(effect);
    EXPECT_EQ(runningPoints(), 2u);
    EXPECT_TRUE(player.FindByNumber(kEffectFive)->IsHeld());

    // Edited blind, the running copy takes the show's effect afresh.
    wrapper->GetOwnContext()->SetCurrentTarget(IPatternEditorContextC::TARGET_EFFECT,
                                               TObjectId(kEffectFive, -1.0, 2), nullptr);
    // A third point is needed to see this refresh at all, since the running copy already has two.
    // The held state from the Live edit must be gone afterwards.
    pattern.FindOrCreate(3, true, false)->SetInTime(300);
    view.RefreshLiveEffect(effect);
    EXPECT_EQ(runningPoints(), 3u);
    EXPECT_FALSE(player.FindByNumber(kEffectFive)->IsHeld());
}

TEST_F(ConsolePatternEditorContext, WithoutAWrapperNothingIsRead)
{
    ConsolePatternEditorContextC view(nullptr);
    // The results below hold only while the process has no wrapper of its own, so the test is
    // skipped when one exists.
    if (ContextWrapperC::Existing() != nullptr)
        GTEST_SKIP() << "an application wrapper exists in this process";
    EXPECT_EQ(view.Lock(), nullptr);
    EXPECT_FALSE(view.HasContext());
    EXPECT_EQ(view.CurrentEffect(), nullptr);
    // Without a context the target is reported with number -1, the value for no target, so callers
    // need no separate null check before reading it.
    EXPECT_EQ(view.CurrentTarget().number, -1.0);
}

} // namespace
