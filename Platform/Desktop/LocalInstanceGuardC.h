#pragma once
// The single-instance guard on Linux: a lock file "<name>.lock" (QLockFile
// through InstanceLockC: a lock whose holder died never blocks, unlike the
// original platform's named mutex, a file outlives its process) and a
// QLocalServer "<name>" beside it, both in $XDG_RUNTIME_DIR (the temporary
// folder when unset). A close request is the line "close" on the socket.
// "-terminate" acts only on a holder that runs the same program, waits for
// its pid to end, polling on the injected clock, and sends it SIGKILL after
// CLOSE_TIMEOUT_MS. The socket accepts this user only. The shell's name
// holds its root and display (ShellGuardName). GUI thread.

#include "Platform/Clock.h"
#include "Platform/Desktop/InstanceGuard.h"
#include "Platform/Desktop/InstanceLockC.h"

#include <QLocalServer>
#include <QString>

#include <functional>
#include <memory>

namespace Platform {

class LocalInstanceGuardC final : public IInstanceGuardC {
public:
    static constexpr const char* SHELL_GUARD_NAME = "QEL_VEK_SHELL";
    static constexpr const char* CLOSE_REQUEST = "close\n";
    static constexpr uint32_t POLL_MS = 20;

    explicit LocalInstanceGuardC(const QString& name = SHELL_GUARD_NAME, IClockC& clock = SystemClockC::Instance());
    ~LocalInstanceGuardC() override;

    bool Acquire() override;
    void SetCloseRequestHandler(std::function<void()> handler) override { m_onClose = std::move(handler); }
    int CloseRunning() override;

    // The folder the lock and the socket live in.
    static QString RuntimeFolder();
    // The shell's guard name for this console root and X display:
    // SHELL_GUARD_NAME, "-" and eight hex digits of a hash of both, so that
    // one user's shells on two roots or two displays do not block each other.
    static QString ShellGuardName();
    static QString ShellGuardName(const QString& root, const QString& display);
    QString LockPath() const { return m_lockPath; }
    QString ServerPath() const { return m_serverPath; }

private:
    void OnConnection();

    IClockC& m_clock;
    QString m_lockPath;
    QString m_serverPath;
    std::unique_ptr<InstanceLockC> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onClose;
};

} // namespace Platform
