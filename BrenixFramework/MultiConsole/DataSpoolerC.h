#pragma once
// Paces the command packets of the multi-console object: a packet goes out
// at once while credits last, otherwise it waits in a first-in-first-out
// queue that the main pass drains (process) a few packets at a time.
//
// Every queued packet keeps its own destination, so a change of destination
// never drops part of a command: the older packets simply go first. A write
// to one component that fails stays at the head of the queue for the next
// pass; an event to the subscribers that fails (nobody subscribed) is
// dropped. The queue of a destination is emptied only when its link is lost
// (linkLost).
//
// Lock "DataSpoolerC" (labels "spool", "process", "linkLost", "counts",
// "~"); the framework is called with it held (the framework takes only its
// own locks below it).

#include "Common/TrackedMutexC.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class IBrenixACNFrameworkC;

class DataSpoolerC {
public:
    static constexpr std::uint32_t DEFAULT_BUFFER_SIZE = 1350;
    static constexpr std::uint32_t DEFAULT_CREDITS = 10;

    // Where a packet goes: an event of handle's property to its subscribers
    // (event true, connection -1), or a write of the property to the
    // component handle.
    struct DestinationC {
        int handle = -1;
        int connection = -1;
        bool event = false;
        int property = 0;
        bool operator==(const DestinationC&) const = default;
    };

    // framework: not owned, may be null (nothing is then sent or queued).
    DataSpoolerC(IBrenixACNFrameworkC* framework, std::uint32_t bufferSize = DEFAULT_BUFFER_SIZE,
                 std::uint32_t credits = DEFAULT_CREDITS);
    ~DataSpoolerC();
    DataSpoolerC(const DataSpoolerC&) = delete;
    DataSpoolerC& operator=(const DataSpoolerC&) = delete;

    // Sends the packet at once (a credit left and nothing waiting) or queues
    // it. 0, or -1 when it had to queue and could not (no pool, no
    // framework, longer than a buffer).
    int spool(const DestinationC& destination, std::uint32_t length, const std::uint8_t* data);
    // Sends up to count queued packets, oldest first; a failed write stays
    // at the head and ends the pass. Returns 0, the failure code, or -1
    // without a pool. When the queue runs empty, the unused rest of count
    // becomes the new credits.
    int process(std::uint32_t count);
    // Drops every queued packet for the component handle (as writer's
    // target or as the publishing handle of events); how many it dropped.
    std::uint32_t linkLost(int handle);

    std::uint32_t queuedCount();
    std::uint32_t totalCount();
    std::uint32_t credits();

private:
    struct EntryC {
        DestinationC destination;
        std::uint32_t length = 0;
        std::unique_ptr<std::uint8_t[]> buffer;
    };

    // 0 when sent; the framework's failure code otherwise. Lock held.
    int Send(const DestinationC& destination, std::uint32_t length, const std::uint8_t* data);
    std::unique_ptr<std::uint8_t[]> TakeBuffer();

    IBrenixACNFrameworkC* m_framework;
    std::uint32_t m_bufferSize;
    std::uint32_t m_credits;
    std::deque<EntryC> m_queue;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_free;
    TrackedMutexC m_lock{"DataSpoolerC"};
};
