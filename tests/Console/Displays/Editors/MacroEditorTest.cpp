// The macro editor: the contents column, the rows that fit, following the
// context's target, and recording, storing and dropping entries.

#include "tests/Console/Displays/Cia/AboutShowFixture.h"
#include "tests/Console/Displays/GalleryShot.h"

#include "CommandLine/KeyNames/KeyNameTable.h"
#include "Console/Displays/Editors/DisplayMacroEditorC.h"
#include "Controls/QGridControl.h"
#include "Controls/QMacroEditorControl.h"
#include "ShowDataObjects/Objects/CommandItemC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/MacroListC.h"
#include "Text/TextCatalogueC.h"

#include <string>
#include <vector>

namespace {

// Key numbers as the macros store them; the tests use the same ones to record a key and to check
// what was stored.
constexpr int KEY_CUE = 26;
constexpr int KEY_ENTER = 38;
constexpr int KEY_SOFTKEY_4 = 125;

// Drives the editor without a console around it: macros are put into the show's list, keys are
// passed in by hand, and the calls the editor makes to its host are kept as text in the order they
// came.
class MacroEditorTest : public AboutShowTest {
protected:
    void SetUp() override
    {
        AboutShowTest::SetUp();
        if (IsSkipped())
            return;
        // All three callbacks write to the same list, so a test can check that a page change came
        // before its message.
        DisplayMacroEditorC::HostC host;
        host.showDefaultPage = [this] { calls.push_back("default page"); };
        host.showPage = [this](int type) { calls.push_back("page " + std::to_string(type)); };
        host.setMessage = [this](const QString& text) { calls.push_back("message " + text.toStdString()); };
        editor = std::make_unique<DisplayMacroEditorC>(nullptr, std::move(host));
    }

    MacroListC& Macros() { return *showData.GetMacroList(); }
    void AddMacros(int count)
    {
        for (int number = 1; number <= count; ++number)
            Macros().AddKey(number, KEY_CUE, false);
    }
    // Gives the grid a height and rebuilds the rows.
    void GridHeight(int height)
    {
        // The number of rows follows from the grid's height, so macros added before this call
        // appear only once positionChanged has rebuilt the rows.
        editor->Grid()->resize(600, height);
        editor->positionChanged(0);
    }
    QString Cell(int row, int column) const
    {
        QString text;
        editor->Grid()->GetCellText(row, column, text);
        return text;
    }
    // Flattens the control's lines into one list, so the result does not depend on where a line
    // wraps. The empty text at the end is the closing entry.
    std::vector<QString> Tokens() const
    {
        std::vector<QString> tokens;
        QMacroEditorControl& control = *editor->Control();
        for (int line = 0; line < control.GetLineCount(); ++line)
            for (int i = 0; i < control.GetTokenCount(line); ++i)
                tokens.push_back(control.GetTokenText(line, i));
        return tokens;
    }
    void StartRecording()
    {
        // The edit state has to be on first; Return then places the cursor in the current macro,
        // and only from there on are keys recorded.
        editor->SetCursorMode(true);
        editor->HandleKey(Qt::Key_Return);
    }

    // Declared before the editor, whose callbacks write to it, so it is destroyed after the
    // editor.
    std::vector<std::string> calls;
    std::unique_ptr<DisplayMacroEditorC> editor;
};

TEST_F(MacroEditorTest, ContentsShowTheItemsUntilTheCounterReaches199)
{
    CommandItemListC items;
    items.AddText("AB", CommandItemC::KIND_TEXT, false, 0);
    items.AddKey(KEY_ENTER, false, 0);
    items.AddNumber(5, false, 0);
    // Each item is followed by a blank, the last one too, and an Enter is written as the single
    // character \x0F.
    EXPECT_EQ(DisplayMacroEditorC::ContentsText(items), QStringLiteral("AB \x0F 5 "));

    // 19 texts of 9 characters count 190; an Enter takes it to 195, the
    // next text of 3 characters to 199: left out, and so is the short one after.
    CommandItemListC longItems;
    for (int i = 0; i < 19; ++i)
        longItems.AddText("ABCDEFGHI", CommandItemC::KIND_TEXT, false, 0);
    // Enter counts 5 but writes only 2 characters, so the counter runs ahead of the text: it
    // stands at 195 while the text has 190 + 2 = 192.
    longItems.AddKey(KEY_ENTER, false, 0);
    longItems.AddText("XYZ", CommandItemC::KIND_TEXT, false, 0);
    // On its own this would fit, 195 + 2 = 197, but the text ends at the first item that does not,
    // so no later item can appear after a gap.
    longItems.AddText("Q", CommandItemC::KIND_TEXT, false, 0);
    const QString text = DisplayMacroEditorC::ContentsText(longItems);
    EXPECT_TRUE(text.endsWith(QStringLiteral("ABCDEFGHI \x0F ")));
    EXPECT_FALSE(text.contains('Q'));
    EXPECT_LE(text.size(), 198);
}

TEST_F(MacroEditorTest, RowsThatFitAndTheTargetScrolledIntoView)
{
    AddMacros(22);
    GridHeight(400);
    EXPECT_EQ(editor->GetVisibleVertCount(), 9);
    // Row 0 is not used for a macro; the first one is in row 1.
    EXPECT_EQ(Cell(1, 0), "1");
    EXPECT_EQ(editor->CurrentMacro(), 1.0);

    context.kind = DisplayMacroEditorC::CONTEXT_KIND_MACROS;
    // With 9 rows for 22 macros the top row becomes 22 - 9 = 13, so row 1 shows macro 14 and row 9
    // macro 22. Macro 20 is then in row 20 - 13 = 7 and has style 1, the current one; other filled
    // rows have style 2.
    context.target = TObjectId(20.0, -1.0, -1.0);
    editor->RefreshElement();
    EXPECT_EQ(editor->GetTopRow(), 13);
    EXPECT_EQ(Cell(1, 0), "14");
    EXPECT_EQ(Cell(9, 0), "22");
    EXPECT_EQ(editor->CellStyle(7, 1), 1); // macro 20
    EXPECT_EQ(editor->CellStyle(6, 1), 2);

    // Past the macros: empty rows, no clamp.
    editor->SetTopRow(40);
    editor->RefreshElement();
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(editor->CellStyle(1, 0), 0);

    // Too low for even one macro; the grid then has no rows at all instead of a negative count.
    GridHeight(81);
    EXPECT_EQ(editor->GetVisibleVertCount(), 0);
    EXPECT_EQ(editor->Grid()->GetRowCount(), 0);
}

TEST_F(MacroEditorTest, TheCurrentMacroFillsTheControlWithAClosingEntry)
{
    // Macro 3 is the only one, so it is in row 1 and is the current macro: rows follow the list,
    // not the macro numbers.
    Macros().AddText(3, "AB", false);
    Macros().AddKey(3, KEY_ENTER, false);
    Macros().AddNumber(3, 5, false);
    GridHeight(400);
    EXPECT_EQ(Cell(1, 2), QStringLiteral("AB \x0F 5 "));
    // The cell paints the Enter character as a return arrow.
    EXPECT_EQ(editor->Grid()->ShownText(Cell(1, 2)), QStringLiteral("AB \u21B5 5 "));
    // The control gets one entry more than the macro has. The empty closing entry gives the cursor
    // a place behind the last item, so that keys can be added at the end.
    EXPECT_EQ(Tokens(), (std::vector<QString>{"AB", QStringLiteral("\x0F"), "5", ""}));
}

TEST_F(MacroEditorTest, ReturnRecordsASecondReturnStoresAndEscapeDrops)
{
    Macros().AddKey(2, KEY_CUE, false);
    GridHeight(400);
    // Edit state off: keys are not recorded.
    EXPECT_EQ(editor->RecordKey(KEY_CUE, 0), 0);
    editor->SetCursorMode(true);
    EXPECT_EQ(editor->RecordKey(KEY_CUE, 0), 2); // no cursor yet
    editor->HandleKey(Qt::Key_Return);
    // The first Return opens the recording page and then sets its message; nothing is stored yet.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "page 74", "message " + GetText(31, 23).toStdString()}));
    // Without a key number the character counts and is recorded as a text item.
    EXPECT_EQ(editor->RecordKey(-1, '7'), 0);
    EXPECT_EQ(editor->RecordKey(KEY_ENTER, 0), 0);
    EXPECT_EQ(editor->RecordKey(-1, 0), 0); // a soft key without a key records nothing
    // Refreshes leave the recorded entries alone.
    editor->RefreshElement();
    calls.clear();
    // The second Return stores the entries, goes back to the default page, clears the message and
    // ends the edit state.
    editor->HandleKey(Qt::Key_Return);
    EXPECT_EQ(calls, (std::vector<std::string>{"default page", "message "}));
    EXPECT_FALSE(editor->IsCursorMode());
    const CommandItemListC* macro = Macros().FindOrCreate(2, false);
    ASSERT_NE(macro, nullptr);
    // The cursor starts on the first entry and each recorded key goes in front of it: "7" and
    // Enter, then the old Cue. The call with neither key nor character added nothing, and the
    // closing entry is not stored.
    ASSERT_EQ(macro->Count(), 3U);
    EXPECT_EQ(macro->Items()[0].GetKind(), CommandItemC::KIND_TEXT);
    EXPECT_STREQ(macro->Items()[0].GetText(), "7");
    EXPECT_EQ(macro->Items()[1].GetNumber(), KEY_ENTER);
    EXPECT_EQ(macro->Items()[2].GetNumber(), KEY_CUE);

    StartRecording();
    editor->RecordKey(KEY_CUE, 0);
    // Escape ends the edit state without storing, so the macro still has its three items and not
    // four.
    editor->HandleKey(Qt::Key_Escape);
    EXPECT_FALSE(editor->IsCursorMode());
    EXPECT_EQ(Macros().FindOrCreate(2, false)->Count(), 3U);
}

TEST_F(MacroEditorTest, Softkey4DeletesAndStoringOnlyTheClosingEntryLeavesAnEmptyMacro)
{
    Macros().AddKey(4, KEY_CUE, false);
    Macros().AddKey(4, KEY_ENTER, false);
    GridHeight(400);
    StartRecording();
    // Softkey 4 is not recorded as a key: it deletes the entry under the cursor. That is the first
    // one, Cue, so Enter and the closing entry are left.
    EXPECT_EQ(editor->RecordKey(KEY_SOFTKEY_4, 0), 0);
    EXPECT_EQ(Tokens(), (std::vector<QString>{QStringLiteral("\x0F"), ""}));
    editor->RecordKey(KEY_SOFTKEY_4, 0);
    editor->RecordKey(KEY_SOFTKEY_4, 0); // the closing entry stays
    EXPECT_EQ(Tokens(), std::vector<QString>{""});
    editor->HandleKey(Qt::Key_Return);
    // Passing false does not create the macro, so a result other than null shows that storing
    // nothing emptied macro 4 but did not remove it.
    const CommandItemListC* macro = Macros().FindOrCreate(4, false);
    ASSERT_NE(macro, nullptr);
    EXPECT_TRUE(macro->IsEmpty());
}

TEST_F(MacroEditorTest, KeysAreRecordedByTheirNameTokenAndReturnWithoutAMacroLeaves)
{
    editor->SetCursorMode(true);
    // There is no macro to put the cursor in, so Return leaves the edit state at once and neither
    // opens the recording page nor sets a message.
    editor->HandleKey(Qt::Key_Return); // no macro at all
    EXPECT_FALSE(editor->IsCursorMode());
    EXPECT_EQ(calls, std::vector<std::string>{"default page"});

    Macros().AddKey(1, KEY_CUE, false);
    GridHeight(400);
    StartRecording();
    editor->RecordKey(KEY_CUE, 0);
    // The expected text comes from the key name table, so the test holds whatever name the table
    // gives the key.
    EXPECT_EQ(editor->Control()->GetTokenText(0, 0), QString::fromStdString(GetKeyNameToken(KEY_CUE)));
    EXPECT_EQ(editor->GetDisplayType(), 25);
    EXPECT_EQ(editor->GetMacroEditor(), editor.get());
}

TEST_F(MacroEditorTest, Gallery)
{
    Macros().AddText(1, "Go", false);
    Macros().AddKey(1, KEY_ENTER, false);
    Macros().AddKey(2, KEY_CUE, false);
    Macros().AddNumber(2, 5, false);
    Macros().AddKey(2, KEY_ENTER, false);
    // Here true creates macro 3, so that it can be given a label before it has any item.
    Macros().FindOrCreate(3, true)->SetLabel("House lights");
    Macros().AddKey(3, KEY_CUE, false);
    editor->resize(800, 560);
    editor->show();
    // Lets the layout and paint events that show() has posted run before the picture is taken.
    QCoreApplication::processEvents();
    SaveGalleryShot(*editor, "editors_macro_editor.png");
}

} // namespace
