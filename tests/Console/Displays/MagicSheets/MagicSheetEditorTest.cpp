// The magic sheet editor: the sheet it opens, the tools and wheels, the
// property grid, renaming and deleting, and the workspace's modal count.

#include "MagicSheetFixture.h"

#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Displays/MagicSheets/MagicSheetServicesC.h"
#include "Controls/QGridControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class MagicSheetEditorTest : public MagicSheetTest {
protected:
    // The base class can skip the case before it has made the list and the sheet. The check keeps
    // the editor from being built on them.
    void SetUp() override
    {
        MagicSheetTest::SetUp();
        if (IsSkipped())
            return;
        editor = std::make_unique<DisplayMagicSheetEditorC>(nullptr, list.get());
        editor->resize(900, 600);
        editor->SetSheet(sheet);
        editor->show();
        QCoreApplication::processEvents();
    }
    // The editor holds a raw pointer to the list, so it has to go before the base class destroys
    // the list.
    void TearDown() override
    {
        editor.reset();
        MagicSheetTest::TearDown();
    }

    // Sends the event straight to the editor, past the child widget that lies under the point. The
    // position is therefore in the editor's own coordinates.
    void Click(QPoint at, QEvent::Type type = QEvent::MouseButtonPress)
    {
        QMouseEvent event(type, QPointF(at), editor->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(editor.get(), &event);
    }

    std::unique_ptr<DisplayMagicSheetEditorC> editor;
};

TEST_F(MagicSheetEditorTest, ANewSheetTakesTheNextFreeNumber)
{
    MagicSheetServicesC services(*list);
    // An empty name creates a sheet with each call, so three calls give three names. The name of
    // an existing sheet returns that very sheet.
    EXPECT_EQ(services.SheetToEdit("")->Name(), "new");
    EXPECT_EQ(services.SheetToEdit("")->Name(), "new (2)");
    EXPECT_EQ(services.SheetToEdit("")->Name(), "new (3)");
    EXPECT_EQ(services.SheetToEdit("Stage"), sheet);
    EXPECT_EQ(editor->GetDisplayType(), 52);
    EXPECT_EQ(editor->GetTitle(), "Magic Sheet Editor - Stage");
}

TEST_F(MagicSheetEditorTest, ToolsInsertAtTheCentreAndTheWheelsStepTheSelection)
{
    editor->toolPositionChanged(0); // select mode: the wheel does nothing
    EXPECT_EQ(editor->Tool(), DisplayMagicSheetEditorC::TOOL_LINE);
    Click(editor->InsertButton().center());
    EXPECT_EQ(editor->Mode(), DisplayMagicSheetEditorC::MODE_INSERT);
    editor->toolPositionChanged(0);
    EXPECT_EQ(editor->Tool(), DisplayMagicSheetEditorC::TOOL_BOX);
    // The tool is kept in the editor and in its view, and a wheel step has to change both.
    EXPECT_EQ(editor->View().Tool(), QMagicSheetControl::TOOL_BOX);
    // Three steps back from the second tool would pass the start. The position stops at the first
    // tool and does not wrap round.
    editor->toolPositionChanged(-3);
    EXPECT_EQ(editor->Tool(), DisplayMagicSheetEditorC::TOOL_LINE);

    // Starts at the line tool and steps on after the first three inserts, so the four items come
    // from four different tools. Their index in the sheet follows that order: box 1, label 2.
    for (int step = 0; step < 4; ++step) {
        editor->insertItem();
        if (step < 3)
            editor->toolPositionChanged(1);
    }
    ASSERT_EQ(sheet->Items().size(), 4u);
    for (const auto& item : sheet->Items())
        EXPECT_EQ(item->Rect().topLeft(), QPoint(0, 0));
    // A newly inserted item becomes the selection, which is the item the wheels act on.
    EXPECT_EQ(sheet->Selected(), sheet->Items()[3].get());
    EXPECT_EQ(sheet->Channels().size(), 1u);

    // The label: stretching and rotating change nothing, a size step does.
    MagicSheetItemC* label = sheet->Items()[2].get();
    sheet->SetSelected(label);
    const QRect before = label->Rect();
    editor->stretchHPositionChanged(5);
    editor->stretchVPositionChanged(5);
    editor->rotatePositionChanged(5);
    EXPECT_EQ(label->Rect(), before);
    editor->sizePositionChanged(1);
    EXPECT_EQ(static_cast<MagicSheetLabelC*>(label)->Points(), 11);
    QString value;
    // Row 8 holds the font height, so the wheel's change must also appear in the property grid.
    editor->PropertyGrid().GetCellText(8, 1, value);
    EXPECT_EQ(value, "11");

    // The box stretches.
    sheet->SetSelected(sheet->Items()[1].get());
    editor->stretchHPositionChanged(5);
    // The box was 100 wide from x 0. A stretch of 5 moves both sides out by 5, which gives x -5
    // and width 110; the height stays.
    EXPECT_EQ(sheet->Items()[1]->Rect(), QRect(-5, 0, 110, 100));
}

TEST_F(MagicSheetEditorTest, AFontHeightFromTheGridRedrawsTheLabelAndLeavesModalModeOnce)
{
    Click(editor->InsertButton().center());
    editor->toolPositionChanged(1);
    editor->toolPositionChanged(1); // label
    editor->insertItem();
    auto* label = static_cast<MagicSheetLabelC*>(sheet->Selected());
    ASSERT_NE(label, nullptr);
    // Fills the grid from the current selection. It is called directly, so the row can be read
    // without waiting for a signal.
    editor->propertyChanged();
    QString name;
    editor->PropertyGrid().GetCellText(8, 0, name);
    EXPECT_EQ(name, "font height");

    QLineEdit field;
    field.setText("20");
    editor->gridNotify(QGridControl::kNotifyEditorOpened, 0, 8, 1, &field);
    // The workspace adds 1 on entering and subtracts 1 on leaving. A value of 0 afterwards proves
    // that the two calls balance, and -1 would show that the mode was left twice.
    EXPECT_EQ(modalWorkspace.modal, 1);
    editor->gridNotify(QGridControl::kNotifyValueWritten, 0, 8, 1, &field);
    EXPECT_EQ(label->Points(), 20);
    EXPECT_EQ(modalWorkspace.modal, 0);
    // The editor's close after the confirmation leaves nothing twice.
    editor->gridNotify(QGridControl::kNotifyEditorClosed, 0, 8, 1, nullptr);
    EXPECT_EQ(modalWorkspace.modal, 0);
    EXPECT_FALSE(editor->IsModal());

    // With nothing selected the grid is cleared.
    sheet->SetSelected(nullptr);
    editor->propertyChanged();
    editor->PropertyGrid().GetCellText(8, 0, name);
    EXPECT_EQ(name, QString());
}

TEST_F(MagicSheetEditorTest, RenamingToAUsedNameChangesNothing)
{
    list->GetSheet("Used", true, false);
    const QPoint onName = editor->NameLabel().geometry().center();
    Click(onName, QEvent::MouseButtonDblClick);
    ASSERT_TRUE(editor->NameField().isVisible());
    EXPECT_EQ(modalWorkspace.modal, 1);
    editor->NameField().setText("Used");
    editor->returnPressed();
    editor->editingFinished(); // Return brings both
    // The first of the two calls ends the renaming and leaves the modal mode. The second has to
    // find nothing left to do.
    EXPECT_EQ(modalWorkspace.modal, 0);
    EXPECT_EQ(sheet->Name(), "Stage");
    EXPECT_EQ(editor->NameLabel().text(), "Stage");

    Click(onName, QEvent::MouseButtonDblClick);
    editor->NameField().setText("Front");
    // Without Return, as when the field loses the focus, this call alone has to apply the new
    // name.
    editor->editingFinished();
    EXPECT_EQ(sheet->Name(), "Front");
    EXPECT_EQ(editor->NameLabel().text(), "Front");
    EXPECT_EQ(modalWorkspace.modal, 0);
}

TEST_F(MagicSheetEditorTest, DeletingTheSheetClosesItsTab)
{
    editor->deleteSheet();
    EXPECT_EQ(list->GetSheet("Stage", false, false), nullptr);
    EXPECT_TRUE(list->ActiveSheets().empty());
    EXPECT_EQ(modalWorkspace.closed, 1);
    // The editor must drop its pointer to the deleted sheet, since later calls would otherwise use
    // a sheet that no longer exists.
    EXPECT_EQ(editor->Sheet(), nullptr);
    editor->insertItem(); // without a sheet nothing happens
}

TEST_F(MagicSheetEditorTest, LeavingTheEditorLeavesItsModalMode)
{
    editor->gridNotify(QGridControl::kNotifyEditorOpened, 0, 5, 1, nullptr);
    editor->gridNotify(QGridControl::kNotifyEditorOpened, 0, 5, 1, nullptr);
    // Two openings in a row count as one, so a single leave is enough to return to 0.
    EXPECT_EQ(modalWorkspace.modal, 1);
    // The destructor has to leave the modal mode, because no closing notification arrives after
    // it.
    editor.reset();
    EXPECT_EQ(modalWorkspace.modal, 0);
}

} // namespace
