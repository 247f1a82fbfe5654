#pragma once
// A buffer into which the merge map writes merged levels (a listener of the
// level protocol engine, or a local source's view): the ranges it wants, the
// ranges that have an owner now (sourced), its buffer (byte 0 the level of
// its first wanted address) and the identifier the engine reports it by.

#include "Wyre2/Ranges/AddressRangeList.h"

#include <cstdint>

namespace Wyre2 {

class LevelConsumer {
public:
    LevelConsumer(uint8_t* buffer, const AddressRangeList& wanted, uint32_t identifier, uint16_t firstAddress);

    const AddressRangeList& Wanted() const { return m_wanted; }
    const AddressRangeList& Sourced() const { return m_sourced; }
    uint8_t* Buffer() const { return m_buffer; }
    uint32_t Identifier() const { return m_identifier; }
    uint16_t FirstAddress() const { return m_firstAddress; }

    // Sourced ranges gain (lose) [start, start + count - 1].
    void MarkSourced(uint32_t start, uint32_t count);
    void MarkUnsourced(uint32_t start, uint32_t count);

private:
    AddressRangeList m_wanted;
    AddressRangeList m_sourced;
    uint8_t* m_buffer;
    uint32_t m_identifier;
    uint16_t m_firstAddress;
};

} // namespace Wyre2
