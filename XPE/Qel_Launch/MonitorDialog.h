#pragma once
// The external monitor arrangement: a row of available monitors and a fixed
// set of arrangement tiles (one row of external positions, and on the
// console with built-in screens, 5 or more devices, a row above and rows
// left and right of the built-in screens). Clicking a monitor and then a
// tile exchanges them; Apply gives every placed monitor the external mode
// of vek.ini at its tile's position (the built-in screens their fixed
// modes), commits the changes together, and fits the shell's window to the
// screen again. Monitors left in the available row keep what they have.
// Identify shows each device's label on it for 3000 ms. The dialog writes
// no settings of its own. GUI thread.

#include "Common/VekAppHelper.h"
#include "XPE/Qel_Launch/ShellAsk.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class Monitor;
class MonitorHelper;
class MonitorIdentify;

namespace Platform {
class IDisplayConfigC;
}

class MonitorDialog : public QDialog {
    Q_OBJECT
public:
    enum SettingE {
        MAIN_WIDTH = 0,
        MAIN_HEIGHT,
        MAIN_DEPTH,
        MAIN_FREQ,
        ENCODER_WIDTH,
        ENCODER_HEIGHT,
        ENCODER_DEPTH,
        ENCODER_FREQ,
        EXTERNAL_WIDTH,
        EXTERNAL_HEIGHT,
        EXTERNAL_DEPTH,
        EXTERNAL_FREQ,
        SETTING_COUNT
    };
    static const std::array<const char*, SETTING_COUNT> SETTING_NAMES;
    static constexpr int INTEGRATED_DEVICES = 5;
    static constexpr int BUILT_IN_SCREENS = 3;
    static constexpr int RIGHT_SCREEN = 0;
    static constexpr int LEFT_SCREEN = 1;
    static constexpr int ENCODER_SCREEN = 4;
    static constexpr int DEPTH_PLAIN = 32;
    static constexpr int DEPTH_INTEGRATED = 16;
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;
    static constexpr int REBOOT = 2;

    struct ServicesC {
        Platform::IDisplayConfigC* displays = nullptr; // null: no devices
        AskT ask;                                      // empty: the Dialog
        MonitorHelper* helper = nullptr;               // a device list of the caller's (tests)
    };

    explicit MonitorDialog(ServicesC services, QWidget* parent = nullptr);
    ~MonitorDialog() override;

    QString MonitorLabel(int device) const;
    bool Integrated() const { return m_integrated; }
    int ExternalMonitors() const { return m_NumExternalMonitors; }
    int TileCount() const { return static_cast<int>(m_tiles.size()); }
    Monitor* Tile(int index) const { return m_tiles[static_cast<std::size_t>(index)]; }
    int SelectedTile() const { return m_selected; }
    MonitorIdentify* IdentifyWindow(int device) const { return m_identify[static_cast<std::size_t>(device)]; }
    const SettingValue& Setting(int index) const { return m_settings[static_cast<std::size_t>(index)]; }
    MonitorHelper& Helper() const { return *m_helper; }

public Q_SLOTS:
    void onMonitorSelected(int tile);
    void onIdentify();
    void onApply();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReadMonitorSettings();
    void SelectCurrentLayout();
    Monitor* AddTile(int device, int x, int y);
    int Value(int setting) const { return static_cast<int>(m_settings[static_cast<std::size_t>(setting)].Dword()); }
    bool ArrangementSlot(int slot) const;

    ServicesC m_services;
    std::unique_ptr<MonitorHelper> m_ownHelper;
    MonitorHelper* m_helper;
    std::vector<Monitor*> m_tiles;
    std::vector<MonitorIdentify*> m_identify;
    std::array<SettingValue, SETTING_COUNT> m_settings;
    int m_selected = -1;
    int m_NumExternalMonitors = 0;
    int m_arrangementCount = 0;
    bool m_integrated = false;
};
