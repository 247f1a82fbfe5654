// The monitor arrangement over recorded display outputs: the tiles of two
// plain devices and of the six-device console, the current layout opened
// in place, exchanging tiles, Apply (nothing placed commits nothing; placed
// monitors go out in one commit; a restart answered No commits nothing),
// the red cross of a device without settings, and Identify.

#include "ShellFixture.h"

#include "Platform/RecordingDisplayConfigC.h"
#include "XPE/Qel_Launch/Monitor.h"
#include "XPE/Qel_Launch/MonitorDialog.h"
#include "XPE/Qel_Launch/MonitorHelper.h"
#include "XPE/Qel_Launch/MonitorIdentify.h"

#include <QTimer>

#include <vector>

namespace {

Platform::DisplayOutputC Output(const std::string& name, bool attached, int x, int y)
{
    Platform::DisplayOutputC output;
    output.name = name;
    output.connected = true;
    output.attached = attached;
    output.width = attached ? 1280 : 0;
    output.height = attached ? 1024 : 0;
    output.rate = attached ? 60.02 : 0.0;
    output.x = x;
    output.y = y;
    output.modes = {{1280, 1024, {60.02, 75.02}}, {1024, 768, {60.0}}, {480, 640, {60.0}}};
    return output;
}

// A device list whose every mode needs a restart.
class RestartHelperC final : public MonitorHelper {
public:
    using MonitorHelper::MonitorHelper;
    // Does not call the base class, so no change is stored; the answer alone leads the dialog to
    // its reboot question.
    int Apply(int /*index*/, int, int, int, int, int, int) override { return DISP_CHANGE_RESTART; }
    int CommitAll() override
    {
        // Only counts, so a test can prove that no commit was attempted.
        ++commits;
        return DISP_CHANGE_SUCCESSFUL;
    }
    int commits = 0;
};

} // namespace

class MonitorDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Graphics::Create();
        services.displays = &displays;
        // Returns 0, which is QDialog::Rejected, so each question in these tests is answered with
        // No; only the title is kept.
        services.ask = [this](QWidget*, const QString& title, const QString&, int, bool) {
            titles.push_back(title.toStdString());
            return 0;
        };
    }

    static void Six(Platform::RecordingDisplayConfigC& displays)
    {
        displays.outputs.clear();
        // Positions from 10000 to 20000 lie beyond the outermost place at 4064, so no device
        // matches a place and the external ones all start in the available row.
        for (int device = 0; device < 6; ++device)
            displays.outputs.push_back(Output("OUT-" + std::to_string(device), true, 10000 + device * 2000, 0));
    }

    Platform::RecordingDisplayConfigC displays{recorder};
    MonitorDialog::ServicesC services;
    std::vector<std::string> titles;
};

TEST_F(MonitorDialogTest, TwoPlainDevicesOpenWithThePrimaryPlacedAndTheOtherAvailable)
{
    displays.outputs = {Output("DP-1", true, 0, 0), Output("DP-2", true, 1280, 0)};
    MonitorDialog dialog(services);
    EXPECT_FALSE(dialog.Integrated());
    ASSERT_EQ(dialog.TileCount(), 4);
    // Tiles 0 and 1 are the available row, tiles 2 and 3 the places at x -1280 and 0. DP-1 at 0, 0
    // matches tile 3 and is moved there; DP-2 at x 1280 matches no place and stays in tile 1. A
    // device of -1 marks an empty tile.
    EXPECT_EQ(dialog.Tile(2)->m_X, -1280);
    EXPECT_EQ(dialog.Tile(3)->m_X, 0);
    EXPECT_EQ(dialog.Tile(3)->m_Y, 0);
    EXPECT_EQ(dialog.Tile(0)->m_Device, -1) << "the primary moved out of the available row";
    EXPECT_EQ(dialog.Tile(3)->m_Device, 0);
    EXPECT_EQ(dialog.Tile(3)->m_Label, "1");
    EXPECT_TRUE(dialog.Tile(3)->m_Active);
    EXPECT_EQ(dialog.Tile(1)->m_Device, 1);
    EXPECT_EQ(dialog.Tile(1)->m_Label, "2");
    EXPECT_EQ(dialog.SelectedTile(), -1);
    EXPECT_EQ(dialog.Setting(MonitorDialog::EXTERNAL_DEPTH).Dword(), 32U);

    // The second monitor to the left: one commit with both placed monitors.
    dialog.onMonitorSelected(1);
    // The first call selected the tile holding DP-2; this one, on an empty place, moves it there.
    dialog.onMonitorSelected(2);
    dialog.onApply();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(displays.commits.size(), 1U);
    // The changes follow the order of the tiles, not of the devices, so DP-2 in tile 2 comes
    // before DP-1 in tile 3.
    const std::vector<Platform::DisplayChangeC>& changes = displays.commits[0];
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].output, "DP-2");
    EXPECT_EQ(changes[0].x, -1280);
    EXPECT_EQ(changes[0].width, 1280);
    // The helper works with whole frequencies such as 60, but the commit must carry the exact rate
    // that the output lists.
    EXPECT_DOUBLE_EQ(changes[0].rate, 60.02);
    EXPECT_EQ(changes[1].output, "DP-1");
    EXPECT_EQ(changes[1].x, 0);
}

TEST_F(MonitorDialogTest, SixDevicesGiveTheIntegratedArrangement)
{
    Six(displays);
    MonitorDialog dialog(services);
    EXPECT_TRUE(dialog.Integrated());
    EXPECT_EQ(dialog.ExternalMonitors(), 3);
    // Three available tiles and nine places.
    ASSERT_EQ(dialog.TileCount(), 12);
    const std::vector<std::string> labels = {"1", "2", "3"};
    // The external monitors are devices 2, 3 and 5, and their labels count 1 to 3 among
    // themselves; devices 0, 1 and 4 have the letters A, B and C and no tile in the available row.
    const std::vector<int> devices = {2, 3, 5};
    for (int tile = 0; tile < 3; ++tile) {
        EXPECT_EQ(dialog.Tile(tile)->m_Label.toStdString(), labels[static_cast<std::size_t>(tile)]);
        EXPECT_EQ(dialog.Tile(tile)->m_Device, devices[static_cast<std::size_t>(tile)]);
    }
    // Three groups of three: above, left and right. Within a group the places are one screen width
    // of 1280 apart, as in -1920, -640, 640.
    const std::vector<std::pair<int, int>> places = {{-1920, -1024}, {-640, -1024}, {640, -1024},
                                                     {-4864, 0},     {-3584, 0},     {-2304, 0},
                                                     {1504, 0},      {2784, 0},      {4064, 0}};
    for (int tile = 3; tile < 12; ++tile) {
        EXPECT_EQ(dialog.Tile(tile)->m_X, places[static_cast<std::size_t>(tile - 3)].first) << tile;
        EXPECT_EQ(dialog.Tile(tile)->m_Y, places[static_cast<std::size_t>(tile - 3)].second) << tile;
    }
    EXPECT_EQ(dialog.MonitorLabel(0), "A");
    EXPECT_EQ(dialog.MonitorLabel(1), "B");
    EXPECT_EQ(dialog.MonitorLabel(4), "C");
    EXPECT_EQ(dialog.MonitorLabel(6), "10");
    EXPECT_EQ(dialog.Setting(MonitorDialog::EXTERNAL_DEPTH).Dword(), 16U);
    // The default depth is also written to the ini file as the dialog opens, without an Apply.
    EXPECT_NE(Ini().find("MonitorExternalDepth=16"), std::string::npos);
}

TEST_F(MonitorDialogTest, TilesAreExchangedByTwoClicksAndAnEmptyTileIsNeverSelected)
{
    Six(displays);
    MonitorDialog dialog(services);
    // Tile 3 is an empty place, and with nothing selected there is no device to move, so the click
    // has no effect.
    dialog.onMonitorSelected(3);
    EXPECT_EQ(dialog.SelectedTile(), -1);
    dialog.onMonitorSelected(0);
    // A second click on the selected tile keeps the selection; it is not a toggle.
    dialog.onMonitorSelected(0);
    EXPECT_EQ(dialog.SelectedTile(), 0);
    EXPECT_TRUE(dialog.Tile(0)->m_Selected);
    // Uses a real click instead of the slot, so the connection from the tile to the dialog is
    // covered too.
    dialog.Tile(4)->click();
    EXPECT_EQ(dialog.SelectedTile(), -1);
    EXPECT_FALSE(dialog.Tile(0)->m_Selected);
    EXPECT_EQ(dialog.Tile(0)->m_Device, -1);
    EXPECT_EQ(dialog.Tile(4)->m_Device, 2);
    EXPECT_EQ(dialog.Tile(4)->m_Label, "1");
}

TEST_F(MonitorDialogTest, ApplyWithNothingPlacedCommitsNothing)
{
    // Neither position is that of a place, so both devices stay in the available row.
    displays.outputs = {Output("DP-1", true, 5000, 0), Output("DP-2", true, 7000, 0)};
    MonitorDialog dialog(services);
    EXPECT_EQ(dialog.Tile(0)->m_Device, 0);
    EXPECT_EQ(dialog.Tile(1)->m_Device, 1);
    dialog.onApply();
    EXPECT_TRUE(displays.commits.empty());
    // The dialog still closes as accepted: having nothing to commit is not an error.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MonitorDialogTest, ADeviceWithoutSettingsShowsTheRedCrossButCanBePlaced)
{
    displays.outputs = {Output("DP-1", false, 0, 0), Output("DP-2", true, 7000, 0)};
    MonitorDialog dialog(services);
    Monitor* tile = dialog.Tile(0);
    EXPECT_EQ(tile->m_Device, 0) << "no settings: never matched to the tile at 0, 0";
    EXPECT_FALSE(tile->m_Active);
    EXPECT_TRUE(dialog.Tile(1)->m_Active);
    const QImage crossed = tile->grab().toImage();
    // A pixel where the cross is drawn: red must exceed green by more than 100. The same pixel of
    // the active tile is the counter-check, so a tile that is red all over would not pass.
    const QColor onCross = crossed.pixelColor(12, 12);
    EXPECT_GT(onCross.red(), onCross.green() + 100);
    const QImage plain = dialog.Tile(1)->grab().toImage();
    EXPECT_LT(plain.pixelColor(12, 12).red(), plain.pixelColor(12, 12).green() + 100);

    dialog.onMonitorSelected(0);
    // Tile 3 is the place at 0, 0. DP-2 stays in the available row, so the commit holds DP-1
    // alone.
    dialog.onMonitorSelected(3);
    dialog.onApply();
    ASSERT_EQ(displays.commits.size(), 1U);
    ASSERT_EQ(displays.commits[0].size(), 1U);
    EXPECT_EQ(displays.commits[0][0].output, "DP-1");
    // An output that is off has no mode to keep, so the change has to carry a mode as well as a
    // position.
    EXPECT_FALSE(displays.commits[0][0].positionOnly);
}

TEST_F(MonitorDialogTest, ARestartAnsweredNoCommitsNothing)
{
    displays.outputs = {Output("DP-1", true, 0, 0)};
    // Declared before the dialog so that it outlives it.
    RestartHelperC helper(&displays);
    services.helper = &helper;
    MonitorDialog dialog(services);
    dialog.onMonitorSelected(0);
    dialog.onMonitorSelected(1);
    dialog.onApply();
    EXPECT_EQ(titles, std::vector<std::string>{"Reboot Now?"});
    EXPECT_EQ(helper.commits, 0);
    // A No to the reboot drops the commit but still closes the dialog as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MonitorDialogTest, AModeTheOutputDoesNotListIsNotStored)
{
    displays.outputs = {Output("DP-1", true, 0, 0)};
    MonitorHelper helper(&displays);
    helper.Refresh();
    // The output lists 60.02 and 75.02 for this size, so 85 matches neither; the next call fails
    // because there is no device 3. Neither may leave a pending change behind.
    EXPECT_EQ(helper.Apply(0, 1280, 1024, 16, 85, 0, 0), MonitorHelper::DISP_CHANGE_BADMODE);
    EXPECT_EQ(helper.Apply(3, 1280, 1024, 16, 60, 0, 0), MonitorHelper::DISP_CHANGE_FAILED);
    EXPECT_TRUE(helper.Pending().empty());
    EXPECT_EQ(helper.Apply(0, 1024, 768, 16, 60, 10, 0), MonitorHelper::DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(helper.CommitAll(), MonitorHelper::DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(helper.Pending().empty());
    int width = 0, height = 0, depth = 0, frequency = 0, x = 0, y = 0;
    // Read without a Refresh in between, so the helper itself must give the committed values.
    ASSERT_TRUE(helper.GetSettings(0, width, height, depth, frequency, x, y));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(frequency, 60);

    displays.queryResult = EINVAL;
    helper.Refresh();
    // After a failed query the list is empty; the device from the earlier Refresh must not linger.
    EXPECT_EQ(helper.m_NumMonitors, 0);
    EXPECT_NE(ShellLog().find("Could not read the display outputs"), std::string::npos);
}

TEST_F(MonitorDialogTest, IdentifyTwiceKeepsTheShownWindows)
{
    displays.outputs = {Output("DP-1", true, 0, 0), Output("DP-2", false, 0, 0)};
    MonitorDialog dialog(services);
    dialog.onIdentify();
    MonitorIdentify* shown = dialog.IdentifyWindow(0);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(dialog.IdentifyWindow(1)->isVisible()) << "a device without a mode is not identified";
    EXPECT_EQ(shown->ShowCount(), 1);
    EXPECT_TRUE(shown->HideTimer()->isActive());
    EXPECT_TRUE(shown->HideTimer()->isSingleShot());
    EXPECT_EQ(shown->HideTimer()->interval(), MonitorIdentify::SHOWN_MS);
    dialog.onIdentify();
    // The window is still up, so a second Identify does not show it again and the count stays at
    // 1.
    EXPECT_EQ(shown->ShowCount(), 1);
    // Hidden by hand in place of waiting for the timer; once hidden, the window may be shown anew
    // and the count goes to 2.
    shown->hide();
    dialog.onIdentify();
    EXPECT_EQ(shown->ShowCount(), 2);
    shown->hide();
}
