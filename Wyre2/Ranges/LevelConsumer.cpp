#include "Wyre2/Ranges/LevelConsumer.h"

namespace Wyre2 {

namespace {
// Both attributes on with value 0, so that a range's own attributes never
// keep it apart from its neighbours.
const RangeListFormat SOURCED_FORMAT{{}, true, true};
} // namespace

LevelConsumer::LevelConsumer(uint8_t* buffer, const AddressRangeList& wanted, uint32_t identifier,
                             uint16_t firstAddress)
    : m_wanted(wanted), m_sourced(SOURCED_FORMAT), m_buffer(buffer), m_identifier(identifier),
      m_firstAddress(firstAddress)
{
}

void LevelConsumer::MarkSourced(uint32_t start, uint32_t count)
{
    AddressRangeList range(m_sourced.Format());
    range.Append(start, count);
    m_sourced.Unite(range);
}

void LevelConsumer::MarkUnsourced(uint32_t start, uint32_t count)
{
    AddressRangeList range(m_sourced.Format());
    range.Append(start, count);
    m_sourced.Subtract(range);
}

} // namespace Wyre2
