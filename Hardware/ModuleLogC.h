#pragma once
// The module manager's own diagnostic log, "C:\module_log\logfile.txt" (mapped
// below VEK_ROOT). Opening moves an existing log to "logfile.bak.txt" (an
// older backup is deleted) and starts a new one; every line is the text and
// a line feed; the file is flushed after every 11th line and on Flush; after
// more than 10,000 lines it is closed and opened again, which moves the full
// log to the backup. Writing while closed does nothing.
//
// Locking: every call takes m_lock (the manager, command and module threads
// all write here).

#include <cstdio>
#include <mutex>
#include <string>

class ModuleLogC {
public:
    static constexpr const char* LOG_PATH = "C:\\module_log\\logfile.txt";
    static constexpr const char* BACKUP_PATH = "C:\\module_log\\logfile.bak.txt";
    static constexpr int FLUSH_EVERY = 11;
    static constexpr int MAX_LINES = 10000;

    ModuleLogC() = default;
    ~ModuleLogC();
    ModuleLogC(const ModuleLogC&) = delete;
    ModuleLogC& operator=(const ModuleLogC&) = delete;

    void Open();
    void Close();
    void Line(const std::string& text);
    // printf-style convenience.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Flush();

private:
    void OpenLocked();
    void CloseLocked();

    std::mutex m_lock;
    std::FILE* m_file = nullptr; // guarded by m_lock
    int m_lines = 0;             // guarded by m_lock
};
