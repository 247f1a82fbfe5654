// The fixture-type chooser's editors of user types: the list (level 1), the
// parameter grid (2), the range grid (3) and the parameter-type picker (4).

#include "tests/Console/Displays/Cia/PatchTypeSelectorFixture.h"

#include <QEvent>

namespace {

using Selector = CIAPatchTypeSelectorC;

// Drives the chooser through soft keys and key presses, then checks both the text in the grid
// cells and the user type stored behind them. The same soft key number does different work on each
// level: key 3 renames in the list, opens the picker from the parameter grid and labels a range in
// the range grid, so a test has to reach the right level first. Typed digits collect in an edit
// buffer; Enter or hiding the chooser stores them, Escape drops them. Text dialogs are answered
// from context.label, which must be set before the key that opens the dialog.
class PatchTypeEditorTest : public PatchTypeSelectorTest {};

// ---- the list of user types ------------------------------------------------------------

TEST_F(PatchTypeEditorTest, NewTypesTakeTheFirstFreeNumberAndStartWithOneParameterAndOneRange)
{
    Make();
    OpenList();
    chooser->SoftKey(0);
    EXPECT_EQ(UserModels(), std::vector<std::string>{"new_fixture_(1)"});
    const SubKind2FixtureDescC* made = Edited();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getManufacturer(), "Custom");
    EXPECT_EQ(made->GetNumber(), 1U);
    ASSERT_EQ(made->GetModes().size(), 1U);
    ASSERT_EQ(made->GetModes()[0].m_parameters.size(), 1U);
    ASSERT_EQ(Parameter(0).Offsets().size(), 1U);
    EXPECT_EQ(Parameter(0).Offsets()[0].m_offset, 0);
    EXPECT_EQ(Unit(0).m_parameterType, 1U); // the lowest free type
    ASSERT_EQ(Ranges(0).size(), 1U);
    EXPECT_EQ(Ranges(0)[0].m_outputFrom, 0U);
    EXPECT_EQ(Ranges(0)[0].m_outputTo, 255U);
    EXPECT_EQ(Ranges(0)[0].m_userMinimum, 0);
    EXPECT_EQ(Ranges(0)[0].m_userMaximum, 100);
    // The flag is 1 only while the range is alone in its parameter; a second range sets it to 0 on
    // both.
    EXPECT_EQ(Ranges(0)[0].m_onlySlot, 1);
    EXPECT_EQ(Cell(1, 1), "new_fixture_(1)");
    EXPECT_EQ(Cell(1, 2), "1");

    chooser->SoftKey(0);
    chooser->SoftKey(0);
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"new_fixture_(1)", "new_fixture_(2)", "new_fixture_(3)"}));
    // Delete the first: the question, then OK.
    Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
    // Delete acts on the current row, so the cursor must really be on the first type; otherwise a
    // number other than 1 would be freed.
    ASSERT_EQ(chooser->CurrentFixture(), 0);
    chooser->SoftKey(2);
    EXPECT_EQ(chooser->QuestionKindShown(), Selector::QUESTION_DELETE);
    chooser->DoConfirm();
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"new_fixture_(2)", "new_fixture_(3)"}));
    // Number 1 is free again while 2 and 3 are taken, so New fills the gap instead of going on to
    // 4.
    chooser->SoftKey(0);
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"new_fixture_(1)", "new_fixture_(2)", "new_fixture_(3)"}));
}

TEST_F(PatchTypeEditorTest, ACopyIsNamedByTheNewRuleWithTheSourcesParametersAndANewKey)
{
    Make();
    EditNewType();
    chooser->SoftKey(4); // 16 bits: footprint 2
    chooser->SoftKey(6);
    // Taken by value before the copy is made, because the copy becomes the selected type and
    // SelectedKey would then name it instead of the source.
    const CUUID source = *chooser->SelectedKey();
    chooser->SoftKey(1);
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"new_fixture_(1)", "new_fixture_(2)"}));
    ASSERT_NE(Edited(), nullptr);
    EXPECT_FALSE(Edited()->GetKey() == source);
    EXPECT_STREQ(Edited()->getModel(), "new_fixture_(2)");
    EXPECT_EQ(Edited()->GetNumber(), 2U);
    // Two slots can only come from the source, which was switched to 16 bits; a type made by New
    // would have one.
    EXPECT_EQ(Parameter(0).Offsets().size(), 2U);
}

TEST_F(PatchTypeEditorTest, WithoutUserTypesOnlyNewAndDoneAct)
{
    Make();
    OpenList();
    EXPECT_EQ(chooser->CurrentFixture(), -1);
    Keys({Qt::Key_Return, Qt::Key_Down, Qt::Key_Right});
    // Key 0 is left out because it would add a type. With no current row the others must neither
    // open a dialog, which would leave an entry in context.prompts, nor raise a question.
    for (int key : {1, 2, 3, 5})
        chooser->SoftKey(key);
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_FIXTURES);
    EXPECT_FALSE(chooser->QuestionShowing());
    EXPECT_TRUE(context.prompts.empty());
    EXPECT_TRUE(UserModels().empty());
    chooser->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_BROWSE);
}

TEST_F(PatchTypeEditorTest, TheGridFitsWholeRowsAndTheHeaderTakesTheRest)
{
    // The grid gets the chooser's height less 36: 276 or 280 pixels. Without the header both leave
    // 258, so the four extra pixels go to the header, 18 becoming 22, and the row count stays at
    // ten.
    for (const auto& [height, header] : std::vector<std::pair<int, int>>{{312, 18}, {316, 22}}) {
        Make(height);
        OpenList();
        EXPECT_EQ(chooser->Grid().height(), height - 36);
        EXPECT_EQ(chooser->GridRows(), 10) << height;
        chooser->Grid().RecalcLayout();
        EXPECT_EQ(chooser->Grid().CellRect(0, 0).height(), header) << height;
        EXPECT_EQ(Cell(0, 1), "Type");
    }
}

TEST_F(PatchTypeEditorTest, ThirtyTypesInTenRowsScrollOneByOneToTopTwenty)
{
    // The names run from T10 to T39. Two digits in each keep the sorted order equal to the order
    // of creation, so a row index translates directly into a name.
    for (int n = 0; n < 30; ++n)
        AddType("Custom", "T" + std::to_string(10 + n), false);
    Make(312);
    OpenList();
    // Nine steps lead from index 0 to index 9, the last of the ten visible rows, so the list must
    // not have scrolled yet.
    for (int n = 0; n < 9; ++n)
        chooser->HandleKey(Qt::Key_Down);
    EXPECT_EQ(chooser->CurrentFixture(), 9);
    EXPECT_EQ(chooser->FixtureTop(), 0);
    chooser->HandleKey(Qt::Key_Down);
    EXPECT_EQ(chooser->FixtureTop(), 1);
    // Grid row 0 is the header, so row 10 shows index 1 + 10 - 1 = 10, which is T20.
    EXPECT_EQ(Cell(10, 1), "T20");
    // Only 19 steps remain from index 10 to 29. The surplus presses must leave the cursor on the
    // last type and the top at 30 - 10 = 20.
    for (int n = 0; n < 40; ++n)
        chooser->HandleKey(Qt::Key_Down);
    EXPECT_EQ(chooser->CurrentFixture(), 29);
    EXPECT_EQ(chooser->FixtureTop(), 20);
}

TEST_F(PatchTypeEditorTest, RenameStoresUnderscoresAsksForAUsedNameAndReturnGoesOnToTheParameters)
{
    AddType("Custom", "Taken", false);
    Make();
    OpenList();
    chooser->SoftKey(0); // new_fixture_(1), current
    // Differs from the existing Taken in case only, so the check for a used name has to ignore
    // case.
    context.label = QStringLiteral("taken");
    chooser->SoftKey(3);
    EXPECT_EQ(chooser->QuestionKindShown(), Selector::QUESTION_NAME_USED);
    EXPECT_TRUE(chooser->QuestionShowing());
    chooser->DoCancel();
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"Taken", "new_fixture_(1)"}));
    // Return in the Type column: rename, then the parameter grid.
    context.label = QStringLiteral("My Spot");
    ASSERT_EQ(chooser->FixtureColumn(), Selector::FIXTURE_TYPE);
    chooser->HandleKey(Qt::Key_Return);
    // The space is stored as an underscore and the renamed type moves ahead of Taken. The
    // selection must move with it, or the parameter grid would open on the wrong type.
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"My_Spot", "Taken"}));
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_PARAMETERS);
    EXPECT_STREQ(Edited()->getModel(), "My_Spot");
    // A cancelled dialog changes nothing.
    chooser->SoftKey(6);
    context.labelAccepted = false;
    // Key 6 has gone back to the list first; in the parameter grid key 3 would open the picker
    // instead of the rename dialog.
    chooser->SoftKey(3);
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"My_Spot", "Taken"}));
}

TEST_F(PatchTypeEditorTest, TypesAddedWhileTheDialogOrAQuestionIsOpenLeaveTheRightTypeRenamedOrDeleted)
{
    AddType("Custom", "Bbb", false);
    Make();
    OpenList();
    ASSERT_EQ(chooser->CurrentFixture(), 0);
    context.label = QStringLiteral("Renamed");
    // Runs while the dialog is open. Aaa sorts before Bbb and takes over row 0, so a rename that
    // remembered only the row would hit Aaa.
    context.whileAsking = [this] { AddType("Custom", "Aaa", false); };
    chooser->SoftKey(3);
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"Aaa", "Renamed"}));
    context.whileAsking = nullptr;
    ASSERT_STREQ(Edited()->getModel(), "Renamed");
    chooser->SoftKey(2);
    // Aab lands between Aaa and Renamed and pushes the latter from row 1 to row 2 while the
    // question is showing. Confirming must still delete the type that was asked about.
    AddType("Custom", "Aab", false);
    chooser->DoConfirm();
    EXPECT_EQ(UserModels(), (std::vector<std::string>{"Aaa", "Aab"}));
}

TEST_F(PatchTypeEditorTest, UpdateLibReplacesAShowsCopyOfALibraryTypeByAFreshOne)
{
    // Both types share this key but not their model name, so the update has to find the library
    // type by key; a search by name would miss Spot_old.
    const char* key = "0A1B2C3D-0000-4000-8000-000000000001";
    AddType("Acme", "Spot", true, key);
    FixtureDescC* stale = AddType("Acme", "Spot_old", false, key);
    ASSERT_NE(stale, nullptr);
    Make();
    OpenList();
    EXPECT_EQ(chooser->TabLabel(5), "Update Lib");
    EXPECT_TRUE(chooser->TabLabel(1).isEmpty());
    // The key must do nothing while its label is empty; a copy made here would show up as a second
    // model in the final list.
    chooser->SoftKey(1); // no Copy for a library type
    chooser->SoftKey(5);
    EXPECT_EQ(UserModels(), std::vector<std::string>{"Spot"});
}

// ---- parameters ------------------------------------------------------------------------

TEST_F(PatchTypeEditorTest, SizeTurnsEightBitsIntoSixteenAndBack)
{
    Make();
    EditNewType();
    Keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
    ASSERT_EQ(chooser->ParameterColumn(), Selector::PARAMETER_HOME);
    Type("100");
    chooser->HandleKey(Qt::Key_Enter);
    EXPECT_EQ(Unit(0).m_homeValue, 100U);
    chooser->SoftKey(4);
    EXPECT_EQ(chooser->ParameterColumn(), Selector::PARAMETER_SIZE);
    ASSERT_EQ(Parameter(0).Offsets().size(), 2U);
    EXPECT_EQ(Parameter(0).Offsets()[1].m_offset, 1);
    EXPECT_EQ(Edited()->GetNumber(), 2U);
    // 100 * 257 + 128 = 25828. This lies between 100 * 257 = 25700 and 101 * 257 = 25957, so
    // dividing by 257 gives 100 again on the way back.
    EXPECT_EQ(Unit(0).m_homeValue, 100U * 257 + 128);
    EXPECT_EQ(Ranges(0)[0].m_outputTo, 65535U);
    EXPECT_EQ(Cell(1, 2), "16BITS");
    // The cells count slots from 1 while m_offset counts from 0: offsets 0 and 1 appear as 1 and
    // 2.
    EXPECT_EQ(Cell(1, 3), "1");
    EXPECT_EQ(Cell(1, 4), "2");
    chooser->SoftKey(4);
    EXPECT_EQ(Parameter(0).Offsets().size(), 1U);
    EXPECT_EQ(Unit(0).m_homeValue, 100U);
    EXPECT_EQ(Ranges(0)[0].m_outputFrom, 0U);
    EXPECT_EQ(Ranges(0)[0].m_outputTo, 255U);
    EXPECT_EQ(Edited()->GetNumber(), 1U);
}

TEST_F(PatchTypeEditorTest, TypedSlotsKeepThreeDigitsWithinOneUniverseAndHomeItsLimit)
{
    Make();
    EditNewType();
    Keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
    ASSERT_EQ(chooser->ParameterColumn(), Selector::PARAMETER_DMX);
    Type("1234");
    // The fourth digit pushes out the first, leaving 234, which is stored as offset 233.
    EXPECT_EQ(chooser->EditBuffer(), "234");
    EXPECT_EQ(Cell(1, 3), "234");
    chooser->HandleKey(Qt::Key_Enter);
    EXPECT_EQ(Parameter(0).Offsets()[0].m_offset, 233);
    EXPECT_GE(Edited()->GetNumber(), 234U);
    // A slot past one universe is cut to it.
    Type("600");
    EXPECT_EQ(chooser->EditBuffer(), "512");
    chooser->HandleKey(Qt::Key_Enter);
    EXPECT_EQ(Parameter(0).Offsets()[0].m_offset, 511);
    EXPECT_EQ(Edited()->GetNumber(), 512U);

    // Two kinds of cut: 256 loses its leading digit and leaves 56, while 300, where only zeros
    // would remain, becomes the limit 255. Enter then stores what the buffer shows, not what was
    // typed.
    const std::vector<std::pair<std::string, std::string>> homes = {{"300", "255"}, {"256", "56"}, {"99", "99"}};
    chooser->HandleKey(Qt::Key_Right);
    chooser->HandleKey(Qt::Key_Right);
    for (const auto& [typed, left] : homes) {
        Type(typed);
        EXPECT_EQ(chooser->EditBuffer().toStdString(), left) << typed;
        chooser->HandleKey(Qt::Key_Enter);
        EXPECT_EQ(Unit(0).m_homeValue, std::stoul(left));
    }
    // DMX 0 on a 16-bit parameter removes both slots and renumbers the
    // others from 0.
    chooser->SoftKey(0); // Pan, after the first
    chooser->SoftKey(4); // 16 bits
    ASSERT_EQ(Parameter(1).Offsets().size(), 2U);
    // Key 4 has left the cursor in the size column, so a single step reaches the DMX column.
    chooser->HandleKey(Qt::Key_Right);
    ASSERT_EQ(chooser->ParameterColumn(), Selector::PARAMETER_DMX);
    Type("0");
    chooser->HandleKey(Qt::Key_Enter);
    EXPECT_TRUE(Parameter(1).Offsets().empty());
    // The first parameter stood on slot 512, offset 511. With the other slots gone it closes up to
    // offset 0 and the footprint shrinks to 1.
    EXPECT_EQ(Parameter(0).Offsets()[0].m_offset, 0);
    EXPECT_EQ(Edited()->GetNumber(), 1U);
    EXPECT_TRUE(Cell(2, 3).isEmpty());
}

TEST_F(PatchTypeEditorTest, EscapeRestoresATypedCellAndASecondEscapeLeavesTheLevel)
{
    Make();
    EditNewType();
    Keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
    Type("42");
    EXPECT_EQ(Cell(1, 3), "42");
    // Until Enter the 42 exists only in the cell's buffer, so the stored offset is still 0. This
    // Escape is used up by dropping the buffer and must not leave the level as well.
    chooser->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(Cell(1, 3), "1");
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_PARAMETERS);
    EXPECT_EQ(Parameter(0).Offsets()[0].m_offset, 0);
    chooser->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_FIXTURES);
}

TEST_F(PatchTypeEditorTest, DeleteKeepsTheLastParameterAndAFullTypeGetsTheNotice)
{
    Make();
    EditNewType();
    // Pressed on the only parameter, which has to stay: a type keeps at least one.
    chooser->SoftKey(2);
    EXPECT_EQ(Edited()->GetModes()[0].m_parameters.size(), 1U);
    // Five more parameters use up types 2 to 6, as New takes the lowest free type each time.
    for (int n = 0; n < 5; ++n)
        chooser->SoftKey(0);
    ASSERT_EQ(Edited()->GetModes()[0].m_parameters.size(), 6U);
    EXPECT_EQ(Edited()->GetNumber(), 6U);
    EXPECT_EQ(Unit(5).m_parameterType, 6U);
    const CUUID before = *chooser->SelectedKey();
    chooser->SoftKey(1); // Insert: every type is in use
    EXPECT_EQ(chooser->QuestionKindShown(), Selector::QUESTION_NOTICE);
    EXPECT_EQ(chooser->QuestionText(), "There are no more parameters available.");
    chooser->DoConfirm();
    EXPECT_EQ(Edited()->GetModes()[0].m_parameters.size(), 6U);
    // A refused insert leaves the type as it was, so its key must match the one copied before the
    // attempt.
    EXPECT_TRUE(*chooser->SelectedKey() == before);
    // Delete renumbers the slots that follow.
    Keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up});
    ASSERT_EQ(chooser->CurrentParameter(), 0);
    chooser->SoftKey(2);
    EXPECT_EQ(Edited()->GetModes()[0].m_parameters.size(), 5U);
    // The second parameter, type 2 at offset 1, has moved up to index 0 and offset 0; the
    // footprint falls from 6 to 5.
    EXPECT_EQ(Parameter(0).Offsets()[0].m_offset, 0);
    EXPECT_EQ(Unit(0).m_parameterType, 2U);
    EXPECT_EQ(Edited()->GetNumber(), 5U);
}

TEST_F(PatchTypeEditorTest, ThePickerPagesAllTypesByFiftyAndWheelTypesAddTheirLine)
{
    // Adds 114 types to the six already there. The 120 types fill pages of 50, 50 and 20, hence
    // three pages.
    for (int id = 7; id <= 120; ++id)
        AddParameterType(id, ("Extra_" + std::to_string(id)).c_str(), 7);
    Make();
    EditNewType();
    chooser->SoftKey(3);
    ASSERT_EQ(chooser->Level(), Selector::LEVEL_PARAMETER_TYPES);
    EXPECT_FALSE(chooser->Grid().isVisible());
    EXPECT_EQ(chooser->ParameterTypePageCount(), 3);
    EXPECT_EQ(Text(0, 0), "All");
    EXPECT_EQ(Text(0, 3), "Color");
    EXPECT_EQ(Text(1, 2), "Control");
    std::vector<int> perPage;
    for (int page = 0; page < 3; ++page) {
        int count = 0;
        // The type buttons fill ten columns of five rows, 50 to a page. The button at column 4,
        // row 5 turns the page and wraps from the last to the first.
        for (int column = 3; column <= 12; ++column)
            for (int row = 0; row < 5; ++row)
                count += Text(column, row).isEmpty() ? 0 : 1;
        perPage.push_back(count);
        Press(4, 5);
    }
    EXPECT_EQ(perPage, (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(chooser->ParameterTypePage(), 0);

    const std::vector<std::pair<const char*, bool>> picks = {{"Color_Wheel", true}, {"Pan", false}, {"Scroller", true}};
    for (const auto& [name, wheel] : picks) {
        // On the first pass the picker is still open, where key 3 would choose a category. Later
        // passes start in the parameter grid, because a pick returns there.
        if (chooser->Level() != Selector::LEVEL_PARAMETER_TYPES)
            chooser->SoftKey(3);
        Press(0, 0); // All
        int found = -1;
        // Buttons run down a column before the next one starts: index 7 is column 3 + 7 / 5 = 4,
        // row 7 % 5 = 2. Only the first page is searched.
        for (int index = 0; index < 50 && found < 0; ++index)
            if (chooser->Button(3 + index / 5, index % 5)->m_parameterTypeName == name)
                found = index;
        ASSERT_GE(found, 0) << name;
        const std::size_t linesBefore = Edited()->GetParameterLines().size();
        Press(3 + found / 5, found % 5);
        EXPECT_EQ(chooser->Level(), Selector::LEVEL_PARAMETERS) << name;
        EXPECT_EQ(Cell(1, 1).toStdString(), name);
        std::uint32_t first = 0;
        std::uint32_t second = 0;
        const bool hasLine = Edited()->FindParameterLine(Unit(0).m_parameterType, &first, &second) != nullptr;
        EXPECT_EQ(hasLine, wheel) << name;
        if (wheel) {
            EXPECT_EQ(first, 1U);
            EXPECT_EQ(second, 32U);
        } else {
            // Pan is picked after Color_Wheel, whose line already exists, so an equal count means
            // that nothing was added and nothing was dropped.
            EXPECT_EQ(Edited()->GetParameterLines().size(), linesBefore);
        }
    }
    // A category narrows the list.
    chooser->SoftKey(3);
    chooser->SoftKey(2); // Focus
    EXPECT_EQ(chooser->CurrentCategory(), 2);
    EXPECT_EQ(Text(3, 0), "Pan");
    EXPECT_EQ(Text(3, 1), "Tilt");
    EXPECT_TRUE(Text(3, 2).isEmpty());
    chooser->HandleKey(Qt::Key_Escape);
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_PARAMETERS);
    EXPECT_TRUE(chooser->Grid().isVisible());
}

// ---- ranges ----------------------------------------------------------------------------

TEST_F(PatchTypeEditorTest, TypedRangeValuesAreCutToTheirLimits)
{
    Make();
    EditRanges();
    struct CaseC {
        int column;
        std::string typed;
        std::string left;
    };
    // The Min column ignores the minus sign, so -5 leaves 5. The user columns accept it and run
    // from -32767 to 65535.
    const std::vector<CaseC> cases = {
        {Selector::RANGE_MIN, "300", "255"},        {Selector::RANGE_MIN, "256", "56"},
        {Selector::RANGE_MIN, "-5", "5"},           {Selector::RANGE_USER_MIN, "-40000", "-32767"},
        {Selector::RANGE_USER_MAX, "70000", "65535"}, {Selector::RANGE_USER_MAX, "-12", "-12"},
    };
    for (const CaseC& c : cases) {
        // Walks either way because the cases jump between columns; this relies on the column
        // values rising from left to right.
        while (chooser->RangeColumn() < c.column)
            chooser->HandleKey(Qt::Key_Right);
        while (chooser->RangeColumn() > c.column)
            chooser->HandleKey(Qt::Key_Left);
        // Qt's key codes for the digits equal their character codes, so a digit can be passed on
        // as it is.
        for (char character : c.typed)
            chooser->HandleKey(character == '-' ? int(Qt::Key_Minus) : int(character));
        EXPECT_EQ(chooser->EditBuffer().toStdString(), c.left) << c.typed;
        // Drops the buffer so that the next case starts from an unchanged range. As text is
        // pending, Escape does not leave the level.
        chooser->HandleKey(Qt::Key_Escape);
    }
}

TEST_F(PatchTypeEditorTest, StoringMinOrMaxKeepsTheRangeInOrder)
{
    Make();
    EditRanges();
    const auto store = [this](int column, const std::string& digits) {
        while (chooser->RangeColumn() < column)
            chooser->HandleKey(Qt::Key_Right);
        while (chooser->RangeColumn() > column)
            chooser->HandleKey(Qt::Key_Left);
        Type(digits);
        chooser->HandleKey(Qt::Key_Enter);
    };
    store(Selector::RANGE_MAX, "100");
    // The range is 0 to 100 at this point. A minimum of 200 would pass the maximum, so the maximum
    // is raised with it.
    store(Selector::RANGE_MIN, "200");
    EXPECT_EQ(Ranges(0)[0].m_outputFrom, 200U);
    EXPECT_EQ(Ranges(0)[0].m_outputTo, 200U);
    store(Selector::RANGE_MIN, "50");
    store(Selector::RANGE_MAX, "100");
    // Now the other way round: from 50 to 100, a maximum of 10 pulls the minimum down to 10.
    store(Selector::RANGE_MAX, "10");
    EXPECT_EQ(Ranges(0)[0].m_outputFrom, 10U);
    EXPECT_EQ(Ranges(0)[0].m_outputTo, 10U);
    EXPECT_EQ(Cell(1, 1), "10");
    EXPECT_EQ(Cell(1, 2), "10");
}

TEST_F(PatchTypeEditorTest, NewInsertAndDeleteKeepOneSingleRangeFlagPerLoneRange)
{
    Make();
    EditRanges();
    const auto flags = [this]() {
        std::vector<int> all;
        for (const FixtureSlotC& range : Ranges(0))
            all.push_back(range.m_onlySlot);
        return all;
    };
    chooser->SoftKey(1); // Insert before the first
    EXPECT_EQ(chooser->CurrentRange(), 0);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0}));
    chooser->SoftKey(0);
    // The cursor was on range 0, so index 2 shows that New appends at the end rather than after
    // the current range.
    EXPECT_EQ(chooser->CurrentRange(), 2);
    EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));
    chooser->SoftKey(2);
    chooser->SoftKey(2);
    EXPECT_EQ(flags(), std::vector<int>{1});
    // Unlike the last parameter, the last range may be deleted; the current index then becomes -1.
    chooser->SoftKey(2);
    EXPECT_TRUE(Ranges(0).empty());
    EXPECT_EQ(chooser->CurrentRange(), -1);
    // Keys do nothing without ranges; New and Insert still add the first.
    Type("5");
    EXPECT_TRUE(chooser->EditBuffer().isEmpty());
    chooser->SoftKey(1);
    EXPECT_EQ(chooser->CurrentRange(), 0);
    EXPECT_EQ(flags(), std::vector<int>{1});
}

TEST_F(PatchTypeEditorTest, ALabelKeepsSixtyFourCharactersAndNoControlCharacter)
{
    Make();
    EditRanges();
    context.label = QString(70, QLatin1Char('L'));
    chooser->SoftKey(3);
    EXPECT_EQ(chooser->RangeColumn(), Selector::RANGE_LABEL);
    EXPECT_EQ(std::string(Ranges(0)[0].GetName()), std::string(64, 'L'));
    EXPECT_EQ(context.prompts.back(), "Enter range name: ");
    // The carriage return inside the label has to be stored as a space, not cut out, so the two
    // words stay apart.
    context.label = QStringLiteral("Open\rWhite");
    chooser->HandleKey(Qt::Key_Return);
    EXPECT_STREQ(Ranges(0)[0].GetName(), "Open White");
    EXPECT_EQ(Cell(1, 5), "Open White");
    EXPECT_FALSE(context.lockedInDialog);
}

TEST_F(PatchTypeEditorTest, ATypeRemovedBehindTheEditorSendsItBackToTheList)
{
    Make();
    EditRanges();
    // Removes the type straight from the library without telling the chooser, which is two levels
    // deep in it; DoRefresh has to notice that it is gone.
    ASSERT_TRUE(context.library.RemoveUserDesc(Edited()));
    chooser->DoRefresh();
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_FIXTURES);
    EXPECT_EQ(chooser->CurrentFixture(), -1);
}

TEST_F(PatchTypeEditorTest, HidingTheChooserCommitsTheTypedValueAndReturnsToTheShowMode)
{
    Make();
    EditRanges();
    chooser->HandleKey(Qt::Key_Right);
    Type("7");
    // No Enter was pressed, so the 7 is still in the buffer. Hiding has to store it before the
    // level is reset, as the buffer belongs to the range grid.
    chooser->hide();
    EXPECT_EQ(chooser->Level(), Selector::LEVEL_BROWSE);
    EXPECT_EQ(chooser->CurrentMode(), Selector::MODE_SHOW);
    EXPECT_FALSE(chooser->Grid().isVisible());
    ASSERT_NE(Edited(), nullptr);
    EXPECT_EQ(Ranges(0)[0].m_outputFrom, 7U);
}

} // namespace
