#include "Platform/Desktop/InstanceLockC.h"

#include "Platform/DrivePath.h"

#include <QFileInfo>

#include <signal.h>

#include <cerrno>
#include <utility>


InstanceLockC::InstanceLockC()
    : m_path(QString::fromStdString(
          Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), LOCK_FILE_NAME))))
{
}

InstanceLockC::InstanceLockC(QString path)
    : m_path(std::move(path))
{
}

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
    // kill with signal 0 only asks whether the process exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return 0;
    return pid;
}
