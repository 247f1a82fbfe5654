#include "Platform/Desktop/InstanceLockC.h"

#include "Platform/DrivePath.h"

#include <QFile>
#include <QFileInfo>

#include <signal.h>

#include <cerrno>
#include <utility>

InstanceLockC::InstanceLockC()
    : m_path(QString::fromStdString(
          Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), LOCK_FILE_NAME))))
{}

InstanceLockC::InstanceLockC(QString path) : m_path(std::move(path)) {}

InstanceLockC::~InstanceLockC() = default;

bool InstanceLockC::IsAnotherInstanceRunning()
{
    if (m_lock != nullptr && m_lock->isLocked())
        return false;
    Platform::EnsureParentDirectory(m_path.toStdString());
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock whose owner process is gone is removed by tryLock itself; a
    // live owner keeps it whatever its age.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return false;
    return m_lock->error() == QLockFile::LockFailedError;
}

qint64 InstanceLockC::LiveHolder(const QString& path)
{
    if (!QFileInfo::exists(path))
        return 0;
    QLockFile probe(path);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!probe.getLockInfo(&pid, &host, &application) || pid <= 0)
        return 0;
    return Platform::IsProcessAlive(pid) ? pid : 0;
}

namespace Platform {

bool IsProcessAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    // kill with signal 0 only asks whether the process exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": the state follows the name.
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    constexpr qsizetype STATE_OFFSET = 2;
    return close < 0 || close + STATE_OFFSET >= text.size() || text.at(close + STATE_OFFSET) != 'Z';
}

} // namespace Platform
