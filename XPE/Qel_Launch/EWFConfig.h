#pragma once
// The write filter's set-up (page 4 of the shell window). At every start,
// before anything is launched, CheckAndEnable reads the request
// "ConfigureEWF" (registry, SHELL_REGISTRY_KEY; 0 nothing, 1 configure,
// 2 enable) and takes the next step:
//
//   1: not configured: Configure (the store is made at the next boot),
//      request 2, this page; configured already, or Configure failing: on
//      to the enable step
//   2: request 0; not configured, or enabled already: a normal start;
//      Enable: this page (the overlay is mounted from the next boot on)
//
// The page shows why the console must restart and counts " Reboot Now
// (...60) " down to 0 once a second; then, or at once when the button is
// pressed, the shell window reboots (ExitWindows 2, no Bye page). The
// outcomes are logged with ReportError. GUI thread.

#include <QTimer>
#include <QWidget>

class Button;
class QLabel;
class VekShellWindow;

namespace Platform {
class IWriteFilterC;
}

class EWFConfig : public QWidget {
    Q_OBJECT
public:
    enum RequestE : uint32_t {
        REQUEST_NONE = 0,
        REQUEST_CONFIGURE = 1,
        REQUEST_ENABLE = 2
    };
    static constexpr const char* REQUEST_VALUE = "ConfigureEWF";
    static constexpr int COUNTDOWN_START = 60;
    static constexpr int TICK_MS = 1000;
    static constexpr int ROW_SPACING = 30;
    static constexpr int REBOOT = 2; // ExitWindows kind

    EWFConfig(VekShellWindow& window, Platform::IWriteFilterC& filter, QWidget* parent = nullptr);

    // True when this page takes over the start (a reboot is pending).
    bool CheckAndEnable();
    bool IsEwfEnabled();
    bool EnableEwf();
    // True when the configuration could be started.
    bool RunConfigureEwf();
    void ShowRebootMessage(const QString& text);

    QString Message() const;
    Button* RebootButton() const { return m_reboot; }
    QTimer& RebootTimer() { return m_timer; }

public Q_SLOTS:
    void onReboot();
    void rebootTimer();

private:
    void WriteRequest(uint32_t request);

    VekShellWindow& m_window;
    Platform::IWriteFilterC& m_filter;
    QLabel* m_message;
    Button* m_reboot;
    QTimer m_timer;
    int m_countDown = COUNTDOWN_START;
};
