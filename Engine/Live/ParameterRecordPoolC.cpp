/*
 * Hands out places for records from chunks that are kept until the pool goes, taking a freed place
 * before a fresh one.
 */
#include "Engine/Live/ParameterRecordPoolC.h"

#include <algorithm>
#include <new>

ParameterRecordPoolC::Pointer ParameterRecordPoolC::Make(int channel, int parameter)
{
    PlaceC* place = nullptr;
    if (!m_free.empty()) {
        place = m_free.back();
        m_free.pop_back();
    } else {
        if (m_next == m_end)
            AddChunk();
        place = m_next++;
    }
    auto* record = new (place->bytes) ParameterRecordC(channel, parameter);
    ++m_count;
    return Pointer(record, DeleterC(this));
}

void ParameterRecordPoolC::Destroy(ParameterRecordC* record)
{
    if (record == nullptr)
        return;
    record->~ParameterRecordC();
    m_free.push_back(reinterpret_cast<PlaceC*>(record));
    --m_count;
}

void ParameterRecordPoolC::AddChunk()
{
    // Chunks double the capacity between the two limits: 64 places, then 64 more, then 128, then
    // 256, up to 4096 at a time.
    const std::size_t size = std::clamp(m_capacity, FIRST_CHUNK, LARGEST_CHUNK);
    m_chunks.push_back(std::make_unique<PlaceC[]>(size));
    m_next = m_chunks.back().get();
    m_end = m_next + size;
    m_capacity += size;
}
