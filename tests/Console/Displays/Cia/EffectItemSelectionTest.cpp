// The effect editor's item panel: the choices of each property, their
// commands and which one shows selected, read from a fake context's effect.

#include "tests/Console/Displays/Cia/ChooserTestQueue.h"
#include "tests/Console/Displays/Cia/PatternEditorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Support/GalleryUnderTsan.h"

#include "Console/Displays/Cia/CIARCEItemButtonC.h"
#include "Console/Displays/Cia/CIARCEItemSelectionC.h"

namespace {

// Clicks through the effect editor's item panel and checks three things for each property: button
// texts, selected buttons and the command lists a click queues. A test sets values on the fake
// context's effect, calls SetItemType to fill the buttons, then reads Texts and SelectedButtons or
// sends a click with Press. When the effect changes after that, UpdateTheButtons has to run before
// the panel is read again. The queue is not emptied within a test, so its indexes count every
// earlier click that queued a list.
class EffectItemSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureWorkspaceApplication())
            GTEST_SKIP() << "needs a QApplication";
        // Effect numbers are held times 10000, which is why the queued lists name this effect as
        // "5".
        context.effect.SetNumber(50000.0); // effect 5
        context.currentStep = -1.0;
        // 8 columns and 5 rows of buttons beside the free first column and
        // top row.
        panel = std::make_unique<CIARCEItemSelectionC>(nullptr, &context, &queue);
        // The size is 685 by 289: nine columns of 76 and six rows of 48, each with one pixel more.
        // Without the free column and row that leaves 8 * 5 = 40 buttons.
        panel->resize((76 * 9) + 1, (48 * 6) + 1);
        panel->show();
        QCoreApplication::processEvents();
    }

    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        texts.reserve(std::size_t(panel->ButtonCount()));
        for (int i = 0; i < panel->ButtonCount(); ++i)
            texts.push_back(panel->Button(i)->Text());
        return texts;
    }
    // Indexes come out in ascending order. There can be several, because some properties combine
    // independent settings.
    std::vector<int> SelectedButtons() const
    {
        std::vector<int> selected;
        for (int i = 0; i < panel->ButtonCount(); ++i)
            if (panel->Button(i)->IsSelected())
                selected.push_back(i);
        return selected;
    }
    // A click is a press and a release at a point well inside the 76 by 48 button. Callers read
    // the queue straight afterwards, so the list has to be queued before the second event returns.
    void Press(int index)
    {
        SendMouse(*panel->Button(index), QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(*panel->Button(index), QEvent::MouseButtonRelease, QPoint(5, 5));
    }

    FakePatternContextC context;
    ChooserTestQueueC queue;
    // Declared after context and queue so that it is destroyed before them; it was given pointers
    // to both.
    std::unique_ptr<CIARCEItemSelectionC> panel;
};

TEST_F(EffectItemSelectionTest, TheGridLeavesTheFirstColumnAndRowFree)
{
    ASSERT_EQ(panel->ButtonCount(), 40);
    EXPECT_EQ(panel->Button(0)->geometry(), QRect(76, 48, 76, 48));
    // Buttons run down the columns. With 5 rows, button 4 ends the first column at y = 5 * 48 =
    // 240 and button 5 starts the second at x = 2 * 76 = 152.
    EXPECT_EQ(panel->Button(4)->geometry().topLeft(), QPoint(76, 240));
    EXPECT_EQ(panel->Button(5)->geometry().topLeft(), QPoint(152, 48));
}

TEST_F(EffectItemSelectionTest, GroupingOffersSpreadAndOneTo39)
{
    context.effect.SetGrouping(3);
    panel->SetItemType(CIARCEItemSelectionC::ITEM_GROUPING);
    const std::vector<QString> texts = Texts();
    EXPECT_EQ(texts[0], "Spread");
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(texts[std::size_t(i)], QString::number(i));
    // From button 1 on, the index equals the grouping, so a grouping of 3 selects button 3 and
    // button 7 sends #7.
    EXPECT_EQ(SelectedButtons(), std::vector<int>{3});
    Press(7);
    // An assertion, not an expectation, so that a missing list ends the test before it is indexed.
    ASSERT_EQ(queue.queued.size(), 1U);
    EXPECT_EQ(queue.queued[0], "k552 k118 \"5\" k395v1 #7 k38");
}

TEST_F(EffectItemSelectionTest, TrailOffersEvenSoloTenthsAnd29Blanks)
{
    context.effect.SetTrail(50);
    panel->SetItemType(CIARCEItemSelectionC::ITEM_TRAIL);
    const std::vector<QString> texts = Texts();
    EXPECT_EQ(texts[0], "Even");
    EXPECT_EQ(texts[1], "Solo");
    // Button i stands for (i - 1) * 10 percent: button 2 is 10 %, button 6 is 50 % and button 10
    // is 90 %.
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(texts[std::size_t(i)], QString("%1 %").arg((i - 1) * 10));
    // 40 buttons less Even, Solo and the nine tenths.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QString()), 29);
    EXPECT_EQ(SelectedButtons(), std::vector<int>{6});
    Press(6);
    Press(0);
    Press(1);
    Press(20); // blank
    // Four clicks give three lists, since a blank button queues nothing.
    ASSERT_EQ(queue.queued.size(), 3U);
    EXPECT_EQ(queue.queued[0], "k552 k118 \"5\" k396v1 #50 k38");
    // Even sends the key with no number after it, while Solo is sent as the full value, #100.
    EXPECT_EQ(queue.queued[1], "k552 k118 \"5\" k396v1 k38");
    EXPECT_EQ(queue.queued[2], "k552 k118 \"5\" k396v1 #100 k38");
}

TEST_F(EffectItemSelectionTest, ExitHidesCascadeForGroupingOneAndNeedsATimedEffect)
{
    context.effect.SetDuration(5000);
    context.effect.SetGrouping(1);
    context.effect.SetExitMode(2);
    panel->SetItemType(CIARCEItemSelectionC::ITEM_EXIT);
    std::vector<QString> texts = Texts();
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[5], "Fade by Size");
    EXPECT_EQ(texts[7], "Stop and Fade");
    EXPECT_EQ(texts[8], "Stop and Hold");
    // Exit mode and button index differ: mode 2 is button 8, and a click on it sends #2 again.
    EXPECT_EQ(SelectedButtons(), std::vector<int>{8});
    Press(8);
    ASSERT_EQ(queue.queued.size(), 1U);
    EXPECT_EQ(queue.queued[0], "k552 k118 \"5\" k466v1 #2 k38");

    context.effect.SetGrouping(2);
    panel->UpdateTheButtons();
    EXPECT_EQ(Texts()[0], "Cascade");
    EXPECT_EQ(Texts()[1], "Immediate");

    // With neither a duration nor cycles, Cascade goes although the grouping is still 2. Stop and
    // Hold goes too, while Stop and Fade stays.
    context.effect.SetDuration(0);
    context.effect.SetCycles(0);
    panel->UpdateTheButtons();
    texts = Texts();
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[8], "");
    EXPECT_EQ(texts[7], "Stop and Fade");
}

TEST_F(EffectItemSelectionTest, EntryAndLoopChoices)
{
    context.effect.SetEntryCascade(true);
    context.effect.SetEntryMode(3);
    panel->SetItemType(CIARCEItemSelectionC::ITEM_ENTRY);
    std::vector<QString> texts = Texts();
    EXPECT_EQ(texts[0], "Cascade");
    EXPECT_EQ(texts[6], "Fade by Size and Rate");
    EXPECT_EQ(texts[7], "");
    // Entry shows two selections at once, the cascade flag on button 0 and entry mode 3 on button
    // 6. The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(SelectedButtons(), (std::vector<int>{0, 6}));
    Press(1);
    EXPECT_EQ(queue.queued.back(), "k552 k118 \"5\" k410 k468v1 k38");

    context.effect.SetCycles(3);
    panel->SetItemType(CIARCEItemSelectionC::ITEM_LOOP);
    texts = Texts();
    EXPECT_EQ(texts[0], "Duration");
    EXPECT_EQ(texts[1], "Infinite");
    EXPECT_EQ(texts[2], "Num Cycles");
    EXPECT_EQ(texts[3], "");
    EXPECT_EQ(SelectedButtons(), std::vector<int>{2});
    Press(2);
    Press(1);
    // Counted from the end because the entry click above is still in the queue. Num Cycles leaves
    // its list without the closing k38 that Infinite has.
    EXPECT_EQ(queue.queued[queue.queued.size() - 2], "k552 k118 \"5\" k449v1");
    EXPECT_EQ(queue.queued.back(), "k552 k118 \"5\" k277v1 k38");
}

TEST_F(EffectItemSelectionTest, OptionsShowPolarityAndBuildOnlyForAStepBasedEffect)
{
    panel->SetItemType(CIARCEItemSelectionC::ITEM_OPTIONS);
    std::vector<QString> texts = Texts();
    EXPECT_EQ(texts[4], "Reverse");
    EXPECT_EQ(texts[5], "");
    EXPECT_EQ(texts[6], "");
    EXPECT_EQ(texts[7], "");
    // The random rate is off (-1.0); of the rest only Forward holds.
    EXPECT_EQ(SelectedButtons(), std::vector<int>{3});
    Press(2);
    EXPECT_EQ(queue.queued.back(), "k552 k118 \"5\" k448v1");

    context.effect.SetType(EffectC::TYPE_STEP_BASED);
    context.effect.SetNumber(50000.0);
    // Zero counts as on here; only the negative value means off. That adds button 2 to the
    // selection below.
    context.effect.SetRandomRate(0.0, 0.0); // toggled on
    panel->UpdateTheButtons();
    texts = Texts();
    EXPECT_EQ(texts[5], "Positive");
    EXPECT_EQ(texts[6], "Negative");
    EXPECT_EQ(texts[7], "Build");
    EXPECT_EQ(SelectedButtons(), (std::vector<int>{2, 3, 5}));
}

TEST_F(EffectItemSelectionTest, TypeButtonsCarryNoResetAndNoEffectSelectsLinear)
{
    context.hasEffect = false;
    panel->SetItemType(CIARCEItemSelectionC::ITEM_TYPE);
    const std::vector<QString> texts = Texts();
    EXPECT_EQ(texts[0], "StepBased");
    EXPECT_EQ(texts[4], "Absolute");
    EXPECT_EQ(texts[5], "");
    // With no effect to read, the type panel falls back to button 1, whereas the options panel
    // below selects nothing.
    EXPECT_EQ(SelectedButtons(), std::vector<int>{1});
    Press(2);
    Press(0);
    ASSERT_EQ(queue.queued.size(), 2U);
    // Type lists start at their own key, without the k552 k118 "5" that opens the other
    // properties' lists.
    EXPECT_EQ(queue.queued[0], "k459v1 k220 k38");
    EXPECT_EQ(queue.queued[1], "k459 k451v1 k38");

    // Without an effect the other properties select nothing.
    panel->SetItemType(CIARCEItemSelectionC::ITEM_OPTIONS);
    EXPECT_TRUE(SelectedButtons().empty());
}

TEST_F(EffectItemSelectionTest, OtherTypesEmptyEveryButtonAndASmallPanelKeepsItsButtons)
{
    // Filled with grouping first, so that type 5 has texts to clear.
    panel->SetItemType(CIARCEItemSelectionC::ITEM_GROUPING);
    panel->SetItemType(5);
    for (const QString& text : Texts())
        EXPECT_TRUE(text.isEmpty());
    Press(0);
    EXPECT_TRUE(queue.queued.empty());

    // 228 by 192 lacks the extra pixel, so only two whole columns and three whole rows fit. Less
    // the free ones, that is 1 * 2 buttons.
    panel->resize(76 * 3, 48 * 4); // 2 buttons
    ASSERT_EQ(panel->ButtonCount(), 2);
    panel->SetItemType(CIARCEItemSelectionC::ITEM_GROUPING);
    // Two buttons are too few for the grouping choices, and the panel leaves them blank instead of
    // showing the first two.
    EXPECT_EQ(Texts(), (std::vector<QString>{"", ""}));
}

TEST_F(EffectItemSelectionTest, Gallery)
{
    if (kGalleryUnderTsan)
        GTEST_SKIP() << "the gallery is for the eye";
    context.effect.SetTrail(30);
    // Item type numbers with the word each adds to its file name; 5 is left out because it has no
    // choices.
    const std::vector<std::pair<int, const char*>> types = {
        {1, "grouping"}, {2, "options"}, {3, "entry"}, {4, "exit"}, {6, "type"}, {7, "trail"}, {8, "loop"}};
    for (const auto& [type, name] : types) {
        panel->SetItemType(type);
        SaveGalleryShot(*panel, QString("cia_effect_items_%1.png").arg(name));
    }
}

} // namespace
