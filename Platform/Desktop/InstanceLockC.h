#pragma once
// The check that refuses a second running copy of a program: a lock file.
// The console application's is "Vek.lock" in the program's folder
// ("C:\Program Files\QEL\VEK", mapped); the shell names its own. The
// running copy holds it for its whole run; a copy that finds it held by a
// live process is the second one. A lock left behind by a copy that died is
// stale and taken over at once (unlike a named mutex, a file outlives its
// process; the holder's pid written in it tells).
//
// The program entry makes one object before its first window and keeps it
// until it returns. GUI thread.

#include <QLockFile>
#include <QString>

#include <memory>

class InstanceLockC {
public:
    static constexpr const char* LOCK_FILE_NAME = "Vek.lock";
    // What the entry shows and returns when another copy runs: a message
    // box with this title and the text of catalogue (1, 17), exit code 5.
    static constexpr const char* REFUSAL_TITLE = "VEK Application";
    static constexpr int REFUSAL_TEXT_CATEGORY = 1;
    static constexpr int REFUSAL_TEXT_INDEX = 17;
    static constexpr int REFUSAL_EXIT_CODE = 5;

    // The console application's lock file.
    InstanceLockC();
    // A lock file of that path (mapped, POSIX form).
    explicit InstanceLockC(QString path);
    ~InstanceLockC();
    InstanceLockC(const InstanceLockC&) = delete;
    InstanceLockC& operator=(const InstanceLockC&) = delete;

    // True when another live process holds the lock; otherwise this object
    // holds it from now on (a second call answers false again). A folder
    // or file that cannot be made counts as no other copy (the console
    // still starts).
    bool IsAnotherInstanceRunning();

    QString LockFilePath() const { return m_path; }

    // The pid of the live process that holds the lock file at path, 0 when
    // none does (no file, a stale one, unreadable). Takes no lock.
    static qint64 LiveHolder(const QString& path);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

namespace Platform {

// True while the process exists and is not a zombie. Any thread.
bool IsProcessAlive(qint64 pid);

} // namespace Platform
