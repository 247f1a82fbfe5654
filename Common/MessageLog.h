#pragma once
// The program's log of operational messages. Each message (category,
// severity, time text, source, object, text) becomes one fixed-width line
//
//   "%3.3s %3.3s %20.20s %-10.10s %-36.36s %s\n"
//
// in a text file that rotates into numbered files (log.txt -> log1.txt ..
// log5.txt) when it reaches its size, and a copy of each message is handed
// to the subscribers when the GUI thread dispatches.
//
// Any thread may log. File writes, queueing, subscription changes and
// dispatching happen under the tracked lock "MessageLog" (recursive, so a
// subscriber may log).

#include "Common/TrackedMutexC.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class MessageLog {
public:
    // The event log display and the user interface's log wrapper listen
    // through this.
    class MessageLogSubscriber {
    public:
        virtual ~MessageLogSubscriber() = default;
        // Called on the dispatching thread with the log's lock held.
        virtual void OnLogMessage(const char* category, const char* severity, const char* time, const char* source,
                                  const char* object, const char* text) = 0;
    };

    static constexpr uint32_t DEFAULT_MAX_BYTES = 20971520;
    static constexpr int DEFAULT_FILE_COUNT = 5;
    static constexpr uint32_t DEFAULT_CATEGORY_MASK = 63;
    static constexpr uint32_t DEFAULT_SEVERITY_MASK = 15;
    static constexpr const char* FALLBACK_NAME = "log.txt";

    // Enabled, masks 63 and 15, 20 MB, 5 files, no file.
    MessageLog();
    // Takes the lock ("dtor"), dispatches what is still queued, closes.
    virtual ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Opens path (Windows form) for appending; true at once when a file is
    // already open. The path is kept the first time. When it cannot be
    // opened and fallBack is set, "log.txt" in the program's directory is
    // used and kept instead. A file already at or above maxBytes is rotated
    // at once. Takes the lock ("Open").
    bool Open(const char* path, uint32_t maxBytes, int fileCount, bool fallBack);

    // Writes one line and queues a copy for the subscribers; true when a line
    // was written. Nothing when disabled, closed, or the category or severity
    // shares no bit with its mask. Null texts print as empty. Takes the lock
    // ("LogMsg").
    bool LogMsg(uint32_t category, uint32_t severity, const char* time, const char* source, const char* object,
                const char* text);

    // The same line from a crash handler: never waits (false when another
    // thread holds the lock), allocates nothing and leaves stdio alone: the
    // line is formatted on the stack (cut to LINE_LIMIT characters) and
    // written with one system call on the open file. The subscribers never
    // see it, and the size is not checked.
    static constexpr std::size_t LINE_LIMIT = 1024;
    bool TryLogMsg(uint32_t category, uint32_t severity, const char* time, const char* source, const char* object,
                   const char* text);

    // Adds a subscriber once / removes its first entry. Take the lock
    // ("Subscribe", "Unsubscribe").
    void Subscribe(MessageLogSubscriber* subscriber);
    void Unsubscribe(MessageLogSubscriber* subscriber);

    // Hands every queued message, oldest first, to every subscriber in
    // subscription order, then frees them. Messages logged by a subscriber
    // meanwhile wait for the next dispatch. Takes the lock
    // ("DispatchMessages").
    void DispatchMessages();

    // Settings; each takes the lock.
    void SetEnabled(bool enabled);
    void SetMasks(uint32_t categoryMask, uint32_t severityMask);
    bool IsOpen();
    // The path in use (Windows form); "" before the first Open.
    std::string Path();

    static const char* CategoryName(uint32_t category);
    static const char* SeverityName(uint32_t severity);
    // The name of rotated file i (1..count): the path split at its last "."
    // of the file name part into base and extension, "%s%d%s".
    static std::string RotatedName(const std::string& path, int index);

private:
    struct MessageCopyC {
        std::string category;
        std::string severity;
        std::string time;
        std::string source;
        std::string object;
        std::string text;
    };

    // Need the lock held (or construction/destruction).
    bool OpenFile(bool fallBack);
    void Rotate();
    void CheckSize();
    void DispatchLocked();

    bool m_enabled;
    uint32_t m_maxBytes;
    int m_fileCount;
    uint32_t m_categoryMask;
    uint32_t m_severityMask;
    std::string m_path; // Windows form; empty until the first Open
    std::FILE* m_file;
    TrackedMutexC m_lock;
    std::vector<MessageLogSubscriber*> m_subscribers;
    std::vector<std::unique_ptr<MessageCopyC>> m_pending;
};
