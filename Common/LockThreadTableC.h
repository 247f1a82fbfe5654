#pragma once
// The threads the lock log knows by name, and how long each waits on a
// tracked lock before the wait is logged:
//
//   0 "GUI" 100 ms, 1 "FADE" 100 ms, 2 "DISC" 10 ms, 3 "DMP" 10 ms;
//   any other thread waits 10 ms and is logged as "OTHER".
//
// Registrations are never undone. The program uses one table (Global());
// tests may make their own.

#include "Common/SimpleMutexC.h"

#include <atomic>
#include <cstdint>

class LockThreadTableC {
public:
    static constexpr int ENTRY_COUNT = 4;
    static constexpr uint32_t DEFAULT_TIMEOUT_MS = 10;
    static constexpr const char* OTHER_NAME = "OTHER";

    LockThreadTableC();
    LockThreadTableC(const LockThreadTableC&) = delete;
    LockThreadTableC& operator=(const LockThreadTableC&) = delete;

    // The table of the program (created on first use, never destroyed so
    // that static locks may use it until the very end).
    static LockThreadTableC& Global();

    // Makes the calling thread the entry's thread. Without force an entry
    // already registered keeps its thread. An index outside 0..3 changes
    // nothing. True when the entry holds the caller afterwards. Takes the
    // table guard.
    bool Register(int index, bool force);

    // threadId = the caller's id; timeoutMs = the time-out of the first
    // entry holding that id, else 10 (also when the guard cannot be had).
    // Each thread keeps its last answer for the table it asked last and
    // reuses it until a registration changes the table; only then does it
    // take the table guard.
    void GetWaitTimeout(uint32_t& timeoutMs, uint32_t& threadId);

    // The entry name holding threadId, else "OTHER". Takes the table guard.
    const char* ThreadName(uint32_t threadId);

private:
    struct EntryC {
        const char* name;
        bool registered;
        uint32_t timeoutMs;
        uint32_t threadId;
    };

    EntryC m_entries[ENTRY_COUNT];
    SimpleMutexC m_tableGuard;
    // Tells this table from any other (also one built later at the same
    // address) in the threads' kept answers.
    const uint64_t m_serial;
    // Bumped under the table guard by every registration that changes an
    // entry; a kept answer of an older count is asked anew.
    std::atomic<uint64_t> m_generation{0};
};

// The program's table: see LockThreadTableC::Register. Callers ignore the
// result.
bool RegisterLockThread(int index, bool force);
// See LockThreadTableC::GetWaitTimeout.
void GetLockWaitTimeout(uint32_t& timeoutMs, uint32_t& threadId);
