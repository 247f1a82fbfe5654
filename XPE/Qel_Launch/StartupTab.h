#pragma once
// The settings page's first tab: the multi-console start mode, the backup's
// auto switch, the user ID (1..10) and whether the shell stops on its
// welcome page, the four keys of vek.ini read with write-back. The Home
// page's mode buttons store a mode through SetMode (that key alone). Only
// the first letter of a stored mode counts (M, C, B, any case); anything
// else is Offline. GUI thread.

#include "Common/VekAppHelper.h"
#include "XPE/Qel_Launch/Tab.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;

class StartupTab : public Tab {
    Q_OBJECT
public:
    enum ModeE { MODE_MASTER = 0, MODE_CLIENT, MODE_BACKUP, MODE_OFFLINE, MODE_COUNT };
    enum SettingE { SETTING_MODE = 0, SETTING_AUTO_SWITCH, SETTING_USER_ID, SETTING_WELCOME_SCREEN, SETTING_COUNT };
    static const std::array<const char*, MODE_COUNT> sm_MultiConsoleModes;
    static const std::array<const char*, SETTING_COUNT> SETTING_NAMES;
    static constexpr uint32_t MIN_USER_ID = 1;
    static constexpr uint32_t MAX_USER_ID = 10;
    static constexpr int MARGIN = 24;
    static constexpr int STRETCH = 1600;

    explicit StartupTab(QWidget* parent = nullptr);

    void Load(bool shown) override;
    bool Save() override;
    const char* Name() const override { return "Start Up"; }

    // Stores the mode alone (0..3; others change nothing); true.
    bool SetMode(int mode);
    static int ModeIndex(const char* name);
    // The mode text as last loaded, saved or set (null: none).
    const char* StoredMode() const;

    QComboBox* ModeList() const { return m_mode; }
    QCheckBox* AutoSwitch() const { return m_autoSwitch; }
    QComboBox* UserIdList() const { return m_userId; }
    QLabel* UserIdLabel() const { return m_userIdLabel; }
    QCheckBox* WelcomeScreen() const { return m_welcome; }

public Q_SLOTS:
    void onStart(int index);

private:
    void SetDefaults();

    std::array<SettingValue, SETTING_COUNT> m_settings;
    QComboBox* m_mode;
    QCheckBox* m_autoSwitch;
    QLabel* m_userIdLabel;
    QComboBox* m_userId;
    QCheckBox* m_welcome;
};
