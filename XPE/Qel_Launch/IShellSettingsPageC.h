#pragma once
// What the shell window needs of its settings page (page 2): the page
// itself, the start mode its start-up tab holds (0 Master, 1 Client,
// 2 Backup, 3 Offline) and the activation of a keyboard layout. The plain
// default (PlainSettingsPageC) is a page with a way back to Home that keeps
// the mode in memory (Master at start) and activates any layout. GUI thread.

#include <cstdint>

class QWidget;
class VekShellWindow;

class IShellSettingsPageC {
public:
    virtual ~IShellSettingsPageC() = default;
    // Builds the page (owned by parent); called once by the window's set-up.
    virtual QWidget* CreatePage(VekShellWindow& window, QWidget* parent) = 0;
    virtual void SetStartMode(int mode) = 0;
    virtual int GetStartMode() const = 0;
    // Activates the keyboard layout of that id for the whole program: 0, or
    // the error number to log.
    virtual uint32_t ActivateKeyboardLayout(uint32_t layoutId) = 0;
    // vek started or ended; process: the window's record of it.
    virtual void SetVekRunning(bool /*running*/, const void* /*process*/) {}
};
