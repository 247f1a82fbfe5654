// Two grouped areas side by side: a blind channel display in its
// spreadsheet format and the expand display the group links to it. The
// expand display shows the same cues' spreadsheet, continued where the
// channel display's rows end, and each keeps a scroll position of its own.

#include "tests/Console/Displays/GalleryShot.h"
#include "tests/Console/Displays/Grids/GridPreviewFixture.h"

#include "Console/Displays/Grids/DisplayChannelC.h"
#include "Console/Displays/Grids/DisplayExpandC.h"
#include "Console/Displays/Grids/GridPreviewSpreadsheetC.h"
#include "Console/Workspace/AreaGroupC.h"
#include "Console/Workspace/IAreaGroupHostC.h"
#include "Console/Workspace/WorkspaceAreaC.h"
#include "Controls/QTabControl.h"

namespace {

// Follows one blind spreadsheet across two areas. The channel display is set to the spreadsheet
// kind and made master, the group creates an expand display whose preview takes the same target,
// and SyncGroup places that preview's top row after the master's last visible row. RefreshElement
// then fills the cells, so the cue labels can be compared as well as the row numbers. The order
// matters: expand, set the master, copy the target, sync, refresh, read.
constexpr int AREA_WIDTH = 640;
constexpr int AREA_HEIGHT = 420;

class PreviewGroupHostC : public IAreaGroupHostC {
public:
    IWorkspaceAreaC* GetActiveArea() const override { return nullptr; }
    IDisplayC* CreateLinkedDisplay(IWorkspaceAreaC* area) override
    {
        // GetPreview() on this display gives the test its second spreadsheet, so the host has to
        // supply this type and no plain fake.
        return new DisplayExpandC(area->GetWindow(), true);
    }
    void RegisterDisplay(IDisplayC*) override {}
    void UnregisterDisplay(IDisplayC*) override {}
    bool ShowDisplayByNumber(int) override { return true; }
    void QueueResetKey() override {}
    void QueueText(const QString&) override {}
    GroupCurrentObjectC CurrentObject() const override { return {}; }
    bool IsAddressState() const override { return false; }
    int LastAddress() const override { return -1; }
    int ParameterKind(int) const override { return 0; }
};

class AreaGroupPreview : public GridPreviewTest {
protected:
    // Cue list 1 with cues 1 to 40, each with a level on channel 1.
    void ManyCues()
    {
        CueListC* list = showData.FindCueList(1.0, true);
        // Cue n gets level n, and cue numbers run without gaps, so data row r holds cue r + 1 and
        // a label shows directly which row is on top.
        for (int cue = 1; cue <= 40; ++cue)
            list->FindTarget(N(cue), true, CueListC::NONE)
                ->GetLevels()
                .FindEntry(1, INTENSITY, true)
                ->SetLevel(static_cast<double>(cue));
        // Comes after the loop so that the index is built from all 40 cues.
        list->RebuildTrackIndex(nullptr, -1.0);
    }
    static QString LabelOf(GridPreviewSpreadsheetC& sheet, int i)
    {
        QString text;
        // Row i counts from the first data row, which skips the header rows; column 0 holds the
        // cue number.
        sheet.GetGrid().GetCellText(sheet.GetFirstDataRow() + i, 0, text);
        return text;
    }
};

TEST_F(AreaGroupPreview, TheExpandDisplayContinuesTheSpreadsheetWithItsOwnScrollPosition)
{
    PatchRig();
    ManyCues();
    context.targets.clear();

    QWidget screen;
    screen.resize(2 * AREA_WIDTH, AREA_HEIGHT);
    // Declared after the screen, so the areas are destroyed first and leave their parent before it
    // goes.
    std::vector<std::unique_ptr<WorkspaceAreaC>> areas;
    for (int i = 0; i < 2; ++i) {
        areas.push_back(std::make_unique<WorkspaceAreaC>(i, i == 0, WorkspaceAreaServicesC{}));
        WorkspaceAreaC& area = *areas.back();
        area.setParent(&screen);
        area.setGeometry(i * AREA_WIDTH, 0, AREA_WIDTH, AREA_HEIGHT);
        area.ShowTabs(QRect(0, 0, AREA_WIDTH, AREA_HEIGHT));
    }
    auto* channels = new DisplayChannelC(areas[0]->GetTabControl(), true);
    // The kind is chosen before the display becomes master, because the group takes its link kind
    // from it.
    channels->SetKind(DisplayChannelC::KIND_BLIND_SPREADSHEET);
    areas[0]->AddDisplay(channels);
    QTabControl* tabs = areas[0]->GetTabControl();
    tabs->SetTabValue(tabs->AddTab(0, QStringLiteral("1. Blind"), channels), 1);
    screen.show();
    QCoreApplication::processEvents();
    GridPreviewSpreadsheetC* master = channels->GetSpreadsheet();
    ASSERT_TRUE(master->isVisible());
    // The target names cue list 1 and leaves the cue open with -1, so the sheet lists the cues of
    // the whole list.
    master->m_Target = TObjectId(-1.0, 1.0, -1.0);
    master->RefreshElement();
    ASSERT_GT(master->GetVisibleVertCount(), 0);
    ASSERT_EQ(LabelOf(*master, 0), QStringLiteral("1"));

    PreviewGroupHostC host;
    AreaGroupC group(host);
    group.AddArea(areas[0].get());
    group.AddArea(areas[1].get());
    group.SetExpanded(true, false);
    ASSERT_EQ(group.GetDisplays().size(), 2U);
    group.SetMaster(channels);
    ASSERT_EQ(group.GetLinkKind(), DisplayChannelC::KIND_BLIND_SPREADSHEET);
    auto* linked = dynamic_cast<DisplayExpandC*>(group.GetDisplays()[1]);
    ASSERT_NE(linked, nullptr);
    GridPreviewSpreadsheetC* continued = linked->GetPreview();
    QCoreApplication::processEvents();
    ASSERT_TRUE(continued->isVisible()) << "the expand display shows the spreadsheet";
    EXPECT_FALSE(continued->m_Interactive) << "only the master's spreadsheet follows the operator";
    // The test hands over the target itself; without the same cue list the two sheets' labels
    // could not be compared.
    continued->m_Target = master->m_Target;

    const GroupSyncC down{false, false, false, false, true, true, true, true};
    group.SyncGroup(down);
    // The number of visible rows depends on the layout, so it is measured and not written as a
    // constant. If 10 rows are shown, the master holds cues 1 to 10, the partner's top row is 10
    // and its first label is 11.
    const int shown = master->GetVisibleVertCount();
    EXPECT_EQ(master->GetTopRow(), 0);
    EXPECT_EQ(continued->GetTopRow(), shown) << "it starts where the channel display's rows end";
    // Syncing moves the top row; the refresh brings the cell texts in line before the label is
    // read.
    continued->RefreshElement();
    EXPECT_EQ(LabelOf(*continued, 0), QString::number(shown + 1));
    EXPECT_EQ(continued->GetHorzCount(), master->GetHorzCount()) << "the same columns";

    // Scrolled on, the channel display carries its partner along; each keeps
    // a top row of its own.
    channels->SetTopRow(5);
    // With 10 visible rows, top row 5 puts cue 6 first on the master, and the partner starts at
    // row 15 with cue 16.
    group.SyncGroup(down);
    EXPECT_EQ(master->GetTopRow(), 5);
    EXPECT_EQ(continued->GetTopRow(), 5 + shown);
    master->RefreshElement();
    continued->RefreshElement();
    EXPECT_EQ(LabelOf(*master, 0), QStringLiteral("6"));
    EXPECT_EQ(LabelOf(*continued, 0), QString::number(6 + shown));
    // Only the picture is left out under the thread sanitizer; the checks above still run.
    if (!kGalleryUnderTsan) {
        QCoreApplication::processEvents();
        SaveGalleryShot(screen, QStringLiteral("area_group_spreadsheet_continued.png"));
    }
}

} // namespace
