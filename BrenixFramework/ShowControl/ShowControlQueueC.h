#pragma once
// A bounded queue of heap records between the gateway input and the
// engine's tick: a ring of 1024 record pointers of which at most 1023 wait
// (one slot always stays empty); a record that finds the ring full is
// dropped.
//
// Any number of threads may Push at once (they claim a slot by advancing
// the write index with a compare-and-swap, then publish the record in it);
// one thread, the tick, Pops. Neither side takes a lock or waits for the
// other: a claimed slot whose record is not yet published reads as empty,
// and the tick stops there until its next pass.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

template <class RecordT>
class ShowControlQueueC {
public:
    static constexpr std::uint32_t SLOTS = 1024;
    static constexpr std::uint32_t MASK = SLOTS - 1;
    static constexpr std::uint32_t CAPACITY = SLOTS - 1;

    ShowControlQueueC() = default;
    ShowControlQueueC(const ShowControlQueueC&) = delete;
    ShowControlQueueC& operator=(const ShowControlQueueC&) = delete;
    // Frees every record still queued (no producer may run any more).
    ~ShowControlQueueC()
    {
        for (auto& slot : m_slots)
            delete slot.exchange(nullptr, std::memory_order_acquire);
    }

    // Queues the record; false (the record is freed) when the ring is full.
    bool Push(std::unique_ptr<RecordT> record)
    {
        std::uint32_t write = m_write.load(std::memory_order_relaxed);
        do {
            const std::uint32_t read = m_read.load(std::memory_order_acquire);
            if (write - read >= CAPACITY)
                return false;
        } while (!m_write.compare_exchange_weak(write, write + 1, std::memory_order_acq_rel,
                                                std::memory_order_relaxed));
        // The slot's previous record was taken before the read index passed
        // it, so the slot is empty now.
        m_slots[write & MASK].store(record.release(), std::memory_order_release);
        return true;
    }

    // The oldest record; null when none is published at the read index.
    // The consumer's side: one thread only.
    std::unique_ptr<RecordT> Pop()
    {
        const std::uint32_t read = m_read.load(std::memory_order_relaxed);
        RecordT* record = m_slots[read & MASK].exchange(nullptr, std::memory_order_acquire);
        if (record != nullptr)
            m_read.store(read + 1, std::memory_order_release);
        return std::unique_ptr<RecordT>(record);
    }

private:
    std::array<std::atomic<RecordT*>, SLOTS> m_slots{};
    std::atomic<std::uint32_t> m_write{0};
    std::atomic<std::uint32_t> m_read{0};
};
