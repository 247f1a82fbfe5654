#pragma once
// Where the parameter store's records live: in chunks of contiguous memory,
// a freed place used again by the next record made. The tick walks every
// record on every step; made one by one on the heap, each record lay between
// the values made with it and the walk touched a new page every few
// records, waiting on address translation more than on the records
// themselves. Chunks grow from a few dozen records to a few thousand.
//
// Used only by ParameterStoreC, under its lock. The pool must outlive the
// records it made.

#include <cstddef>
#include <memory>
#include <vector>

#include "Engine/Live/ParameterRecordC.h"

class ParameterRecordPoolC {
public:
    // Gives a record's place back to its pool.
    class DeleterC {
    public:
        DeleterC() = default;
        explicit DeleterC(ParameterRecordPoolC* pool)
            : m_pool(pool)
        {
        }
        void operator()(ParameterRecordC* record) const { m_pool->Destroy(record); }

    private:
        ParameterRecordPoolC* m_pool = nullptr;
    };
    using Pointer = std::unique_ptr<ParameterRecordC, DeleterC>;

    ParameterRecordPoolC() = default;
    ParameterRecordPoolC(const ParameterRecordPoolC&) = delete;
    ParameterRecordPoolC& operator=(const ParameterRecordPoolC&) = delete;

    Pointer Make(int channel, int parameter);
    // Records that live now, and the places of all chunks.
    std::size_t Count() const { return m_count; }
    std::size_t Capacity() const { return m_capacity; }

private:
    static constexpr std::size_t FIRST_CHUNK = 64;
    static constexpr std::size_t LARGEST_CHUNK = 4096;

    struct alignas(ParameterRecordC) PlaceC {
        unsigned char bytes[sizeof(ParameterRecordC)];
    };

    void Destroy(ParameterRecordC* record);
    void AddChunk();

    std::vector<std::unique_ptr<PlaceC[]>> m_chunks;
    // Places given back, the last one used first.
    std::vector<PlaceC*> m_free;
    // The places of the newest chunk not used yet: [m_next, m_end).
    PlaceC* m_next = nullptr;
    PlaceC* m_end = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
};
