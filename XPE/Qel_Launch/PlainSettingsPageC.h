#pragma once
// The plain default of IShellSettingsPageC: a page titled "Settings" with a
// "Home" button, the start mode in memory (Master at start), every keyboard
// layout activated at once. GUI thread.

#include "XPE/Qel_Launch/IShellSettingsPageC.h"

class PlainSettingsPageC final : public IShellSettingsPageC {
public:
    QWidget* CreatePage(VekShellWindow& window, QWidget* parent) override;
    void SetStartMode(int mode) override { m_mode = mode; }
    int GetStartMode() const override { return m_mode; }
    uint32_t ActivateKeyboardLayout(uint32_t /*layoutId*/) override { return 0; }

private:
    int m_mode = 0;
};
