#pragma once
// Lets the address server's program learn the devices of the network: one
// step every 60 ms. The first stops the address server's service (when it
// is installed and runs), calls the hook and starts "dhcpd32.exe scanonly"
// from the system folder; the next ones wait for it without blocking, with
// a spinning last character ("-", "\", "|", "/"); when it ended, a service
// stopped here is started again and the outcome shown: result 1 after a
// learn, 0 after any failure (a failed restart included). Modal, without
// buttons; Escape does nothing while the learn runs. A service stopped here
// is started again on every path out, destruction included (a learn
// program still running is ended first). GUI thread.

#include "XPE/Qel_Launch/Dialog.h"
#include "XPE/Qel_Launch/ShellAsk.h"

#include <QTimer>

#include <cstdint>
#include <string>

class LearnNetworkHook;

namespace Platform {
class IProcessLauncherC;
class IServiceManagerC;
} // namespace Platform

class LearnNetworkDialog : public Dialog {
    Q_OBJECT
public:
    static constexpr int STEP_MS = 60;
    static constexpr int RESULT_FAILED = 0;
    static constexpr int RESULT_DONE = 1;
    static constexpr const char* LEARN_PROGRAM = "dhcpd32.exe";
    static constexpr const char* LEARN_ARGUMENT = "scanonly";
    static constexpr const char* SPINNER = "-\\|/";
    static constexpr int SPINNER_STEPS = 4;

    struct ServicesC {
        AskT ask;                                         // empty: the Dialog
        Platform::IServiceManagerC* services = nullptr;   // null: no manager
        Platform::IProcessLauncherC* launcher = nullptr;  // null: no start
    };

    LearnNetworkDialog(const char* dhcpServiceName, LearnNetworkHook* hook, QWidget* parent, ServicesC services);
    ~LearnNetworkDialog() override;

    int Run();
    void Finish(bool ok, const QString& message);
    void Reset();
    void AdvanceSpinner();

    // What a test reads between steps.
    bool Learning() const { return m_processId != 0; }
    bool ServiceStopped() const { return m_serviceStopped; }
    int Outcome() const { return m_outcome; }
    const QTimer& Timer() const { return m_timer; }

public Q_SLOTS:
    void onUpdate();
    void reject() override;

private:
    void StartLearn();
    void WaitForLearn();
    // Starts a service stopped here again; false (and logged) when it fails.
    bool RestartService();
    void EndLearnProgram();

    QTimer m_timer;
    ServicesC m_services;
    std::string m_serviceName;
    LearnNetworkHook* m_hook;
    std::string m_spinnerText;
    int m_spinner = 0;
    bool m_started = false;
    bool m_serviceStopped = false;
    int64_t m_processId = 0;
    int m_outcome = -1;
};
