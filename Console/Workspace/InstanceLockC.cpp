#include "Console/Workspace/InstanceLockC.h"

#include "Platform/DrivePath.h"


InstanceLockC::InstanceLockC()
    : m_path(QString::fromStdString(
          Platform::MapDrivePath(Platform::JoinWindowsPath(Platform::ProgramDirectory(), LOCK_FILE_NAME))))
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
