// The parameter grid's fills: the box pieces of device channels, the absent
// and cursor frames, the selected frame, the channel number colours, the
// category summary, the inhibitive submaster, and a blind cue that looks
// its cue list up without making it.

#include "tests/Console/Displays/Grids/GridParamFixture.h"

#include "Console/Displays/Base/LevelTexts.h"
#include "Controls/TextContrast.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Cues/CueListsC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"

#include <QImage>

#include <algorithm>
#include <map>

namespace {

constexpr int kRow = GridParamDisplayC::FIRST_CHANNEL_ROW;

class GridParamFillTest : public GridParamTest {
protected:
    // Channels 1 to 10: 2, 3, 4 and 7 movers (pan and tilt, no colour),
    // the others dimmers; live levels everywhere. Columns: intensity, pan,
    // cyan.
    void MakeRig()
    {
        for (int channel = 1; channel <= 10; ++channel) {
            const bool mover = channel == 2 || channel == 3 || channel == 4 || channel == 7;
            ASSERT_NE(Patch(channel, mover ? "mover" : "dimmer", channel * 10, channel * 10 + (mover ? 2 : 0)), nullptr);
            if (mover)
                context.moving.insert(channel);
        }
        LiveLevels(1, 10);
        Make(900, 400, {});
        table->m_CategoryCollapsed = {true, false, false, false};
        table->BuildParameterColumns({INTENSITY, PAN, CYAN});
        table->RefreshElement();
    }
};

TEST_F(GridParamFillTest, DeviceBlocksAbsentParametersAndTheCursor)
{
    MakeRig();
    constexpr int kPan = 2;
    constexpr int kCyan = 3;
    // Channel rows 0..9 are channels 1..10.
    struct CaseC {
        int row;
        int pan;
        int cyan;
    };
    const std::vector<CaseC> cases = {
        {0, 0, 0},       // a dimmer: no box
        {1, 2, 2 + 15},  // top of three movers; cyan absent
        {2, 4, 4 + 15},  // middle
        {3, 3, 3 + 15},  // bottom
        {6, 1, 1 + 15},  // a single mover between dimmers
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(Style(c.row, kPan), c.pan) << c.row;
        EXPECT_EQ(Style(c.row, kCyan), c.cyan) << c.row;
    }
    // The intensity column follows the rows' place in the group of five.
    const std::vector<int> intensity = {2, 4, 4, 4, 3, 2, 4};
    for (std::size_t i = 0; i < intensity.size(); ++i)
        EXPECT_EQ(Style(static_cast<int>(i), 1), intensity[i]) << i;
    // Channel faces: 11 plain, minus 6 for a device.
    EXPECT_EQ(table->GetCellStyle(kRow, 0), 11);
    EXPECT_EQ(table->GetCellStyle(kRow + 1, 0), 5);

    // A selected channel adds the selected frame outside cursor mode.
    context.selection.FindChannel(3, true);
    table->RefreshElement();
    EXPECT_EQ(Style(2, kPan), 4 + 5);
    EXPECT_EQ(Style(2, kCyan), 4 + 15) << "already framed";
    EXPECT_EQ(table->GetCellStyle(kRow + 2, 0), 8 - 6);

    // In cursor mode the cursor cell adds 10 (not the absent frame) and
    // selected channels get no selected frame.
    table->SetCursorMode(true);
    table->SetCurrentRow(2);
    table->SetCurrentColumn(2); // cyan
    table->RefreshElement();
    EXPECT_EQ(Style(2, kCyan), 4 + 10);
    EXPECT_EQ(Style(2, kPan), 4);
}

TEST_F(GridParamFillTest, ChannelNumberColours)
{
    MakeRig();
    context.park.FindChannel(3, true);
    context.park.FindChannel(4, true);
    context.highlight.FindChannel(5, true);
    context.selection.FindChannel(3, true);
    table->RefreshElement();
    EXPECT_EQ(Colour(kRow + 2, 0), QColor(255, 255, 255)) << "selected, though parked";
    EXPECT_EQ(Colour(kRow + 3, 0), QColor(255, 255, 255)) << "parked";
    EXPECT_EQ(Colour(kRow + 4, 0), QColor(199, 139, 7)) << "in the runtime list";
    EXPECT_EQ(Colour(kRow + 5, 0), QColor(165, 155, 170));
    // The selection counts only in the live kind.
    context.kind = 1;
    table->RefreshElement();
    EXPECT_EQ(Colour(kRow + 2, 0), QColor(255, 255, 255));
}

// The colour most of a cell's pixels show: the ground its texts sit on.
QColor GroundOf(const QImage& shot, const QRect& cell)
{
    std::map<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000U];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

TEST_F(GridParamFillTest, SelectedRowsKeepTheirTextsReadable)
{
    MakeRig();
    // Asserted levels show magenta, the darkest state colour; a manual
    // mark gives the state letter "M" in blue.
    constexpr int kAsserted = 1;
    context.Live(3, INTENSITY, 40.0).SetState(kAsserted);
    context.Live(3, PAN, 30.0).SetMark(2.0);
    context.Live(5, INTENSITY, 60.0).SetState(kAsserted);
    context.selection.FindChannel(3, true); // a mover
    context.selection.FindChannel(5, true); // a dimmer
    table->RefreshElement();
    QCoreApplication::processEvents();
    QGridControl& grid = table->GetGrid();
    const QImage shot = grid.grab().toImage();
    QColor valueGround;
    int checked = 0;
    for (int row : {kRow + 2, kRow + 4}) {
        for (int column = 0; column < 3; ++column) {
            if (Text(row, column).isEmpty())
                continue;
            const QColor ground = GroundOf(shot, grid.CellRect(row, column));
            if (column == 1)
                valueGround = ground;
            EXPECT_GE(TextContrast::Ratio(Colour(row, column), ground), TextContrast::kMinimumRatio)
                << "row " << row << " column " << column << " text " << Colour(row, column).name().toStdString()
                << " on " << ground.name().toStdString();
            if (!SubText(row, column).isEmpty() && column > 0)
                EXPECT_GE(TextContrast::Ratio(grid.GetCellSubTextColor(row, column), ground),
                          TextContrast::kMinimumRatio)
                    << "state letter, row " << row << " column " << column;
            ++checked;
        }
    }
    EXPECT_GE(checked, 5) << "numbers, intensities and the mover's pan";
    ASSERT_TRUE(valueGround.isValid());

    // Every level state colour reads on the selected box and keeps its hue.
    for (const QColor& state :
         {LevelColour::White(), LevelColour::Grey(), LevelColour::Red(), LevelColour::LightRed(), LevelColour::Blue(),
          LevelColour::LightBlue(), LevelColour::Green(), LevelColour::MutedGreen(), LevelColour::Magenta(),
          LevelColour::Yellow(), LevelColour::PaleYellow(), LevelColour::Amber(), LevelColour::Lilac(),
          LevelColour::Greyed(), LevelColour::Black()}) {
        const QColor shown = TextContrast::ReadableOn(state, valueGround);
        EXPECT_GE(TextContrast::Ratio(shown, valueGround), TextContrast::kMinimumRatio) << state.name().toStdString();
        if (state.hsvSaturation() > 0)
            EXPECT_NEAR(shown.hsvHue(), state.hsvHue(), 3) << state.name().toStdString();
    }
}

TEST_F(GridParamFillTest, FocusSummaryShowsASharedReference)
{
    MakeRig(); // focus collapsed: columns intensity, focus summary, cyan
    table->m_CategoryCollapsed = {true, true, false, false};
    table->BuildParameterColumns({INTENSITY, PAN, TILT, CYAN});
    const TObjectId palette(2.0 * OBJECT_NUMBER_SCALE, 2.0, -1.0);
    for (int parameter : {PAN, TILT}) {
        ParamLevelC& entry = context.Live(2, parameter, 30.0);
        entry.GetLevelData()->SetSource(LevelDataC::REF_PALETTE, palette);
    }
    context.Live(3, PAN, 10.0);
    context.Live(3, TILT, 70.0);
    table->RefreshElement();
    const QString name = ShortTargetName(palette, LevelDataC::REF_PALETTE, &showData);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(Text(kRow + 1, 2), name);
    EXPECT_EQ(Text(kRow + 2, 2), QStringLiteral("+"));
    EXPECT_TRUE(Text(kRow, 2).isEmpty()) << "a dimmer has no summary";
}

TEST_F(GridParamFillTest, InhibitiveSubmasterShowsIN)
{
    MakeRig();
    SubMasterC* submaster = showData.FindSubMaster(4.0, true);
    ASSERT_NE(submaster, nullptr);
    submaster->SetInhibitive(true);
    submaster->GetLevels().FindEntry(2, INTENSITY, true)->SetLevel(60.0);
    workspace.mode = GridParamDisplayC::MODE_BLIND_SUBMASTER;
    table->m_BlindTarget = TObjectId(4.0, -1.0, -1.0);
    table->BuildParameterColumns({INTENSITY, PAN});
    table->RefreshElement();
    EXPECT_EQ(Text(kRow + 1, 1), GetText(9, 24));
    EXPECT_TRUE(Text(kRow + 1, 2).isEmpty()) << "no level there";
    EXPECT_TRUE(Text(kRow, 1).isEmpty());
    EXPECT_EQ(Text(kRow, 0), QStringLiteral("1")) << "the channels still show";
}

TEST_F(GridParamFillTest, BlindCueLooksItsListUpWithoutMakingIt)
{
    MakeRig();
    workspace.mode = GridParamDisplayC::MODE_BLIND_CUE;
    const std::size_t lists = showData.cueLists.Count();
    for (double list : {0.0, 5.0}) {
        table->m_BlindTarget = TObjectId(1.0 * OBJECT_NUMBER_SCALE, list, -1.0);
        table->RefreshElement();
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(Text(kRow + i, 1).isEmpty()) << list << " row " << i;
        EXPECT_EQ(showData.cueLists.Count(), lists) << "showing the display changes nothing";
        EXPECT_EQ(showData.cueLists.FindOrCreate(5.0, false), nullptr);
    }
    // A cue that exists shows its levels.
    CueListC* list = showData.FindCueList(5.0, true);
    TargetC* cue = list->FindTarget(1.0 * OBJECT_NUMBER_SCALE, true, CueListC::NONE);
    ASSERT_NE(cue, nullptr);
    cue->GetLevels().FindEntry(1, INTENSITY, true)->SetLevel(75.0);
    list->RebuildTrackIndex(nullptr, -1.0);
    table->RefreshElement();
    EXPECT_FALSE(Text(kRow, 1).isEmpty());
}

} // namespace
