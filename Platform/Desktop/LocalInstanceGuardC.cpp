/*
 * Pairs a lock file with a local socket: the lock decides who holds the name, the socket only
 * carries the request to close. Acquire takes the lock before it listens, and from then on the
 * event loop runs OnConnection, which hands a valid request to m_onClose. CloseRunning is the
 * other end, run in a second process: it reads the holder's pid from the lock file, sends the
 * request, then watches that pid rather than waiting for an answer. Both ends meet only when built
 * with the same name and runtime folder.
 */
#include "Platform/Desktop/LocalInstanceGuardC.h"

#include "Platform/DrivePath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <signal.h>

namespace Platform {

namespace {

constexpr int CONNECT_WAIT_MS = 1000;
constexpr qsizetype MAX_REQUEST_BYTES = 64;
constexpr qsizetype GUARD_HASH_DIGITS = 8;

// True when the process runs the same program as this one: "-terminate"
// ends only a shell, never whatever process a planted lock file names.
bool RunsThisProgram(qint64 pid)
{
    const QString own = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return !own.isEmpty() && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == own;
}

} // namespace

QString LocalInstanceGuardC::RuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString LocalInstanceGuardC::ShellGuardName()
{
    return ShellGuardName(QString::fromStdString(VekRoot()), qEnvironmentVariable("DISPLAY"));
}

QString LocalInstanceGuardC::ShellGuardName(const QString& root, const QString& display)
{
    // The newline keeps the two parts apart: without it, root "/vek1" with display ":0" and root
    // "/vek" with display "1:0" would hash alike.
    const QByteArray key = (root + QLatin1Char('\n') + display).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(GUARD_HASH_DIGITS);
    return QString::fromLatin1(SHELL_GUARD_NAME) + QLatin1Char('-') + QString::fromLatin1(hash);
}

LocalInstanceGuardC::LocalInstanceGuardC(const QString& name, IClockC& clock)
    : m_clock(clock), m_lockPath(RuntimeFolder() + "/" + name + ".lock"), m_serverPath(RuntimeFolder() + "/" + name)
{}

// Members are destroyed in reverse order of declaration, so the server and its socket go before
// the lock is released and cannot disturb a successor's socket on the same path.
LocalInstanceGuardC::~LocalInstanceGuardC() = default;

bool LocalInstanceGuardC::Acquire()
{
    if (m_lock != nullptr)
        return true;
    auto lock = std::make_unique<InstanceLockC>(m_lockPath);
    if (lock->IsAnotherInstanceRunning())
        return false;
    m_lock = std::move(lock);
    // A socket file left by a shell that died would block the listen.
    QLocalServer::removeServer(m_serverPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] { OnConnection(); });
    m_server->listen(m_serverPath);
    return true;
}

void LocalInstanceGuardC::OnConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces: without a full line the handler waits for the next
            // readyRead, and drops the connection once more than 64 bytes are pending.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MAX_REQUEST_BYTES)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(MAX_REQUEST_BYTES);
            if (request == CLOSE_REQUEST && m_onClose)
                m_onClose();
            socket->disconnectFromServer();
        });
    }
}

int LocalInstanceGuardC::CloseRunning()
{
    const qint64 holder = InstanceLockC::LiveHolder(m_lockPath);
    if (holder == 0 || holder == QCoreApplication::applicationPid() || !RunsThisProgram(holder))
        return NOT_CLOSED;
    {
        // A failed connection is not an error here: the wait below still runs and ends in SIGKILL
        // if the holder stays.
        QLocalSocket socket;
        socket.connectToServer(m_serverPath);
        if (socket.waitForConnected(CONNECT_WAIT_MS)) {
            socket.write(CLOSE_REQUEST);
            socket.waitForBytesWritten(CONNECT_WAIT_MS);
            socket.disconnectFromServer();
        }
    }
    const uint32_t start = m_clock.Milliseconds();
    while (IsProcessAlive(holder)) {
        if (ElapsedMs(start, m_clock.Milliseconds()) >= CLOSE_TIMEOUT_MS)
            return ::kill(static_cast<pid_t>(holder), SIGKILL) == 0 ? CLOSED : NOT_CLOSED;
        m_clock.Sleep(POLL_MS);
    }
    return CLOSED;
}

} // namespace Platform
