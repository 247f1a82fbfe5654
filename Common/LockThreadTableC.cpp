#include "Common/LockThreadTableC.h"

#include "Platform/ThreadId.h"

LockThreadTableC::LockThreadTableC()
    : m_entries{{"GUI", false, 100, 0}, {"FADE", false, 100, 0}, {"DISC", false, 10, 0}, {"DMP", false, 10, 0}}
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
    timeoutMs = DEFAULT_TIMEOUT_MS;
    if (!m_tableGuard.WaitForever())
        return;
    for (const EntryC& entry : m_entries) {
        if (entry.threadId == threadId) {
            timeoutMs = entry.timeoutMs;
            break;
        }
    }
    m_tableGuard.Release();
}

const char* LockThreadTableC::ThreadName(uint32_t threadId)
{
    const char* name = OTHER_NAME;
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
