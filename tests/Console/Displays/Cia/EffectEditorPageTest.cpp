// The effect editor page: the value texts of the property buttons, the
// left panels, the title and the commands its buttons and tabs queue.

#include "tests/Console/Displays/Cia/EffectPagesFixture.h"

#include "Console/Displays/Base/CIASelectionControlC.h"
#include "Console/Displays/Cia/CIARCEItemSelectionC.h"
#include "Console/Displays/Cia/DisplayCIAButtonArrayC.h"
#include "Console/Displays/Cia/DisplayCIARCEC.h"
#include "ShowDataObjects/Objects/EffectStepC.h"

#include <functional>

namespace {

// The tab positions at the end of the tests are worked out from these two sizes: the tab column
// starts at x = 567 and the strip at y = 288.
constexpr int kPageWidth = 1024;
constexpr int kPageHeight = 325;

// The tests edit the effect in the shared context, let the page read it and compare its texts,
// panels and title, or press a slot and compare what reached the source's queue. Texts follow the
// effect only through DoRefresh, and only while the page is shown, whereas the slots look at the
// effect when they are pressed. SetUp targets effect 5 with no current step, so a test that needs
// a step sets it itself.
class EffectEditorPage : public PatternEditorTest {
protected:
    void SetUp() override
    {
        PatternEditorTest::SetUp();
        source.targets[DisplayCIARCEC::TARGET_EFFECT] = TObjectId(kEffectFive, -1.0, -1.0);
        context.currentStep = -1.0;
    }

    // The order matters. The page is shown before DoRefresh, because a hidden page ignores
    // refreshes, and the queue is emptied last, so a test sees only the commands of its own
    // presses. A second call replaces the page, which gives each row of a table a page without
    // texts from the row before.
    DisplayCIARCEC& MakePage()
    {
        PatternEditorServicesC services;
        services.context = &context;
        services.commands = &queue;
        page = std::make_unique<DisplayCIARCEC>(nullptr, services, &source);
        page->resize(kPageWidth, kPageHeight);
        page->show();
        page->DoRefresh();
        source.queued.clear();
        return *page;
    }

    QString Value(int property) const { return page->Property(property)->GetText(); }

    // Only the release is sent, without a press before it. The tabs act on the release alone.
    void Release(QPoint at) { SendMouse(*page, QEvent::MouseButtonRelease, at); }

    FakeEffectPagesSourceC source{context.lock};
    std::unique_ptr<DisplayCIARCEC> page;
};

// One row: how the effect is changed, which button is read and the exact text it must show.
struct ValueCaseC {
    const char* name;
    std::function<void(EffectC&)> setUp;
    int property;
    const char* expected;
};

TEST_F(EffectEditorPage, ValueTextsFollowTheEffect)
{
    // Entry and exit texts have up to two lines: Cascade or Immediate, then the mode. The first
    // line is dropped for grouping 1 and, on the exit, for an infinite effect even when its
    // cascade flag is set. A mode without a name, such as 7, gives an empty line, so with grouping
    // 1 the whole text is empty. A parameter type without a name, such as 99, is left out of the
    // list.
    const std::vector<ValueCaseC> cases = {
        {"trail 100", [](EffectC& e) { e.SetTrail(100); }, DisplayCIARCEC::P_TRAIL, "Solo"},
        {"trail 50", [](EffectC& e) { e.SetTrail(50); }, DisplayCIARCEC::P_TRAIL, "50 %"},
        {"trail 0", [](EffectC& e) { e.SetTrail(0); }, DisplayCIARCEC::P_TRAIL, "Even"},
        {"group 1 entry", [](EffectC& e) { e.SetGrouping(1); }, DisplayCIARCEC::P_ENTRY, "Fade by Size"},
        {"group 1 exit", [](EffectC& e) { e.SetGrouping(1), e.SetCycles(3); }, DisplayCIARCEC::P_EXIT, "Fade by Size"},
        {"spread", [](EffectC& e) { e.SetGrouping(0); }, DisplayCIARCEC::P_GROUPING, "Spread"},
        {"spread entry", [](EffectC& e) { e.SetGrouping(-2), e.SetEntryMode(0); }, DisplayCIARCEC::P_ENTRY,
         "Immediate\nStop and Fade"},
        {"group 3", [](EffectC& e) { e.SetGrouping(3); }, DisplayCIARCEC::P_GROUPING, "3"},
        {"cascade entry", [](EffectC& e) { e.SetEntryCascade(true), e.SetEntryMode(3); }, DisplayCIARCEC::P_ENTRY,
         "Cascade\nFade by Size and Rate"},
        {"3 cycles", [](EffectC& e) { e.SetCycles(3); }, DisplayCIARCEC::P_DURATION, "3 Cycles"},
        {"3 cycles exit", [](EffectC& e) { e.SetCycles(3), e.SetExitMode(2); }, DisplayCIARCEC::P_EXIT,
         "Immediate\nStop and Hold"},
        {"duration", [](EffectC& e) { e.SetDuration(10000); }, DisplayCIARCEC::P_DURATION, "Dur 10"},
        {"duration exit", [](EffectC& e) { e.SetDuration(10000), e.SetExitCascade(true); }, DisplayCIARCEC::P_EXIT,
         "Cascade\nFade by Size"},
        {"infinite", [](EffectC&) {}, DisplayCIARCEC::P_DURATION, "Infinite"},
        {"infinite exit", [](EffectC& e) { e.SetExitCascade(true); }, DisplayCIARCEC::P_EXIT, "Fade by Size"},
        {"unknown mode", [](EffectC& e) { e.SetGrouping(1), e.SetEntryMode(7); }, DisplayCIARCEC::P_ENTRY, ""},
        {"entry time", [](EffectC& e) { e.SetEntryTime(1500); }, DisplayCIARCEC::P_ENTRY_TIME, "1.5"},
        {"attributes", [](EffectC& e) { e.SetBounce(true), e.SetRandomRate(50, 150), e.SetAlternate(true); },
         DisplayCIARCEC::P_ATTRIBUTES, "Bounce\nRandom Rate 50 > 150\nForward\nAlternate\n"},
        {"reverse build", [](EffectC& e) { e.SetReverse(true), e.SetNegative(true), e.SetBuild(true); },
         DisplayCIARCEC::P_ATTRIBUTES, "Reverse\nNegative\nBuild\n"},
        {"pattern cycle 0",
         [](EffectC& e) {
             // With its points cleared, the pattern must still show a cycle time of 5, not 0 or an
             // empty text.
             StepListC& pattern = e.FindOrCreateStep(1, false, false)->Pattern();
             pattern.ClearPoints();
             pattern.TotalTime();
         },
         DisplayCIARCEC::P_CYCLE_TIME, "5"},
        {"parameters",
         [](EffectC& e) { e.FindOrCreateStep(1, false, false)->SetParameterTypes({1, 2, 99}); },
         DisplayCIARCEC::P_PARAMETERS, "Intensity\nPan Fine\n"},
    };
    for (const ValueCaseC& row : cases) {
        SCOPED_TRACE(row.name);
        context.effect.Reset();
        context.effect.FindOrCreateStep(1, true, false);
        // The number is set again after the Reset, so that the effect is the one the page's target
        // names. The row's own change comes last and works on an effect that already has step 1.
        context.effect.SetNumber(kEffectFive);
        row.setUp(context.effect);
        MakePage();
        EXPECT_EQ(Value(row.property).toStdString(), row.expected);
    }
}

TEST_F(EffectEditorPage, AStepBasedEffectHidesGroupingAndTrailAndShowsItsTotalCycle)
{
    MakeStepEffect(2);
    // The cycle time of a step-based effect is the sum of its step times: 2000 + 1500 = 3500 ms,
    // shown as 3.5.
    context.effect.FindOrCreateStep(1, false, false)->SetStepTime(2000);
    context.effect.FindOrCreateStep(2, false, false)->SetStepTime(1500);
    MakePage();
    EXPECT_EQ(Value(DisplayCIARCEC::P_TYPE), "StepBased");
    EXPECT_FALSE(page->Property(DisplayCIARCEC::P_GROUPING)->isVisible());
    EXPECT_FALSE(page->Property(DisplayCIARCEC::P_TRAIL)->isVisible());
    // A step-based effect names its polarity in both cases. The linear rows in the table above
    // show no Positive, only Negative when it is set.
    EXPECT_TRUE(Value(DisplayCIARCEC::P_ATTRIBUTES).contains("Positive"));
    EXPECT_EQ(Value(DisplayCIARCEC::P_CYCLE_TIME), "3.5");

    context.effect.SetNegative(true);
    page->DoRefresh();
    EXPECT_FALSE(Value(DisplayCIARCEC::P_ATTRIBUTES).contains("Positive"));
    EXPECT_TRUE(Value(DisplayCIARCEC::P_ATTRIBUTES).contains("Negative"));

    // The same page now gets a linear effect. The refresh must bring back the two buttons it hid,
    // not just hide them when needed.
    context.effect.Reset();
    context.effect.FindOrCreateStep(1, true, false);
    page->DoRefresh();
    EXPECT_TRUE(page->Property(DisplayCIARCEC::P_GROUPING)->isVisible());
    EXPECT_TRUE(page->Property(DisplayCIARCEC::P_TRAIL)->isVisible());
}

TEST_F(EffectEditorPage, AStepTheEffectLacksKeepsParametersAndScale)
{
    context.effect.FindOrCreateStep(1, false, false)->SetParameterTypes({1});
    MakePage();
    const QString scale = Value(DisplayCIARCEC::P_SCALE);
    ASSERT_EQ(Value(DisplayCIARCEC::P_PARAMETERS), "Intensity\n");
    ASSERT_FALSE(scale.isEmpty());

    // The effect has only step 1. Parameters and scale belong to a step, so they keep their last
    // text when step 7 is not found. The trail belongs to the effect and still changes, which
    // shows that the refresh did run.
    context.currentStep = 7.0;
    context.effect.SetTrail(100);
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIARCEC::P_PARAMETERS), "Intensity\n");
    EXPECT_EQ(Value(DisplayCIARCEC::P_SCALE), scale);
    EXPECT_EQ(Value(DisplayCIARCEC::P_TRAIL), "Solo");
}

TEST_F(EffectEditorPage, NoEffectEmptiesEveryTextAndTheTitleButTheButtonsStillQueue)
{
    context.effect.SetLabel("Wave");
    MakePage();
    ASSERT_EQ(page->TitleText(), "Effect 5: Wave");
    // Set after the page has shown real texts, so the refresh must clear them. Texts that were
    // empty from the start would prove nothing.
    context.hasEffect = false;
    context.effect.SetNumber(-1.0);
    page->DoRefresh();
    for (int property = 0; property < DisplayCIARCEC::PROPERTIES; ++property)
        EXPECT_TRUE(Value(property).isEmpty()) << property;
    EXPECT_TRUE(page->EffectLabel().isEmpty());
    EXPECT_TRUE(page->TitleText().isEmpty());

    // The header names the target as the console gives it.
    const std::string none = "[118, \"" + TObjectId().Format(false, DisplayCIARCEC::TARGET_EFFECT) + "\"]";
    // Scale and loop look at the effect to choose whether and what to queue. Without an effect
    // they take the plain path: scale is not held back, and loop sends 277, its key for an effect
    // without a cycle count.
    page->LoopPressed();
    page->SizePressed();
    EXPECT_EQ(source.queued, (std::vector<std::string>{"[38 feed 5]", "[552]", none, "[277 extra]", "[38 feed 5]",
                                                       "[552]", none, "[423 extra]"}));
}

TEST_F(EffectEditorPage, AHiddenPageIgnoresRefreshesAndCatchesUpWhenShown)
{
    MakePage();
    page->hide();
    context.effect.SetTrail(100);
    page->DoRefresh();
    // The page still holds the text from its first refresh, where the trail was 0.
    EXPECT_EQ(Value(DisplayCIARCEC::P_TRAIL), "Even");
    page->show();
    // Showing the page only records that something changed. The text itself is replaced by the
    // DoRefresh that follows.
    EXPECT_FALSE(page->ChangedKinds().empty()) << "shown again, the page asks for a refresh";
    page->DoRefresh();
    EXPECT_EQ(Value(DisplayCIARCEC::P_TRAIL), "Solo");
}

TEST_F(EffectEditorPage, TheTitleMarksAChangedRunningEffectUnlessEffectsAreEditedBlind)
{
    context.effect.SetLabel("Chase");
    MakePage();
    // Starts as true, so the check below shows that TitleText writes the flag also when nothing
    // has changed.
    bool changed = true;
    EXPECT_EQ(page->TitleText(&changed), "Effect 5: Chase");
    EXPECT_FALSE(changed);

    // The star comes from the running copy, not from the effect in the context, which is left
    // alone here. Mode 6 stands for a mode other than MODE_EFFECTS, where the star is suppressed
    // and the flag stays false.
    source.AddLive(kEffectFive, EffectC::TYPE_LINEAR).changed = true;
    context.mode = 6;
    EXPECT_EQ(page->TitleText(&changed), "Effect 5*: Chase");
    EXPECT_TRUE(changed);
    context.mode = DisplayCIARCEC::MODE_EFFECTS;
    EXPECT_EQ(page->TitleText(&changed), "Effect 5: Chase");
    EXPECT_FALSE(changed);

    context.mode = 6;
    context.effect.SetLabel("");
    context.currentStep = 2.0;
    // The running copy and the mode were picked up by TitleText without a refresh; the new label
    // and step are checked after one. An empty label also drops the colon, and the star moves
    // behind the step number.
    page->DoRefresh();
    EXPECT_EQ(page->TitleText(), "Effect 5 Step 2*");
}

// One call of ShowItemSelection: the code passed in, the button that must become active, the list
// the item panel must offer and the panel shown on the left. For the strip and the editor there is
// no item list, so its type is -1 too.
struct PanelCaseC {
    int code;
    int property; // -1: no active button
    int itemType;
    const char* panel;
};

TEST_F(EffectEditorPage, ShowItemSelectionChoosesTheLeftPanel)
{
    MakePage();
    ASSERT_EQ(page->ShownPanel(), page->PatternEditor());
    // All rows run on one page in this order, so each call must also undo the selection made by
    // the one before. Codes 28 and 45 lead to the same list, and 35 and 19 both return to the
    // pattern editor.
    const std::vector<PanelCaseC> cases = {
        {28, DisplayCIARCEC::P_TYPE, CIARCEItemSelectionC::ITEM_TYPE, "items"},
        {45, DisplayCIARCEC::P_TYPE, CIARCEItemSelectionC::ITEM_TYPE, "items"},
        {29, DisplayCIARCEC::P_ENTRY, CIARCEItemSelectionC::ITEM_ENTRY, "items"},
        {30, DisplayCIARCEC::P_EXIT, CIARCEItemSelectionC::ITEM_EXIT, "items"},
        {31, DisplayCIARCEC::P_ATTRIBUTES, CIARCEItemSelectionC::ITEM_OPTIONS, "items"},
        {32, DisplayCIARCEC::P_DURATION, CIARCEItemSelectionC::ITEM_LOOP, "items"},
        {33, DisplayCIARCEC::P_GROUPING, CIARCEItemSelectionC::ITEM_GROUPING, "items"},
        {34, DisplayCIARCEC::P_TRAIL, CIARCEItemSelectionC::ITEM_TRAIL, "items"},
        {56, -1, -1, "strip"},
        {35, -1, -1, "editor"},
        {19, -1, -1, "editor"},
    };
    for (const PanelCaseC& row : cases) {
        SCOPED_TRACE(row.code);
        page->ShowItemSelection(row.code);
        // The casts give the three panels one common pointer type, which the conditional
        // expression needs.
        QWidget* expected = std::string(row.panel) == "items"   ? static_cast<QWidget*>(page->ItemSelection())
                            : std::string(row.panel) == "strip" ? static_cast<QWidget*>(page->ButtonArray())
                                                                : static_cast<QWidget*>(page->PatternEditor());
        EXPECT_EQ(page->ShownPanel(), expected);
        EXPECT_TRUE(expected->isVisible());
        // Counted over all buttons, because checking the expected one alone would miss a button
        // left selected by the previous row.
        int selected = 0;
        for (int property = 0; property < DisplayCIARCEC::PROPERTIES; ++property)
            selected += page->Property(property)->GetValue() == CIASelectionControlC::SELECTED ? 1 : 0;
        if (row.property < 0) {
            EXPECT_EQ(page->ActiveControl(), nullptr);
            EXPECT_EQ(selected, 0);
            continue;
        }
        EXPECT_EQ(page->ActiveControl(), page->Property(row.property));
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(page->ItemSelection()->GetItemType(), row.itemType);
    }
    // The last row left the pattern editor on the left. As soon as another panel covers it, the
    // page must hand out null, so that callers do not edit a pattern nobody can see.
    EXPECT_EQ(page->GetPatternEditor(), page->PatternEditor());
    page->ShowItemSelection(28);
    EXPECT_EQ(page->GetPatternEditor(), nullptr);
    EXPECT_EQ(page->GetEditingItem(), nullptr);
    EXPECT_TRUE(source.queued.empty());
}

TEST_F(EffectEditorPage, ParametersTwiceReturnsToThePatternEditorAndQueuesNothingTheSecondTime)
{
    MakePage();
    // Starts from an open item list, so the first press has to close that list and move the
    // selection from Grouping to Parameters as well as queue its commands.
    page->ShowItemSelection(33);
    page->ParamsPressed();
    EXPECT_EQ(page->ShownPanel(), nullptr);
    EXPECT_FALSE(page->ItemSelection()->isVisible());
    EXPECT_EQ(page->ActiveControl(), page->Property(DisplayCIARCEC::P_PARAMETERS));
    EXPECT_EQ(page->Property(DisplayCIARCEC::P_GROUPING)->GetValue(), CIASelectionControlC::UNSELECTED);
    // The count after the first press. The second press only closes what the first opened, so the
    // queue must not grow.
    const std::size_t first = source.queued.size();
    EXPECT_EQ(source.queued.back(), "[461 extra]");

    page->ParamsPressed();
    EXPECT_EQ(source.queued.size(), first);
    EXPECT_EQ(page->ShownPanel(), page->PatternEditor());
    EXPECT_TRUE(page->PatternEditor()->isVisible());
    EXPECT_EQ(page->ActiveControl(), nullptr);
    EXPECT_EQ(page->Property(DisplayCIARCEC::P_PARAMETERS)->GetValue(), CIASelectionControlC::UNSELECTED);
}

TEST_F(EffectEditorPage, APropertyQueuesEnterTheResetTheEffectAndItsKeyOutsideTheLock)
{
    MakePage();
    page->TrailPressed();
    EXPECT_EQ(source.queued,
              (std::vector<std::string>{"[38 feed 5]", "[552]", "[118, \"5\"]", "[396 extra]"}));
    // The key each slot must queue last. Loop and scale have their usual keys here, since the
    // effect has no cycle count and its pattern does not hold scale back; the other cases are in
    // the table further down.
    const std::vector<std::pair<void (DisplayCIARCEC::*)(), int>> slots = {
        {&DisplayCIARCEC::GroupingPressed, 395}, {&DisplayCIARCEC::EntryPressed, 410},
        {&DisplayCIARCEC::EntryTimePressed, 532}, {&DisplayCIARCEC::ExitPressed, 466},
        {&DisplayCIARCEC::ExitTimePressed, 533}, {&DisplayCIARCEC::OptionsPressed, 490},
        {&DisplayCIARCEC::TimePressed, 279},     {&DisplayCIARCEC::TypePressed, 485},
        {&DisplayCIARCEC::SizePressed, 423},     {&DisplayCIARCEC::LoopPressed, 277},
    };
    for (const auto& [slot, key] : slots) {
        source.queued.clear();
        (page.get()->*slot)();
        EXPECT_EQ(source.queued,
                  (std::vector<std::string>{"[38 feed 5]", "[552]", "[118, \"5\"]", "[" + std::to_string(key) + " extra]"}));
    }
    // The source was built with the context's lock and counts commands queued while it is held. A
    // slot has to read what it needs from the effect, release the lock and only then queue.
    EXPECT_EQ(source.queuedUnderLock, 0);
}

// One effect with its current step, and the text that must name it in the 118 command.
struct ParametersCaseC {
    const char* name;
    bool stepBased;
    double step;
    const char* effect;
};

TEST_F(EffectEditorPage, ParametersNamesTheStepOfAStepBasedEffect)
{
    // A step-based effect is always named with a step: the current one, or step 1 when there is
    // none. A linear effect is named by its number alone, even though the context says step 3.
    const std::vector<ParametersCaseC> cases = {
        {"step 3", true, 3.0, "5 Step 3"},
        {"no step", true, -1.0, "5 Step 1"},
        {"linear", false, 3.0, "5"},
    };
    for (const ParametersCaseC& row : cases) {
        SCOPED_TRACE(row.name);
        context.effect.Reset();
        context.effect.SetNumber(kEffectFive);
        if (row.stepBased)
            MakeStepEffect(3);
        else
            context.effect.FindOrCreateStep(1, true, false);
        // Set before MakePage, so the page's refresh already sees this step.
        context.currentStep = row.step;
        MakePage();
        page->ParamsPressed();
        EXPECT_EQ(source.queued, (std::vector<std::string>{"[38 feed 5]", "[552]",
                                                           std::string("[118, \"") + row.effect + "\"]",
                                                           "[461 extra]"}));
    }
}

TEST_F(EffectEditorPage, ScaleAndDurationFollowTheEffect)
{
    struct CaseC {
        const char* name;
        std::function<void(EffectC&)> setUp;
        void (DisplayCIARCEC::*slot)();
        const char* last; // null: nothing queued
    };
    // Scale queues nothing at all for a step-based effect or an absolute pattern, not even the
    // Enter and the reset. Loop chooses its key by the cycle count: 449 for 4 cycles, 277 for 0,
    // the same as for an effect that runs without end.
    const std::vector<CaseC> cases = {
        {"scale step based", [](EffectC& e) { e.SetType(EffectC::TYPE_STEP_BASED); }, &DisplayCIARCEC::SizePressed,
         nullptr},
        {"scale absolute", [](EffectC& e) { e.FindOrCreateStep(1, true, false)->Pattern().SetRelative(false); },
         &DisplayCIARCEC::SizePressed, nullptr},
        {"scale linear", [](EffectC& e) { e.FindOrCreateStep(1, true, false)->Pattern().SetRelative(true); },
         &DisplayCIARCEC::SizePressed, "[423 extra]"},
        {"4 cycles", [](EffectC& e) { e.SetCycles(4); }, &DisplayCIARCEC::LoopPressed, "[449 extra]"},
        {"0 cycles", [](EffectC& e) { e.SetCycles(0); }, &DisplayCIARCEC::LoopPressed, "[277 extra]"},
    };
    // One page serves all rows and is not refreshed between them, so each slot must read the
    // effect at the moment of the press and not rely on what was last shown.
    MakePage();
    for (const CaseC& row : cases) {
        SCOPED_TRACE(row.name);
        context.effect.Reset();
        context.effect.SetNumber(kEffectFive);
        row.setUp(context.effect);
        source.queued.clear();
        (page.get()->*row.slot)();
        if (row.last == nullptr) {
            EXPECT_TRUE(source.queued.empty());
            continue;
        }
        // Enter, reset and the effect's name come first, then the key.
        ASSERT_EQ(source.queued.size(), 4u);
        EXPECT_EQ(source.queued.back(), row.last);
    }
    EXPECT_EQ(source.queuedUnderLock, 0);
}

TEST_F(EffectEditorPage, APartButtonQueuesTheResetAndPartNumberEnter)
{
    MakePage();
    // The slot is called by its name as text. If it is renamed, this still compiles and the call
    // simply finds nothing, so the check on the queue is what notices it. Unlike the property
    // buttons, a part button puts no Enter in front and does not name the effect.
    QMetaObject::invokeMethod(page.get(), "Part4ButtonPressed");
    EXPECT_EQ(source.queued, (std::vector<std::string>{"[552]", "[25 extra, 4, 38]"}));
}

TEST_F(EffectEditorPage, AReleaseInATabPressesItsSoftKeyAlsoWithoutALabel)
{
    source.labels = {"Linear", "Focus", "", "", "", "Status"};
    MakePage();
    const int r = kPageWidth - 1;
    const int b = kPageHeight - 1;
    for (int tab = 0; tab < 6; ++tab) {
        source.queued.clear();
        // The last pixel column of each tab on the strip's top row: x = 642 for the first tab and
        // 1022 for the sixth. An error of one pixel in the tab width would press the neighbour.
        // The key is 122 plus the tab's index, also for the three tabs with empty labels.
        Release(QPoint(r - 456 + (76 * tab) + 75, b - 36));
        EXPECT_EQ(source.queued, (std::vector<std::string>{"[" + std::to_string(122 + tab) + " extra kind 0]"}));
    }
    source.queued.clear();
    // These three points lie one pixel outside the strip: y = 324 below it, x = 566 left of the
    // column and y = 287 above it.
    Release(QPoint(r - 300, b));      // below the strip
    Release(QPoint(r - 457, b - 10)); // left of the column
    Release(QPoint(r - 300, b - 37)); // above the strip
    EXPECT_TRUE(source.queued.empty());
}

} // namespace
