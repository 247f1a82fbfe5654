/*
 * Maps threads to names and wait time-outs for the tracked locks. Register changes an entry under
 * the table guard and bumps m_generation; GetWaitTimeout first compares the thread's kept serial
 * and generation with the table's, and scans the entries under the guard only when they differ.
 * Repeated lock waits therefore do not compete for the guard. The free functions work on the
 * Global table.
 */
#include "Common/LockThreadTableC.h"

#include "Platform/ThreadId.h"

namespace {

// Serials of the tables built so far (0: none, for the kept answers).
std::atomic<uint64_t> g_tableSerials{0};

// The calling thread's last time-out answer.
struct KeptTimeoutC {
    // Table serials start at 1, so a fresh thread's 0 matches no table and forces a first lookup.
    uint64_t tableSerial = 0;
    uint64_t generation = 0;
    uint32_t timeoutMs = LockThreadTableC::DEFAULT_TIMEOUT_MS;
};

thread_local KeptTimeoutC t_keptTimeout;

} // namespace

LockThreadTableC::LockThreadTableC()
    : m_entries{{"GUI", false, 100, 0}, {"FADE", false, 100, 0}, {"DISC", false, 10, 0}, {"DMP", false, 10, 0}}
    , m_serial(g_tableSerials.fetch_add(1, std::memory_order_relaxed) + 1)
{
    m_tableGuard.Create();
}

LockThreadTableC& LockThreadTableC::Global()
{
    static LockThreadTableC* table = new LockThreadTableC();
    return *table;
}

bool LockThreadTableC::Register(int index, bool force)
{
    if (index < 0 || index >= ENTRY_COUNT)
        return false;
    if (!m_tableGuard.WaitForever())
        return false;
    const uint32_t self = Platform::GetCurrentThreadIdentifier();
    EntryC& entry = m_entries[index];
    if (force || !entry.registered) {
        // Registering the same thread again leaves the count alone, so kept answers stay valid. A
        // reader that sees the new count early still waits at the guard until the entry is
        // written.
        if (!entry.registered || entry.threadId != self)
            m_generation.fetch_add(1, std::memory_order_release);
        entry.threadId = self;
        entry.registered = true;
    }
    const bool mine = entry.threadId == self;
    m_tableGuard.Release();
    return mine;
}

void LockThreadTableC::GetWaitTimeout(uint32_t& timeoutMs, uint32_t& threadId)
{
    threadId = Platform::GetCurrentThreadIdentifier();
    KeptTimeoutC& kept = t_keptTimeout;
    if (kept.tableSerial == m_serial && kept.generation == m_generation.load(std::memory_order_acquire)) {
        timeoutMs = kept.timeoutMs;
        return;
    }
    timeoutMs = DEFAULT_TIMEOUT_MS;
    // Nothing is kept on this path, so the next call tries the guard again.
    if (!m_tableGuard.WaitForever())
        return;
    for (const EntryC& entry : m_entries) {
        if (entry.threadId == threadId) {
            timeoutMs = entry.timeoutMs;
            break;
        }
    }
    kept.tableSerial = m_serial;
    // Relaxed is enough because the count changes only under the guard held here.
    kept.generation = m_generation.load(std::memory_order_relaxed);
    kept.timeoutMs = timeoutMs;
    m_tableGuard.Release();
}

const char* LockThreadTableC::ThreadName(uint32_t threadId)
{
    const char* name = OTHER_NAME;
    // Entries without a registration hold id 0, so looking up 0 would wrongly find "GUI".
    if (threadId == 0 || !m_tableGuard.WaitForever())
        return name;
    for (const EntryC& entry : m_entries) {
        if (entry.threadId == threadId) {
            name = entry.name;
            break;
        }
    }
    m_tableGuard.Release();
    return name;
}

bool RegisterLockThread(int index, bool force)
{
    return LockThreadTableC::Global().Register(index, force);
}

void GetLockWaitTimeout(uint32_t& timeoutMs, uint32_t& threadId)
{
    return LockThreadTableC::Global().GetWaitTimeout(timeoutMs, threadId);
}
