#pragma once
// The program's settings page (IShellSettingsPageC): the Settings page with
// its tabs; the start mode through its start-up tab; keyboard layouts
// through ActivateKeyboardLayout. GUI thread.

#include "XPE/Qel_Launch/IShellSettingsPageC.h"
#include "XPE/Qel_Launch/Settings.h"

namespace Platform {
class IKeyboardLayoutC;
}

class SettingsPageC final : public IShellSettingsPageC {
public:
    SettingsPageC(Platform::IKeyboardLayoutC& layout, bool touchTool, Settings::ServicesC services)
        : m_layout(layout), m_touchTool(touchTool), m_services(std::move(services))
    {
    }

    QWidget* CreatePage(VekShellWindow& window, QWidget* parent) override;
    void SetStartMode(int mode) override;
    int GetStartMode() const override;
    // 0, or the error (see ActivateKeyboardLayoutQuietly).
    uint32_t ActivateKeyboardLayout(uint32_t layoutId) override;
    void SetVekRunning(bool running, const void* process) override;
    Settings* Page() const { return m_page; }

private:
    Platform::IKeyboardLayoutC& m_layout;
    bool m_touchTool;
    Settings::ServicesC m_services;
    Settings* m_page = nullptr;
};
