// The parameter, category and filter keys: filter editing while
// Filter_Mode is held, the parameter view while Parameter_View is held.

#include "Engine/Context/ContextC.h"
#include "Engine/Context/UserC.h"
#include "InputProcessorFixture.h"

namespace {

// These numbers are console key codes; the last two are sent in a list with numbers or text behind
// them.
constexpr int kFilterMode = 83;
constexpr int kParameterView = 215;
constexpr int kIris = 195;
constexpr int kColor = 90;
constexpr int kImage = 84;
constexpr int kOther = 88;
constexpr int kAddFilterParam = 803;
constexpr int kAddFilterCat = 804;
constexpr int kDown = ConsoleInputProcessorC::EDGE_DOWN;
constexpr int kUp = ConsoleInputProcessorC::EDGE_UP;
constexpr int kNoEdge = ConsoleInputProcessorC::EDGE_NONE_GIVEN;

class ParameterKeysTest : public InputProcessorFixture {
protected:
    // The base set-up has to run first because it provides the wrapper that the user is read from.
    // The fed lines are emptied at the end because the tests compare the whole vector, so text
    // from the set-up would spoil them.
    void SetUp() override
    {
        InputProcessorFixture::SetUp();
        user = wrapper->GetOwnContext()->GetUser();
        ASSERT_NE(user, nullptr);
        line->fed.clear();
    }
    // A key followed by numbers, as the button array sends it (no edge).
    void KeyWith(int key, std::initializer_list<int> numbers, int edge = kNoEdge)
    {
        // Builds one list, such as key 195 followed by number 12, and drains it at once, so
        // callers can check the result directly.
        CommandItemListC list(key, false, 0);
        for (const int n : numbers) {
            list.AddNumber(n, false, 0);
        }
        processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_CIA_AREA, edge, 0, -1, true);
        processor->ClearQueue();
    }
    UserC* user = nullptr;
};

TEST_F(ParameterKeysTest, FilterModeTogglesParametersAndCategoriesOfTheUsersFilter)
{
    Key(kFilterMode, kDown);
    EXPECT_EQ(calls.Count("RefreshButtonArray whole"), 1);
    KeyWith(kIris, {12});
    // The fed line is only recorded here, so the user's filter set has to be changed by hand. With
    // 12 in the set, the same key then gives RemFilterParam instead of AddFilterParam.
    user->RecordFilterTypes().insert(12); // as the command does
    KeyWith(kIris, {12});
    Tap(kColor);
    user->RecordFilterCategories().insert(3);
    Tap(kColor);
    Tap(kImage); // no filter of its own
    Key(kFilterMode, kUp);
    // Four texts from five inputs: Iris twice, Color twice, and nothing from Image.
    EXPECT_EQ(line->fed, (std::vector<std::string>{"AddFilterParam 12 ", "RemFilterParam 12 ", "AddFilterCat 3 ",
                                                   "RemFilterCat 3 "}));
    EXPECT_EQ(calls.calls.back(), "RefreshButtonArray");

    // Without Filter_Mode the parameter reaches the command line.
    line->fed.clear();
    KeyWith(kIris, {12});
    ASSERT_EQ(line->fed.size(), 1u);
    // Only the word is looked for, so the exact spacing of the text is left open.
    EXPECT_NE(line->fed[0].find("Iris"), std::string::npos) << line->fed[0];
}

TEST_F(ParameterKeysTest, ParameterViewAndCategoriesGoToTheWorkspace)
{
    Key(kParameterView, kDown);
    KeyWith(kIris, {12});
    Tap(kColor);
    Key(kParameterView, kUp);
    Tap(kOther);
    EXPECT_EQ(calls.Count("SelectViewParameter 12"), 1);
    // Color was tapped while Parameter_View was down and is reported as held; Other came after the
    // release and is not.
    EXPECT_EQ(calls.Count("ShowParameterCategory 3 held"), 1);
    EXPECT_EQ(calls.Count("ShowParameterCategory 7"), 1);
    cia.takesCategories = true; // a CIA page takes the category
    Tap(kOther);
    // The same key goes to the CIA as 6 but to the workspace as 7, so the two numberings differ by
    // one.
    EXPECT_EQ(calls.Count("CIA HandleCategoryKey 6"), 1);
    EXPECT_EQ(calls.Count("ShowParameterCategory 7"), 1) << "the key ends in the CIA";
    EXPECT_TRUE(line->fed.empty());
}

TEST_F(ParameterKeysTest, FilterKeysProcessEachNumberUntilAWord)
{
    KeyWith(kAddFilterParam, {5, 7});
    EXPECT_EQ(line->fed, (std::vector<std::string>{"AddFilterParam 5 ", "AddFilterParam 7 "}));
    line->fed.clear();
    // The text "3" counts as a number here, while "Chan" ends the run. Only the first line is
    // checked, so what happens to the word itself is left open.
    CommandItemListC list(kAddFilterCat, false, 0);
    list.AddText("3", CommandItemC::KIND_TEXT, false, 0);
    list.AddText("Chan", CommandItemC::KIND_TEXT, false, 0);
    processor->QueueCommands(list, ConsoleInputProcessorC::SOURCE_CIA_AREA, kNoEdge, 0, -1, true);
    processor->ClearQueue();
    ASSERT_GE(line->fed.size(), 1u);
    EXPECT_EQ(line->fed[0], "AddFilterCat 3 ");
}

} // namespace
