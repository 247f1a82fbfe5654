// The channel display's parameter sets: the start, the set of each kind and
// mode, the parameter key, the repair after a patch change, what the
// button strip is shown, and the snapshot texts.

#include "tests/Console/Displays/Grids/DisplayChannelFixture.h"

#include "Console/Displays/Grids/ParameterSetTexts.h"

namespace {

using ChannelParameterSets = DisplayChannelTest;

ParameterSetsC Sets(std::initializer_list<std::set<int>> sets)
{
    ParameterSetsC result;
    std::size_t i = 0;
    for (const std::set<int>& set : sets)
        result[i++] = set;
    return result;
}

TEST_F(ChannelParameterSets, StartWithIntensityInTheSetsThatShowIt)
{
    EXPECT_EQ(display->GetParameterSets(), Sets({{1}, {1}, {1}, {1}, {}, {}, {}, {1}}));
    EXPECT_EQ(display->GetCategoryMasks(), (std::array<int, 8>{}));
    EXPECT_EQ(*display->GetParameterSet(), std::set<int>({1}));
}

TEST_F(ChannelParameterSets, EachKindAndModeUsesItsSet)
{
    struct CaseC {
        int kind;
        int mode;
        int category;
        int set;
    };
    const CaseC cases[] = {
        {4, 6, 0, 0}, {4, 1, 0, 0}, {5, 1, 0, 1}, {25, 3, 2, 1}, // live kinds whatever the mode
        {1, 6, 0, 0}, {3, 0, 0, 0}, {2, 5, 0, 0},                // modes outside 1 to 4
        {3, 2, 0, 3}, {1, 2, 0, 3},                              // submasters
        {3, 3, 1, 7}, {3, 3, 2, 5}, {3, 3, 3, 4}, {3, 3, 4, 6},  {3, 3, 0, 0},
        {3, 3, 9, 0}, {1, 1, 0, 0}, {2, 1, 0, 1}, {3, 4, 0, 1},  {24, 1, 0, 1}, // cues and presets
    };
    for (const CaseC& c : cases) {
        workspace.mode = c.mode;
        workspace.category = c.category;
        EXPECT_EQ(display->SetIndexOfKind(c.kind), c.set) << c.kind << " " << c.mode << " " << c.category;
    }
}

TEST_F(ChannelParameterSets, ParameterKeyTogglesAndMarksTheCategory)
{
    // The mode change hides the empty categories of the table.
    display->SetKind(DisplayChannelC::KIND_LIVE_TABLE);
    ChangeMode(MODE_LIVE);
    ASSERT_EQ(display->GetCurrentView(), DisplayChannelC::VIEW_TABLE);
    // Intensity never leaves; colour was hidden as empty.
    display->ToggleParameter(1);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1}));
    EXPECT_TRUE(display->GetTableFlags(false)[CATEGORY_COLOUR]);
    display->ToggleParameter(11);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1})) << "a parameter of a hidden category";

    display->SetTableFlags({false, false, false, false});
    display->ToggleParameter(11);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1, 11}));
    EXPECT_EQ(*display->GetTable()->GetParameters().rbegin(), 11) << "the table takes the set";
    EXPECT_EQ(display->GetCategoryMasks()[1], 1 << CATEGORY_COLOUR);
    display->ToggleParameter(11);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1}));
    EXPECT_EQ(display->GetCategoryMasks()[1], 1 << CATEGORY_COLOUR);
    // A parameter without a type record: nothing.
    display->ToggleParameter(77);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1}));
}

TEST_F(ChannelParameterSets, SpreadsheetKeyRebuildsAndKeepsTheRow)
{
    ChangeMode(MODE_BLIND_CUE);
    display->SetKind(DisplayChannelC::KIND_BLIND_SPREADSHEET);
    show.selected = 3;
    // The spreadsheet starts with every category collapsed; focus open.
    display->GetSpreadsheet()->m_Hidden[CATEGORY_FOCUS] = false;
    const int rebuilds = display->GetSpreadsheet()->GetRebuildCount();
    display->ToggleParameter(2);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1, 2}));
    EXPECT_GT(display->GetSpreadsheet()->GetRebuildCount(), rebuilds);
    EXPECT_EQ(display->GetSpreadsheet()->GetParameters(), std::set<int>({1, 2}));
    EXPECT_EQ(workspace.keptRows, std::vector<int>({3}));
    EXPECT_EQ(display->GetCategoryMasks()[1], 1 << CATEGORY_FOCUS);
}

TEST_F(ChannelParameterSets, PatchChangeRepairsTheSets)
{
    // Set 1 holds a focus parameter the operator chose, set 0 a bit of
    // everything.
    ASSERT_TRUE(display->LoadParameterSets({"1 2 9 11 20 ", "1 9 ", "1 ", "1 ", "", "", "", "1 "}));
    display->SetCategoryMasks({0, 1 << CATEGORY_FOCUS, 0, 0, 0, 0, 0, 0});
    // Parameter 9 leaves the patch.
    show.patch = {1, 2, 3, 11, 12, 20, 21, 22};
    display->ReloadPatch();
    const ParameterSetsC& sets = display->GetParameterSets();
    EXPECT_EQ(sets[0], std::set<int>({1, 2, 11, 20})) << "the operator's own set keeps every category";
    EXPECT_EQ(display->GetCategoryMasks()[1], 0) << "no focus parameter left: the choice is forgotten";
    EXPECT_EQ(sets[1], std::set<int>({1, 2, 3, 11, 12, 20, 21, 22}));
    EXPECT_EQ(sets[3], std::set<int>({1}));
    EXPECT_EQ(sets[4], std::set<int>({11, 12}));
    EXPECT_EQ(sets[5], std::set<int>({2, 3}));
    EXPECT_EQ(sets[6], std::set<int>({20, 21, 22}));
    EXPECT_EQ(sets[7], std::set<int>({1}));

    // A chosen category that still has a parameter keeps it, without the
    // defaults.
    ASSERT_TRUE(display->LoadParameterSets({"1 ", "1 9 ", "1 ", "1 ", "", "", "", "1 "}));
    display->SetCategoryMasks({0, 1 << CATEGORY_FOCUS, 0, 0, 0, 0, 0, 0});
    show.patch = {1, 2, 3, 9};
    display->ReloadPatch();
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1, 9}));
    EXPECT_EQ(display->GetCategoryMasks()[1], 1 << CATEGORY_FOCUS);
    EXPECT_EQ(display->GetParameterSets()[0], std::set<int>({1}));
}

TEST_F(ChannelParameterSets, ButtonStripSeesOnlyTheShownCategories)
{
    ASSERT_TRUE(display->LoadParameterSets({"1 2 11 ", "1 2 3 11 20 77 ", "1 ", "1 ", "", "", "", "1 "}));
    // The live channel view: the whole set.
    EXPECT_EQ(*display->GetParameterSet(), std::set<int>({1, 2, 11}));
    ChangeMode(MODE_LIVE);
    display->SetKind(DisplayChannelC::KIND_LIVE_TABLE);
    display->SetTableFlags({false, true, false, false});
    EXPECT_EQ(*display->GetParameterSet(), std::set<int>({1, 11, 20})) << "focus hidden, 77 has no type";
    show.hasTypes = false;
    EXPECT_TRUE(display->GetParameterSet()->empty());
}

TEST_F(ChannelParameterSets, CategoryKeyShowsOrHidesInTheTable)
{
    display->SetKind(DisplayChannelC::KIND_LIVE_TABLE);
    ChangeMode(MODE_LIVE);
    ASSERT_TRUE(display->GetTableFlags(false)[CATEGORY_COLOUR]);
    // Colour is empty: apply gives it its defaults and shows it.
    display->ToggleCategory(3, true);
    EXPECT_EQ(display->GetParameterSets()[1], std::set<int>({1, 11, 12}));
    EXPECT_FALSE(display->GetTableFlags(false)[CATEGORY_COLOUR]);
    EXPECT_FALSE(display->GetTableFlags(true)[CATEGORY_COLOUR]);
    display->ToggleCategory(3, true);
    EXPECT_TRUE(display->GetTableFlags(false)[CATEGORY_COLOUR]);
    // Not in a blind palette mode.
    ChangeMode(MODE_BLIND_PALETTE, 3);
    const CategoryFlagsC before = display->GetTableFlags(false);
    display->ToggleCategory(3, true);
    EXPECT_EQ(display->GetTableFlags(false), before);
}

TEST_F(ChannelParameterSets, TextsLoadBackWhatWasSaved)
{
    ASSERT_TRUE(display->LoadParameterSets({"1 2 3 ", "", "1 11 ", "1 ", "12 ", "2 ", "20 21 ", "1 "}));
    const QStringList saved = display->SaveParameterSets();
    EXPECT_EQ(saved[0], QStringLiteral("1 2 3 "));
    EXPECT_EQ(saved[1], QString());
    const ParameterSetsC sets = display->GetParameterSets();
    ASSERT_TRUE(display->LoadParameterSets(saved));
    EXPECT_EQ(display->GetParameterSets(), sets);
    EXPECT_EQ(*display->GetParameterSet(), std::set<int>({1, 2, 3})) << "the kind's set is current";

    // Seven texts change nothing.
    EXPECT_FALSE(display->LoadParameterSets(saved.mid(0, 7)));
    EXPECT_EQ(display->GetParameterSets(), sets);
}

TEST(ParameterSetTexts, LongTextsLoadWholeAndNonNumbersAreSkipped)
{
    // Longer than the 4000 characters a fixed buffer would hold.
    QString longText;
    std::set<int> many;
    for (int parameter = 1000; parameter < 2000; ++parameter) {
        longText += QString::number(parameter) + QLatin1Char(' ');
        many.insert(parameter);
    }
    ASSERT_GT(longText.size(), 4000);
    ParameterSetsC sets;
    ASSERT_TRUE(ParseParameterSetTexts({longText, "1 x 2  3z 4", "", "", "", "", "", "-7 "}, sets));
    EXPECT_EQ(sets[0], many);
    EXPECT_EQ(sets[1], std::set<int>({1, 2, 4}));
    EXPECT_EQ(sets[7], std::set<int>({-7}));
    EXPECT_EQ(SaveParameterSetTexts(sets)[0], longText);
    // Nine texts: nothing changes.
    const ParameterSetsC before = sets;
    EXPECT_FALSE(ParseParameterSetTexts(QStringList(9, "5 "), sets));
    EXPECT_EQ(sets, before);
}

} // namespace
