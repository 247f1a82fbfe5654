/*
 * Appends formatted message lines to a size-limited file and hands copies to subscribers. LogMsg
 * writes, flushes, queues a copy and checks the size, all under m_lock; the queue is delivered
 * when DispatchMessages is called, on the calling thread and with the lock held. TryLogMsg is the
 * path that does not wait: it neither queues nor rotates. Messages are dropped until Open has
 * succeeded.
 */
#include "Common/MessageLog.h"

#include "Common/ScopedTrackedLockC.h"
#include "Platform/DrivePath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>
#include <unistd.h>

namespace {

const char* OrEmpty(const char* text)
{
    return text ? text : "";
}

// Appends text to line[at..limit), cut to width characters when width is
// not 0 and padded with blanks to width when pad is set.
void AppendField(char* line, std::size_t& at, std::size_t limit, const char* text, std::size_t width, bool pad)
{
    std::size_t used = 0;
    for (const char* c = OrEmpty(text); *c != '\0' && (width == 0 || used < width) && at < limit; ++c, ++used)
        line[at++] = *c;
    for (; pad && used < width && at < limit; ++used)
        line[at++] = ' ';
}

void AppendRight(char* line, std::size_t& at, std::size_t limit, const char* text, std::size_t width)
{
    // Counts at most width characters, so longer text gets no blanks and loses its end, as with
    // %20.20s. A 19-character time gets one leading blank.
    std::size_t length = 0;
    while (OrEmpty(text)[length] != '\0' && length < width)
        ++length;
    for (std::size_t i = length; i < width && at < limit; ++i)
        line[at++] = ' ';
    AppendField(line, at, limit, text, width, false);
}

} // namespace

MessageLog::MessageLog()
    : m_enabled(true)
    , m_maxBytes(DEFAULT_MAX_BYTES)
    , m_fileCount(DEFAULT_FILE_COUNT)
    , m_categoryMask(DEFAULT_CATEGORY_MASK)
    , m_severityMask(DEFAULT_SEVERITY_MASK)
    , m_file(nullptr)
    , m_lock("MessageLog")
{
}

MessageLog::~MessageLog()
{
    ScopedTrackedLockC hold(&m_lock, "dtor");
    // Delivers what is still queued while the file is open, so subscribers must still be alive
    // here and may still log.
    DispatchLocked();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_subscribers.clear();
}

const char* MessageLog::CategoryName(uint32_t category)
{
    // Expects a single bit. A combination such as 3 can pass the mask test in LogMsg but is
    // written as "UKN".
    switch (category) {
    case 1:
        return "DBG";
    case 2:
        return "APP";
    case 4:
    case 8:
        return "SEC";
    case 16:
        return "SYS";
    default:
        return "UKN";
    }
}

const char* MessageLog::SeverityName(uint32_t severity)
{
    switch (severity) {
    case 1:
        return "ERR";
    case 2:
        return "WRN";
    case 4:
        return "INF";
    default:
        return "UKN";
    }
}

std::string MessageLog::RotatedName(const std::string& path, int index)
{
    const std::size_t separator = path.find_last_of("\\/");
    const std::size_t dot = path.rfind('.');
    // A dot inside a directory name is no extension: D:\v1.2\log becomes D:\v1.2\log1, while
    // D:\logs\vek.log becomes D:\logs\vek1.log.
    const bool hasExtension = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const std::string base = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    return base + std::to_string(index) + extension;
}

bool MessageLog::OpenFile(bool fallBack)
{
    if (m_file)
        return true;
    m_file = std::fopen(Platform::MapDrivePath(m_path).c_str(), "a+");
    if (m_file == nullptr && fallBack && strcasecmp(m_path.c_str(), FALLBACK_NAME) != 0) {
        const std::string fallBackPath = Platform::JoinWindowsPath(Platform::ProgramDirectory(), FALLBACK_NAME);
        m_file = std::fopen(Platform::MapDrivePath(fallBackPath).c_str(), "a+");
        // The path is replaced so that later rotations and Path work on the file really in use.
        if (m_file)
            m_path = fallBackPath;
    }
    // CheckSize takes the position as the file size, so the stream must stand at the end of
    // existing content.
    if (m_file && std::fseek(m_file, 0, SEEK_END) != 0) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    return m_file != nullptr;
}

bool MessageLog::Open(const char* path, uint32_t maxBytes, int fileCount, bool fallBack)
{
    ScopedTrackedLockC hold(&m_lock, "Open");
    if (!hold.IsLocked())
        return false;
    // An open log keeps its file and limits; the arguments of a further call are ignored.
    if (m_file)
        return true;
    // The first non-empty path is kept even when opening it fails, so a later call retries that
    // one.
    if (m_path.empty())
        m_path = OrEmpty(path);
    if (!OpenFile(fallBack))
        return false;
    m_maxBytes = maxBytes;
    m_fileCount = std::max(fileCount, 0);
    // A file left at or above the limit by an earlier run is rotated at once.
    CheckSize();
    return true;
}

void MessageLog::CheckSize()
{
    if (m_file == nullptr)
        return;
    const long size = std::ftell(m_file);
    // ftell gives -1 on failure, which must not be cast to a huge unsigned size. A limit of 0
    // rotates at every check.
    if (size >= 0 && static_cast<uint64_t>(size) >= m_maxBytes)
        Rotate();
}

// Failures to delete or rename are ignored: the reopened file keeps growing.
void MessageLog::Rotate()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    // Runs from the oldest down so that each rename finds its target name free. With a count of 2,
    // vek2.log is removed, vek1.log becomes vek2.log and vek.log becomes vek1.log. With 0 the
    // current file itself is removed.
    for (int i = m_fileCount; i >= 0; --i) {
        const std::string name = Platform::MapDrivePath(i == 0 ? m_path : RotatedName(m_path, i));
        if (i == m_fileCount)
            std::remove(name.c_str());
        else
            std::rename(name.c_str(), Platform::MapDrivePath(RotatedName(m_path, i + 1)).c_str());
    }
    OpenFile(true);
}

bool MessageLog::LogMsg(uint32_t category, uint32_t severity, const char* time, const char* source,
                        const char* object, const char* text)
{
    ScopedTrackedLockC hold(&m_lock, "LogMsg");
    if (!hold.IsLocked())
        return false;
    if (!m_enabled || m_file == nullptr || (category & m_categoryMask) == 0 || (severity & m_severityMask) == 0)
        return false;

    // The queue outlives this call, so the copy owns its strings instead of keeping the caller's
    // pointers.
    auto copy = std::make_unique<MessageCopyC>(MessageCopyC{CategoryName(category), SeverityName(severity),
                                                            OrEmpty(time), OrEmpty(source), OrEmpty(object),
                                                            OrEmpty(text)});
    const int written =
        std::fprintf(m_file, "%3.3s %3.3s %20.20s %-10.10s %-36.36s %s\n", copy->category.c_str(),
                     copy->severity.c_str(), copy->time.c_str(), copy->source.c_str(), copy->object.c_str(),
                     copy->text.c_str());
    // Besides getting the line out at once, this leaves no buffered text that a direct write in
    // TryLogMsg could overtake.
    std::fflush(m_file);
    m_pending.push_back(std::move(copy));
    CheckSize();
    return written > 0;
}

bool MessageLog::TryLogMsg(uint32_t category, uint32_t severity, const char* time, const char* source,
                           const char* object, const char* text)
{
    if (!m_lock.TryLockUnrecorded())
        return false;
    bool written = false;
    if (m_enabled && m_file != nullptr && (category & m_categoryMask) != 0 && (severity & m_severityMask) != 0) {
        // "%3.3s %3.3s %20.20s %-10.10s %-36.36s %s\n", as LogMsg writes it.
        char line[LINE_LIMIT];
        // One byte is held back for the line feed, so a line cut at the limit still ends properly.
        const std::size_t limit = LINE_LIMIT - 1;
        std::size_t at = 0;
        AppendRight(line, at, limit, CategoryName(category), 3);
        AppendField(line, at, limit, " ", 0, false);
        AppendRight(line, at, limit, SeverityName(severity), 3);
        AppendField(line, at, limit, " ", 0, false);
        AppendRight(line, at, limit, time, 20);
        AppendField(line, at, limit, " ", 0, false);
        AppendField(line, at, limit, source, 10, true);
        AppendField(line, at, limit, " ", 0, false);
        AppendField(line, at, limit, object, 36, true);
        AppendField(line, at, limit, " ", 0, false);
        AppendField(line, at, limit, text, 0, false);
        line[at++] = '\n';
        // Bypasses the stream's buffer and its lock. A short write counts as failure, though part
        // of the line may be in the file.
        written = ::write(fileno_unlocked(m_file), line, at) == static_cast<ssize_t>(at);
    }
    m_lock.UnlockUnrecorded();
    return written;
}

void MessageLog::Subscribe(MessageLogSubscriber* subscriber)
{
    ScopedTrackedLockC hold(&m_lock, "Subscribe");
    if (!hold.IsLocked())
        return;
    // Null and repeated subscribers are ignored. The list holds plain pointers, so a subscriber
    // has to unsubscribe before it is destroyed.
    if (subscriber && std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) == m_subscribers.end())
        m_subscribers.push_back(subscriber);
}

void MessageLog::Unsubscribe(MessageLogSubscriber* subscriber)
{
    ScopedTrackedLockC hold(&m_lock, "Unsubscribe");
    if (!hold.IsLocked())
        return;
    const auto it = std::find(m_subscribers.begin(), m_subscribers.end(), subscriber);
    if (it != m_subscribers.end())
        m_subscribers.erase(it);
}

void MessageLog::DispatchMessages()
{
    ScopedTrackedLockC hold(&m_lock, "DispatchMessages");
    if (!hold.IsLocked())
        return;
    DispatchLocked();
}

void MessageLog::DispatchLocked()
{
    // Subscribers may log or change subscriptions while they are called:
    // work on the batch taken now, and skip a subscriber removed meanwhile.
    std::vector<std::unique_ptr<MessageCopyC>> batch;
    // Messages logged by a subscriber land in the emptied m_pending and wait for the next
    // dispatch, so this loop cannot feed itself.
    batch.swap(m_pending);
    for (const auto& message : batch) {
        // Copied anew for each message: a subscriber added during delivery starts with the next
        // message of the batch.
        const std::vector<MessageLogSubscriber*> subscribers = m_subscribers;
        for (MessageLogSubscriber* subscriber : subscribers) {
            if (std::find(m_subscribers.begin(), m_subscribers.end(), subscriber) == m_subscribers.end())
                continue;
            subscriber->OnLogMessage(message->category.c_str(), message->severity.c_str(), message->time.c_str(),
                                     message->source.c_str(), message->object.c_str(), message->text.c_str());
        }
    }
}

void MessageLog::SetEnabled(bool enabled)
{
    ScopedTrackedLockC hold(&m_lock, "SetEnabled");
    m_enabled = enabled;
}

void MessageLog::SetMasks(uint32_t categoryMask, uint32_t severityMask)
{
    ScopedTrackedLockC hold(&m_lock, "SetMasks");
    // A message needs a common bit with both masks, so a mask of 0 silences the log.
    m_categoryMask = categoryMask;
    m_severityMask = severityMask;
}

bool MessageLog::IsOpen()
{
    ScopedTrackedLockC hold(&m_lock, "IsOpen");
    return m_file != nullptr;
}

std::string MessageLog::Path()
{
    ScopedTrackedLockC hold(&m_lock, "Path");
    // After a fallback this is the fallback file's path, not the one given to Open.
    return m_path;
}
