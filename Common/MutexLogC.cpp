/*
 * Carries reports about lock waits from the waiting threads to one writer thread, which puts them
 * into a text file. LogContention and LogWait build the text on the calling thread and hand it to
 * Enqueue; Run fetches it through TakeOldest. The running flag gates both ends: callers queue
 * nothing while it is clear, and the writer leaves its loop once it finds it clear. CheckHeld is a
 * separate part that uses the same flag, because lock owners are known only while the log runs.
 */
#include "Common/MutexLogC.h"

#include "Common/AssertHandler.h"
#include "Common/LockThreadTableC.h"
#include "Common/TextLogFileC.h"
#include "Common/TrackedMutexC.h"
#include "Platform/ThreadId.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* OrUnnamed(const char* name)
{
    return name ? name : "unnamed";
}

const char* OrNone(const char* text)
{
    return text ? text : "none";
}

} // namespace

MutexLogC::MutexLogC()
    : m_clock(&Platform::SystemClockC::Instance())
{
    // The guard has no handle until Create. Without one WaitForever returns false, so Enqueue
    // would drop each message.
    m_queueGuard.Create();
}

MutexLogC& MutexLogC::Instance()
{
    static MutexLogC* log = new MutexLogC();
    return *log;
}

void MutexLogC::Start(Platform::IClockC* clock)
{
    std::lock_guard<std::mutex> hold(m_threadGuard);
    // A thread that has returned from Run by itself is still joinable, so after a failed file open
    // Start does nothing until Stop has joined the old thread.
    if (m_thread.joinable())
        return;
    m_clock.store(clock ? clock : &Platform::SystemClockC::Instance(), std::memory_order_release);
    // Must be cleared before the thread exists, or the request left by an earlier Stop would end
    // the new writer at once.
    m_stopRequested.store(false);
    m_thread = std::thread([this] { Run(); });
}

void MutexLogC::Stop()
{
    m_stopRequested.store(true);
    m_running.store(false);
    // Comes before the join, which would otherwise sit out the writer's idle sleep.
    m_wake.Raise();
    {
        std::lock_guard<std::mutex> hold(m_threadGuard);
        if (m_thread.joinable())
            m_thread.join();
        // Only after the join, since the writer sleeps on the clock given to Start until it ends.
        m_clock.store(&Platform::SystemClockC::Instance(), std::memory_order_release);
    }
    if (m_queueGuard.WaitForever()) {
        m_queue.clear();
        m_queueGuard.Release();
    }
}

std::string MutexLogC::FormatContention(const char* lockName, uint32_t currentThreadId, const char* requestedLabel,
                                        uint32_t previousThreadId, const char* joinedOwnerLabels)
{
    LockThreadTableC& table = LockThreadTableC::Global();
    const char* name = OrUnnamed(lockName);
    const char* current = table.ThreadName(currentThreadId);
    const char* label = OrNone(requestedLabel);
    const char* previous = table.ThreadName(previousThreadId);
    const char* owners = OrNone(joinedOwnerLabels);
    // The 80 covers what the five texts don't: 29 fixed characters, up to 8 hex digits for each of
    // the two thread ids and the terminator, 46 in all.
    const std::size_t size =
        std::strlen(name) + std::strlen(current) + std::strlen(label) + std::strlen(previous) + std::strlen(owners) + 80;
    std::string text(size, '\0');
    const int n = std::snprintf(text.data(), size, "%s, Cur(%s[0x%x], %s) : Prev(%s[0x%x], %s)\n", name, current,
                                currentThreadId, label, previous, previousThreadId, owners);
    // snprintf returns the length without the terminator, so this cuts the unused padding; an
    // error gives an empty text.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

std::string MutexLogC::FormatWait(const char* lockName, uint32_t milliseconds)
{
    const char* name = OrUnnamed(lockName);
    // Room for 11 fixed characters, up to 10 digits and the terminator. "Sound" with 250 becomes
    // "Sound waited 250ms" and a newline.
    const std::size_t size = std::strlen(name) + 32;
    std::string text(size, '\0');
    const int n = std::snprintf(text.data(), size, "%s waited %ums\n", name, milliseconds);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

void MutexLogC::LogContention(const char* lockName, uint32_t currentThreadId, const char* requestedLabel,
                              uint32_t previousThreadId, const char* joinedOwnerLabels)
{
    if (!IsRunning())
        return;
    Enqueue(FormatContention(lockName, currentThreadId, requestedLabel, previousThreadId, joinedOwnerLabels));
}

void MutexLogC::LogWait(const char* lockName, uint32_t milliseconds)
{
    if (!IsRunning())
        return;
    Enqueue(FormatWait(lockName, milliseconds));
}

// Takes the queue guard.
void MutexLogC::Enqueue(std::string message)
{
    if (!m_queueGuard.WaitForever())
        return;
    m_queue.push_back(std::move(message));
    m_queueGuard.Release();
    // Raised after the release, so the woken writer doesn't find the guard still held by this
    // thread.
    m_wake.Raise();
}

// Takes the queue guard; false when the queue is empty or the guard cannot
// be had.
bool MutexLogC::TakeOldest(std::string& message)
{
    if (!m_queueGuard.WaitForever())
        return false;
    const bool any = !m_queue.empty();
    if (any) {
        message = std::move(m_queue.front());
        m_queue.pop_front();
    }
    m_queueGuard.Release();
    return any;
}

// The writer thread: the only writer of "VekThreads.txt".
void MutexLogC::Run()
{
    TextLogFileC file(FILE_NAME, MAX_FILE_BYTES);
    // Set first, then check for a Stop that came before: either order of
    // the two threads ends with the flag clear when Stop was called.
    m_running.store(true);
    if (m_stopRequested.load())
        m_running.store(false);

    for (;;) {
        std::string message;
        while (TakeOldest(message)) {
            // The file is opened only when a first message is in hand, so a run without lock waits
            // never opens it. The same test opens it again, with a new banner, if a later write
            // has left it closed.
            if (!file.IsOpen()) {
                bool opened = file.Open(true);
                if (opened) {
                    file.WriteLine(BANNER);
                    opened = file.IsOpen(); // a failed rotation leaves it closed
                }
                if (!opened) {
                    // Nowhere to write: tracking ends for the rest of the run.
                    m_running.store(false, std::memory_order_release);
                    file.Close();
                    return;
                }
            }
            file.WriteLine(message.c_str());
            // Checked after each message, so a long queue can't delay Stop; what remains is freed
            // there.
            if (!IsRunning()) {
                file.Close();
                return;
            }
        }
        if (!IsRunning())
            return;
        m_wake.SleepFor(Clock(), IDLE_WAIT_MS);
    }
}

void StartMutexLog(Platform::IClockC* clock)
{
    MutexLogC::Instance().Start(clock);
}

void StopMutexLog()
{
    MutexLogC::Instance().Stop();
}

void LogLockContention(const char* lockName, uint32_t currentThreadId, const char* requestedLabel,
                       uint32_t previousThreadId, const char* joinedOwnerLabels)
{
    MutexLogC::Instance().LogContention(lockName, currentThreadId, requestedLabel, previousThreadId,
                                        joinedOwnerLabels);
}

void LogLockWait(const char* lockName, uint32_t milliseconds)
{
    MutexLogC::Instance().LogWait(lockName, milliseconds);
}

bool MutexLogC::HeldByCaller(TrackedMutexC& lock) const
{
    // The lock's owner labels and thread are recorded only while the log
    // runs; a label left means a level is still held by the recorded thread.
    return IsRunning() && lock.OwnerLabelCount() > 0 && lock.OwnerThreadId() == Platform::GetCurrentThreadIdentifier();
}

void MutexLogC::CheckHeld(const char* site)
{
#ifdef NDEBUG
    (void)site;
#else
    TrackedMutexC* lock = m_checkedLock.load(std::memory_order_acquire);
    if (lock == nullptr || !IsRunning() || HeldByCaller(*lock))
        return;
    {
        std::lock_guard<std::mutex> guard(m_reportedGuard);
        for (const char* reported : m_reported) {
            // Compares addresses, not characters: a site counts as reported only when the same
            // pointer comes again, which is why callers pass constant strings.
            if (reported == site)
                return;
        }
        m_reported.push_back(site);
    }
    // Built and logged after the guard is released, so other threads' checks don't wait for the
    // assertion log.
    const std::string text = std::string(site) + ": the caller does not hold the context lock";
    AssertLog(text.c_str(), __FILE__, __LINE__);
#endif
}
