/*
 * Packs the winning slots of a range's addresses two to a byte, and sizes, frees and copies that
 * buffer.
 */
#include "Wyre2/Ranges/WinnerTable.h"

#include <algorithm>
#include <cstring>

namespace Wyre2 {

bool WinnerTable::Allocate(uint32_t entries)
{
    if (entries == 0)
        return false;
    m_bytes.assign((entries + 1) / 2, 0);
    return true;
}

bool WinnerTable::Resize(uint32_t entries)
{
    if (entries == 0)
        return false;
    std::vector<uint8_t> bytes((entries + 1) / 2, 0);
    std::memcpy(bytes.data(), m_bytes.data(), std::min(bytes.size(), m_bytes.size()));
    m_bytes.swap(bytes);
    return true;
}

void WinnerTable::Free()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
}

// An odd count on the byte-wise path rounds up: from 4, count 3 copies bytes 2 and 3, so the
// destination's entry 3 is overwritten as well.
void WinnerTable::CopyNibbles(WinnerTable& destination, uint32_t from, uint32_t count) const
{
    if ((from & 1) == 0) {
        std::memcpy(destination.m_bytes.data(), m_bytes.data() + from / 2, (count + 1) / 2);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        destination.Set(i, Get(from + i));
}

} // namespace Wyre2
