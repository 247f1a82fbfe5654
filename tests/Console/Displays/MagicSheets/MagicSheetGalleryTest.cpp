// Pictures of the magic sheets for the developer to look at: one sheet of
// all four kinds in the live view (plain and reference view) and in the
// editor.

#include "MagicSheetFixture.h"

#include "tests/Console/Displays/GalleryShot.h"

#include "Console/Core/MagicSheetBoxC.h"
#include "Console/Core/MagicSheetLabelC.h"
#include "Console/Core/MagicSheetLineC.h"
#include "Console/Displays/MagicSheets/DisplayMagicSheetEditorC.h"
#include "Console/Displays/MagicSheets/MagicSheetLiveRecordC.h"
#include "Controls/QGridControl.h"
#include "ShowDataObjects/Core/LevelDataC.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {

class MagicSheetGalleryTest : public MagicSheetTest {
protected:
    // Puts the box, the line and the label at index 0 to 2 and four channel symbols after them. It
    // has to run before the view is made, so that the first refresh already finds the items and
    // levels.
    void Fill()
    {
        sheet->AddItem(std::make_unique<MagicSheetBoxC>(QPoint(-260, -160)), false);
        sheet->Items().back()->StretchH(100);
        sheet->AddItem(std::make_unique<MagicSheetLineC>(QPoint(-240, 120)), false);
        sheet->Items().back()->StretchH(150);
        auto label = std::make_unique<MagicSheetLabelC>(QPoint(-60, -150), list->TextMetrics());
        label->SetProperty(MagicSheetLabelC::ROW_NAME, "Upstage electric");
        label->SetProperty(MagicSheetLabelC::ROW_FONT_HEIGHT, "14");
        label->Resize(0);
        sheet->AddItem(std::move(label), false);
        context.moving = {3, 4};
        // The symbols stand 90 apart, at x -120, -30, 60 and 150.
        for (int channel = 1; channel <= 4; ++channel)
            AddChannel(channel, -210 + 90 * channel, -100);
        context.Live(1, 1, 100.0).SetEffect(0.0); // a stopped effect
        context.Live(2, 1, 33.333).SetState(2);
        context.Live(2, 1, 33.333).SetDelay(1500); // an amber marker
        context.Live(3, 1, 75.0);
        context.Live(3, 11, 40.0).SetState(3);
        context.Live(3, 2, 50.0);
        context.Live(4, 1, 12.5).SetValueB(23);
        context.Live(4, 20, 10.0).SetEffect(20000.0);
        context.Live(4, 20, 10.0).SetTime(3000); // the lower mark
        context.selection.FindChannel(2, true);
        context.lastSelection.FindChannel(3, true);
        // Has to come last, because AddChannel clears the selection. Index 2 is the label.
        sheet->SetSelected(sheet->Items()[2].get());
    }
};

// Saves the picture and checks no values; the result is judged by eye.
TEST_F(MagicSheetGalleryTest, LiveView)
{
    Fill();
    QMagicSheetControl& sheetView = MakeView(640, 420);
    sheetView.RefreshElement();
    SaveGalleryShot(sheetView, "magicsheet_live.png");
}

TEST_F(MagicSheetGalleryTest, LiveReferenceView)
{
    Fill();
    // Replaces part of what Fill() set. Numbers are scaled by 10000, so palette 40000 of list 1
    // reads IP4 and effect 30000 reads E3.
    context.Live(3, 1, 75.0).GetLevelData()->SetSource(LevelDataC::REF_PALETTE, TObjectId(40000.0, 1.0, -1.0));
    context.Live(2, 1, 33.333).SetEffect(30000.0);
    QMagicSheetControl& sheetView = MakeView(640, 420);
    sheetView.SetAltView1(true);
    // The records hold the texts of the last refresh, so the changed view needs another one before
    // they are read.
    sheetView.RefreshElement();
    EXPECT_EQ(sheetView.Records().at(2)->rows[0].text, "IP4");
    EXPECT_EQ(sheetView.Records().at(1)->rows[0].text, "E3");
    SaveGalleryShot(sheetView, "magicsheet_live_reference.png");
}

TEST_F(MagicSheetGalleryTest, EditView)
{
    Fill();
    QMagicSheetControl& sheetView = MakeView(640, 420, true);
    sheetView.Redraw();
    SaveGalleryShot(sheetView, "magicsheet_edit.png");
}

TEST_F(MagicSheetGalleryTest, Editor)
{
    Fill();
    // A local object, destroyed at the end of the case and so before TearDown() destroys the list
    // it points to.
    DisplayMagicSheetEditorC editor(nullptr, list.get());
    editor.resize(900, 500);
    editor.SetSheet(sheet);
    editor.show();
    // Fills the property grid from the selected label; the picture is taken directly afterwards.
    editor.propertyChanged();
    SaveGalleryShot(editor, "magicsheet_editor.png");
    // The name's value chosen: the current cell keeps its text readable.
    QGridControl& grid = editor.PropertyGrid();
    // The centre is in the grid's own coordinates, which fits because the events go to the grid
    // and not to the editor.
    const QPoint value = grid.CellRect(5, 1).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(value), QPointF(grid.mapToGlobal(value)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &press);
    // Completes the click, so the grid is not left with a pressed button. The state of held
    // buttons is empty, since the released one no longer counts.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(value), QPointF(grid.mapToGlobal(value)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &release);
    SaveGalleryShot(editor, "magicsheet_editor_value.png");
}

} // namespace
