/*
 * Lets the user place external monitors on the desktop and hands the result to the display helper.
 * All tiles sit in one list, m_tiles: the available row takes slots 0 to m_NumExternalMonitors - 1
 * and the arrangement places follow, and the other methods rely on that split. The constructor
 * fills the list and SelectCurrentLayout moves devices to their present places. Clicks then swap
 * devices between tiles in memory only, and onApply is what sends the layout out.
 */
#include "XPE/Qel_Launch/MonitorDialog.h"

#include "Common/AssertHandler.h"
#include "XPE/Qel_Launch/Button.h"
#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/Graphics.h"
#include "XPE/Qel_Launch/Group.h"
#include "XPE/Qel_Launch/Monitor.h"
#include "XPE/Qel_Launch/MonitorHelper.h"
#include "XPE/Qel_Launch/MonitorIdentify.h"
#include "XPE/Qel_Launch/ShellPainting.h"
#include "XPE/Qel_Launch/VekShellWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The order is shared with the defaults in ReadMonitorSettings and with the indices passed to
// Value(), so an entry can only be added or moved in all of them together.
const std::array<const char*, MonitorDialog::SETTING_COUNT> MonitorDialog::SETTING_NAMES = {
    "Shell\\MonitorMainWidth",     "Shell\\MonitorMainHeight",     "Shell\\MonitorMainDepth",
    "Shell\\MonitorMainFreq",      "Shell\\MonitorEncoderWidth",   "Shell\\MonitorEncoderHeight",
    "Shell\\MonitorEncoderDepth",  "Shell\\MonitorEncoderFreq",    "Shell\\MonitorExternalWidth",
    "Shell\\MonitorExternalHeight", "Shell\\MonitorExternalDepth", "Shell\\MonitorExternalFreq"};

namespace {

constexpr uint32_t MAIN_WIDTH_DEFAULT = 1024;
constexpr uint32_t MAIN_HEIGHT_DEFAULT = 768;
constexpr uint32_t ENCODER_WIDTH_DEFAULT = 480;
constexpr uint32_t ENCODER_HEIGHT_DEFAULT = 640;
constexpr uint32_t EXTERNAL_WIDTH_DEFAULT = 1280;
constexpr uint32_t EXTERNAL_HEIGHT_DEFAULT = 1024;
constexpr uint32_t DEPTH_DEFAULT = 16;
constexpr uint32_t FREQUENCY_DEFAULT = 60;
constexpr int FIRST_EXTRA_LABEL = 4;

} // namespace

MonitorDialog::MonitorDialog(ServicesC services, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_services(std::move(services))
{
    if (!m_services.ask)
        m_services.ask = AskWithDialog;
    if (m_services.helper == nullptr)
        m_ownHelper = std::make_unique<MonitorHelper>(m_services.displays);
    m_helper = m_services.helper != nullptr ? m_services.helper : m_ownHelper.get();
    m_helper->Refresh();
    const int devices = m_helper->m_NumMonitors;
    // Has to be known before ReadMonitorSettings and MonitorLabel run, as the default external
    // depth and the labels depend on it.
    m_integrated = devices >= INTEGRATED_DEVICES;
    ReadMonitorSettings();
    m_NumExternalMonitors = m_integrated ? devices - BUILT_IN_SCREENS : devices;
    // With built-in screens there are three runs of places, above, left and right, each with room
    // for every external monitor. Two external monitors give slots 0 and 1 in the available row
    // and six places, slots 2 to 7.
    m_arrangementCount = m_integrated ? BUILT_IN_SCREENS * m_NumExternalMonitors : m_NumExternalMonitors;

    auto* available = new Group(tr("Available Monitors"), this);
    auto* availableRow = new QHBoxLayout(available);
    availableRow->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    availableRow->addStretch(STRETCH);
    for (int device = 0; device < devices; ++device) {
        // Made for every device, before the built-in screens are skipped, so that the index in
        // m_identify is the device number, as onIdentify expects.
        m_identify.push_back(new MonitorIdentify(MonitorLabel(device), this));
        if (m_integrated && (device == RIGHT_SCREEN || device == LEFT_SCREEN || device == ENCODER_SCREEN))
            continue;
        availableRow->addWidget(AddTile(device, 0, 0));
    }
    availableRow->addStretch(STRETCH);

    auto* arrangement = new Group(tr("Monitor Arrangement"), this);
    auto* arrangementColumn = new QVBoxLayout(arrangement);
    arrangementColumn->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    const int external = Value(EXTERNAL_WIDTH);
    auto* top = new QHBoxLayout();
    top->addStretch(STRETCH);
    // Centres the run on x = 0, which onApply makes the seam between the left and right built-in
    // screens. Three monitors of 1280 start at -1920, -640 and 640.
    const int topLeft = -((external * m_NumExternalMonitors) / 2);
    for (int k = 0; k < m_NumExternalMonitors; ++k)
        top->addWidget(AddTile(-1, topLeft + k * external, m_integrated ? -Value(EXTERNAL_HEIGHT) : 0));
    top->addStretch(STRETCH);
    arrangementColumn->addLayout(top);
    if (m_integrated) {
        auto* sides = new QHBoxLayout();
        // The run ends at the left screen's outer edge: with widths 1024 and 1280 and two monitors
        // it starts at -3584, the second is at -2304, and that one ends at -1024.
        const int left = -(Value(MAIN_WIDTH) + m_NumExternalMonitors * external);
        for (int k = 0; k < m_NumExternalMonitors; ++k)
            sides->addWidget(AddTile(-1, left + k * external, 0));
        auto* screens = new QLabel(this);
        if (const QPixmap* picture = Graphics::Find(Graphics::TEXTURE_MONITOR_PICTURE))
            screens->setPixmap(*picture);
        sides->addWidget(screens);
        // Starts past the encoder screen, which onApply puts right of the main screen: 1024 + 480
        // = 1504.
        const int right = Value(MAIN_WIDTH) + Value(ENCODER_WIDTH);
        for (int k = 0; k < m_NumExternalMonitors; ++k)
            sides->addWidget(AddTile(-1, right + k * external, 0));
        arrangementColumn->addLayout(sides);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(STRETCH);
    auto* identify = new Button(tr("Identify", "identify the monitors"), this);
    connect(identify, &QPushButton::clicked, this, &MonitorDialog::onIdentify);
    auto* apply = new Button(tr("Apply", "apply the monitor layout changes"), this);
    connect(apply, &QPushButton::clicked, this, &MonitorDialog::onApply);
    auto* cancel = new Button(tr("Cancel", "do anot apply the monitor layout changes"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(identify);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    buttons->addStretch(STRETCH);

    auto* column = new QVBoxLayout(this);
    column->addWidget(available);
    column->addWidget(arrangement);
    column->addLayout(buttons);
    SelectCurrentLayout();
}

MonitorDialog::~MonitorDialog() = default;

void MonitorDialog::ReadMonitorSettings()
{
    const std::array<uint32_t, SETTING_COUNT> defaults = {
        MAIN_WIDTH_DEFAULT,     MAIN_HEIGHT_DEFAULT,     DEPTH_DEFAULT,
        FREQUENCY_DEFAULT,      ENCODER_WIDTH_DEFAULT,   ENCODER_HEIGHT_DEFAULT,
        DEPTH_DEFAULT,          FREQUENCY_DEFAULT,       EXTERNAL_WIDTH_DEFAULT,
        EXTERNAL_HEIGHT_DEFAULT, m_integrated ? static_cast<uint32_t>(DEPTH_INTEGRATED) : DEPTH_PLAIN,
        FREQUENCY_DEFAULT};
    for (std::size_t index = 0; index < SETTING_COUNT; ++index)
        m_settings[index] = SettingValue(REG_DWORD, defaults[index]);
    ReadSettingList(SETTING_NAMES.data(), m_settings.data(), SETTING_COUNT, nullptr, true);
}

QString MonitorDialog::MonitorLabel(int device) const
{
    if (!m_integrated)
        return tr("%1").arg(device + 1);
    // The built-in screens are numbered among the external ones, so an external label is not the
    // device number plus one: devices 2, 3 and 5 are labelled 1, 2 and 3.
    switch (device) {
    case RIGHT_SCREEN:
        return tr("A", "right integrated monitor label");
    case LEFT_SCREEN:
        return tr("B", "left integrated monitor label");
    case 2:
        return tr("1");
    case 3:
        return tr("2");
    case ENCODER_SCREEN:
        return tr("C", "encoder integrated monitor label");
    case 5:
        return tr("3");
    default:
        return tr("%1").arg(device + FIRST_EXTRA_LABEL);
    }
}

Monitor* MonitorDialog::AddTile(int device, int x, int y)
{
    // The slot id is the tile's index in m_tiles, taken before the push, so the order of AddTile
    // calls decides which slots belong to the available row.
    auto* tile = new Monitor(device, device >= 0 ? MonitorLabel(device) : QString(),
                             static_cast<int>(m_tiles.size()), x, y, this);
    connect(tile, &Monitor::selected, this, &MonitorDialog::onMonitorSelected);
    m_tiles.push_back(tile);
    return tile;
}

bool MonitorDialog::ArrangementSlot(int slot) const
{
    return VEK_ASSERT_TEXT(slot >= m_NumExternalMonitors && slot < TileCount(),
                           "slotId>=m_NumExternalMonitors && slotId<numMonitorIcons");
}

void MonitorDialog::SelectCurrentLayout()
{
    for (int slot = 0; slot < m_NumExternalMonitors; ++slot) {
        Monitor* tile = m_tiles[static_cast<std::size_t>(slot)];
        int width = 0;
        int height = 0;
        int depth = 0;
        int frequency = 0;
        int x = 0;
        int y = 0;
        // A device whose settings cannot be read stays in the available row with m_Active false,
        // which paints it with the cross.
        if (tile->m_Device < 0 || !m_helper->GetSettings(tile->m_Device, width, height, depth, frequency, x, y))
            continue;
        tile->m_Active = true;
        for (int target = m_NumExternalMonitors; target < TileCount(); ++target) {
            const Monitor* place = m_tiles[static_cast<std::size_t>(target)];
            if (place->m_X == x && place->m_Y == y) {
                // Clearing the selection makes the first call pick the device up and the second
                // drop it, the same path as two clicks.
                m_selected = -1;
                onMonitorSelected(slot);
                onMonitorSelected(target);
                break;
            }
        }
    }
}

// Two clicks make a move: the first selects, the second swaps. m_selected is -1 between moves. A
// second click on the selected tile is ignored and leaves it selected.
void MonitorDialog::onMonitorSelected(int tile)
{
    if (tile < 0 || tile >= TileCount() || tile == m_selected)
        return;
    Monitor* target = m_tiles[static_cast<std::size_t>(tile)];
    if (m_selected < 0) {
        // An empty tile has nothing to move, but it can be the target of a move.
        if (target->m_Device < 0)
            return;
        m_selected = tile;
        target->m_Selected = true;
        target->update();
        return;
    }
    Monitor* source = m_tiles[static_cast<std::size_t>(m_selected)];
    // A swap keeps each device on exactly one tile: an empty target makes it a move, an occupied
    // one an exchange. Position and slot id stay with the tile.
    std::swap(source->m_Device, target->m_Device);
    std::swap(source->m_Label, target->m_Label);
    std::swap(source->m_Active, target->m_Active);
    source->m_Selected = false;
    m_selected = -1;
    source->update();
    target->update();
}

void MonitorDialog::onIdentify()
{
    for (int device = 0; device < static_cast<int>(m_identify.size()) && device < m_helper->m_NumMonitors;
         ++device) {
        MonitorIdentify* window = m_identify[static_cast<std::size_t>(device)];
        if (window->isVisible() || !m_helper->Info(device).attached)
            continue;
        int width = 0;
        int height = 0;
        int depth = 0;
        int frequency = 0;
        int x = 0;
        int y = 0;
        (void)m_helper->GetSettings(device, width, height, depth, frequency, x, y);
        // Centres the window on its own monitor: at x = 1024 with width 480, a 200-pixel window
        // goes to 1164.
        window->move(x + (width - window->width()) / 2, y + (height - window->height()) / 2);
        window->show();
    }
}

void MonitorDialog::onApply()
{
    std::vector<int> results;
    // Devices left in the available row are outside this loop, so no new settings are sent for
    // them.
    for (int slot = m_NumExternalMonitors; slot < TileCount(); ++slot) {
        if (!ArrangementSlot(slot))
            continue;
        const Monitor* tile = m_tiles[static_cast<std::size_t>(slot)];
        if (tile->m_Device < 0)
            continue;
        // External monitors share one mode; only the position comes from the tile.
        results.push_back(m_helper->Apply(tile->m_Device, Value(EXTERNAL_WIDTH), Value(EXTERNAL_HEIGHT),
                                          Value(EXTERNAL_DEPTH), Value(EXTERNAL_FREQ), tile->m_X, tile->m_Y));
    }
    if (m_integrated) {
        results.push_back(m_helper->Apply(RIGHT_SCREEN, Value(MAIN_WIDTH), Value(MAIN_HEIGHT), Value(MAIN_DEPTH),
                                          Value(MAIN_FREQ), 0, 0));
        results.push_back(m_helper->Apply(LEFT_SCREEN, Value(MAIN_WIDTH), Value(MAIN_HEIGHT), Value(MAIN_DEPTH),
                                          Value(MAIN_FREQ), -Value(MAIN_WIDTH), 0));
        results.push_back(m_helper->Apply(ENCODER_SCREEN, Value(ENCODER_WIDTH), Value(ENCODER_HEIGHT),
                                          Value(ENCODER_DEPTH), Value(ENCODER_FREQ), Value(MAIN_WIDTH), 0));
    }
    bool restart = false;
    bool changed = false;
    for (const int result : results) {
        restart = restart || result == MonitorHelper::DISP_CHANGE_RESTART;
        changed = changed || result == MonitorHelper::DISP_CHANGE_SUCCESSFUL;
    }
    // One restart request outweighs the successes: the layout is then left to the reboot and
    // CommitAll is not called.
    if (restart) {
        const int answer = m_services.ask(
            this, tr("Reboot Now?"),
            tr("You must reboot for your monitor settings to take effect.  Would you like to do this now?"),
            DIALOG_YES_NO, false);
        if (answer == QDialog::Accepted && VekShellWindow::sm_Window != nullptr) {
            VekShellWindow::sm_Window->ShowBye(REBOOT);
            VekShellWindow::sm_Window->ExitWindows(REBOOT);
        }
    } else if (changed) {
        // Called once after all Apply calls; the shell window is fitted afterwards because the
        // desktop may have a new size.
        m_helper->CommitAll();
        if (VekShellWindow::sm_Window != nullptr)
            VekShellWindow::sm_Window->FitToScreen();
    }
    accept();
}

void MonitorDialog::paintEvent(QPaintEvent* /*event*/) { PaintFramedLook(*this); }

void MonitorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnContentArea(*this);
}
