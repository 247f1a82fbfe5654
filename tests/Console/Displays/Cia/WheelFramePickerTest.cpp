// The wheel chooser's content picker: paging the three levels, picking a
// frame's content, the kind tabs, "Open Frame", "Cancel", positioning on an
// existing frame, the ignored press and gobo icons.

#include "tests/Console/Displays/Cia/PatchWheelSelectorFixture.h"
#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Support/GalleryUnderTsan.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// Drives the wheel chooser with grid, tab and button presses, then checks what the picker shows
// and what lands in the wheel's member list. Each test fills the library first and then brings a
// chosen wheel into edit mode, mostly through EditWheel(), because the picker is entered from
// there. A tab number changes meaning with the mode: tab 2 is Edit on the grid but Gobo in the
// picker, and tab 5 leads from the list to edit mode but is Open Frame in the picker.
class WheelFramePickerTest : public PatchWheelSelectorTest {
protected:
    // A user wheel of the gels, selected, in edit mode.
    void EditWheel(const std::vector<GenericDescC*>& frames)
    {
        AddWheel("mine", frames);
        Make();
        Choose(0);
        chooser->TabPressed(5);
        ASSERT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    }
    // Row n stands for frame n, which is Members()[n - 1]. The row after the last frame is "New",
    // so with five frames a press on row 6 adds one.
    void SelectFrame(int row) { chooser->gridNotify(QGridControl::kNotifyPress, 0, row, 1, nullptr); }
};

TEST_F(WheelFramePickerTest, SixteenItemsPageFifteenAndOne)
{
    const std::vector<GenericDescC*> gels = Gels(16);
    EditWheel({});
    chooser->TabPressed(0); // Insert opens the picker on a new frame
    ASSERT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
    EXPECT_EQ(Group(0)->Text(), "Lee");
    EXPECT_EQ(SubGroup(0)->Text(), "Primary");
    EXPECT_EQ(Item(0)->BottomText(), "#Red 1");
    EXPECT_EQ(Item(14)->BottomText(), "#Red 15");
    EXPECT_EQ(Item(0)->FaceColor(), QColor(200, 20, 20));
    // Button (5, 5) steps a page forward and (6, 5) a page back. ItemPage() is the index of the
    // first item shown, not a page number: 16 items give pages starting at 0 and 15, and since 15
    // + 15 = 30 lies past the end, a second step stays at 15.
    PressButton(5, 5);
    EXPECT_EQ(chooser->ItemPage(), 15);
    EXPECT_EQ(Item(0)->BottomText(), "#Red 16");
    EXPECT_EQ(Item(1)->BottomText(), "");
    PressButton(5, 5);
    EXPECT_EQ(chooser->ItemPage(), 15);
    PressButton(6, 5);
    EXPECT_EQ(chooser->ItemPage(), 0);
    PressButton(6, 5);
    EXPECT_EQ(chooser->ItemPage(), 0);
    // The empty button and the group arrows of a single page do nothing.
    PressButton(4, 5);
    PressButton(0, 5);
    EXPECT_EQ(chooser->GroupPage(), 0);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
}

TEST_F(WheelFramePickerTest, APickThroughEditReturnsWithTheGridAtTheFrame)
{
    const std::vector<GenericDescC*> gels = Gels(5);
    EditWheel(gels);
    SelectFrame(3);
    chooser->TabPressed(2); // Edit
    ASSERT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
    EXPECT_EQ(chooser->SelectedItem(), 2);
    // The item buttons fill columns 4 to 6 row by row, so (5, 1) is 1 * 3 + (5 - 4) = item 4.
    PressButton(5, 1); // item 4: "Red 5"
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    // A pick for an existing frame scrolls to the row below it: frame 3 gives row 4.
    EXPECT_EQ(chooser->ScrolledRow(), 4);
    ASSERT_EQ(Wheels()[0]->Members().size(), 5U);
    EXPECT_EQ(Wheels()[0]->Members()[2], gels[4]);

    // A pick for a frame added by a tap on "New" scrolls to the end.
    chooser->gridNotify(QGridControl::kNotifyPress, 0, 6, 1, nullptr);
    ASSERT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
    PressButton(4, 0); // dropped: the tap's own press
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
    // The flag covers a single press, so the same button pressed again below does pick item 0.
    EXPECT_FALSE(chooser->IgnoresNextPress());
    PressButton(4, 0); // item 0
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    ASSERT_EQ(Wheels()[0]->Members().size(), 6U);
    EXPECT_EQ(Wheels()[0]->Members()[5], gels[0]);
    EXPECT_EQ(chooser->ScrolledRow(), chooser->Grid().GetRowCount() - 1);
}

TEST_F(WheelFramePickerTest, KindTabsSelectTheFirstGroupAndSubGroupAndNoItem)
{
    Gels(2);
    AddGel("Rosco", "Supergel", "Blue", 2);
    AddGobo("Rosco", "Breakups", "Leaves");
    EditWheel({});
    chooser->TabPressed(0);
    chooser->TabPressed(2); // Gobo
    EXPECT_EQ(chooser->ContentKind(), CIAPatchWheelSelectorC::CONTENT_GOBO);
    EXPECT_EQ(SubGroup(0)->Text(), "Breakups");
    chooser->TabPressed(1); // Color
    EXPECT_EQ(chooser->ContentKind(), CIAPatchWheelSelectorC::CONTENT_COLOR);
    EXPECT_EQ(chooser->SelectedGroup(), 0);
    EXPECT_EQ(chooser->SelectedSubGroup(), 0);
    EXPECT_EQ(chooser->SelectedItem(), -1);
    // "Supergel" was added only under Rosco, so group 0 is expected to be Rosco here although
    // Lee's gels were added first.
    EXPECT_EQ(SubGroup(0)->Text(), "Supergel");
    EXPECT_FALSE(Item(0)->IsSelected());
    chooser->TabPressed(3); // Effect: an empty list
    // With nothing to select, both indexes must fall to -1 instead of keeping the 0 that the Color
    // tab left.
    EXPECT_EQ(chooser->SelectedGroup(), -1);
    EXPECT_EQ(chooser->SelectedSubGroup(), -1);
    EXPECT_EQ(Group(0)->Text(), "");
}

TEST_F(WheelFramePickerTest, APlaceholderFrameOpensOnTheFirstEntries)
{
    ColorFilterDescC* placeholder = AddGel("Lee", "Primary", "Any gel", 1, kGelPlaceholder);
    Gels(3);
    EditWheel({placeholder});
    SelectFrame(1);
    chooser->TabPressed(2);
    ASSERT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_PICKER);
    EXPECT_EQ(chooser->SelectedGroup(), 0);
    EXPECT_EQ(chooser->SelectedSubGroup(), 0);
    // Opening on a placeholder frame does select item 0, whereas a kind tab leaves the item at -1.
    EXPECT_EQ(chooser->SelectedItem(), 0);
}

TEST_F(WheelFramePickerTest, CancelRemovesAnInsertedFrameAndKeepsAnEditedOne)
{
    const std::vector<GenericDescC*> gels = Gels(3);
    EditWheel(gels);
    SelectFrame(2);
    chooser->TabPressed(0); // Insert before frame 2
    ASSERT_EQ(Wheels()[0]->Members().size(), 4U);
    EXPECT_EQ(chooser->SelectedFrame(), 2);
    chooser->TabPressed(6);
    EXPECT_EQ(chooser->GetMode(), CIAPatchWheelSelectorC::MODE_EDIT);
    EXPECT_EQ(Wheels()[0]->Members(), gels);
    // Frames count from 1, so 0 means that no frame is selected once the inserted one is gone.
    EXPECT_EQ(chooser->SelectedFrame(), 0);

    SelectFrame(2);
    chooser->TabPressed(2); // Edit
    chooser->TabPressed(6);
    EXPECT_EQ(Wheels()[0]->Members(), gels);
    EXPECT_EQ(chooser->SelectedFrame(), 2);
}

TEST_F(WheelFramePickerTest, OpenFramePutsThePlaceholderBack)
{
    // The placeholder is in the library but not in the wheel, so Open Frame has to look it up to
    // put it into frame 1.
    ColorFilterDescC* placeholder = AddGel("Lee", "Primary", "Any gel", 1, kGelPlaceholder);
    const std::vector<GenericDescC*> gels = Gels(2);
    EditWheel(gels);
    SelectFrame(1);
    chooser->TabPressed(2);
    chooser->TabPressed(5);
    EXPECT_EQ(Wheels()[0]->Members()[0], placeholder);
    EXPECT_EQ(chooser->ScrolledRow(), 2);
}

TEST_F(WheelFramePickerTest, GoboIconsComeFromTheKeyFoundWithoutRegardToCase)
{
    ImageDescC* readable = AddGobo("Rosco", "Breakups", "Leaves");
    ImageDescC* broken = AddGobo("Rosco", "Breakups", "Dots");
    char text[CUUID::TEXT_SIZE] = {};
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Only the key's text is folded, to lower case here and to upper case below; the folder and
    // the extension keep their spelling.
    ASSERT_TRUE(picture.save("Gobos/" + QString(readable->GetKey().ToString(text)).toLower() + ".png"));
    QFile bad("Gobos/" + QString(broken->GetKey().ToString(text)).toUpper() + ".png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing flushes the buffered bytes, so the file has its unreadable content before the picker
    // looks for icons.
    bad.close();
    EXPECT_FALSE(CIAPatchWheelSelectorC::GoboFile(readable->GetKey()).isEmpty());

    EditWheel({});
    chooser->TabPressed(0);
    chooser->TabPressed(2);
    EXPECT_TRUE(Item(0)->IsIconShown());
    EXPECT_EQ(Item(0)->BottomText(), "Leaves");
    // A file that does not decode costs the item its icon only; the text still names the gobo.
    EXPECT_FALSE(Item(1)->IsIconShown());
    EXPECT_EQ(Item(1)->BottomText(), "Dots");
}

TEST_F(WheelFramePickerTest, Gallery)
{
    if (kGalleryUnderTsan)
        GTEST_SKIP() << "the gallery is for the eye";
    const std::vector<GenericDescC*> gels = Gels(7);
    ImageDescC* gobo = AddGobo("Rosco", "Breakups", "Ring");
    char text[CUUID::TEXT_SIZE] = {};
    QImage ring(64, 64, QImage::Format_ARGB32);
    ring.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved. The 8 wide pen is centred on
        // a circle from 8 to 56, so the ring covers 4 to 60 and stays inside the 64 pixels.
        QPainter painter(&ring);
        painter.setPen(QPen(Qt::white, 8));
        painter.drawEllipse(8, 8, 48, 48);
    }
    ASSERT_TRUE(ring.save("Gobos/" + QString(gobo->GetKey().ToString(text)) + ".png"));
    AddWheel("mine", {gels[0], gels[2], gobo, gels[4]});
    AddWheel("Factory_colours", gels, true);
    Make();
    Choose(0);
    SaveGalleryShot(*chooser, "cia_patch_wheels_list.png");
    chooser->TabPressed(5);
    // Row 2 of "mine" holds gels[2], so the picker shot below opens on a gel and not on the gobo
    // in row 3.
    SelectFrame(2);
    SaveGalleryShot(*chooser, "cia_patch_wheels_edit.png");
    chooser->TabPressed(2);
    SaveGalleryShot(*chooser, "cia_patch_wheels_picker.png");
}

} // namespace
