#include "Archive/Crc16.h"

#include <array>

namespace {

constexpr std::uint16_t CRC16_POLYNOMIAL = 0x1021;
// Bytes taken per step of the main loop (one table per byte position).
constexpr std::size_t SLICE = 8;

using TableC = std::array<std::uint16_t, 256>;

// TABLES[0][b]: the sum of byte b from 0; TABLES[k][b]: that sum carried on
// over k zero bytes, which is what byte b contributes when k more bytes of
// the same step follow it.
constexpr std::array<TableC, SLICE> MakeCrc16Tables()
{
    std::array<TableC, SLICE> tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ CRC16_POLYNOMIAL : (crc << 1));
        tables[0][byte] = crc;
    }
    for (std::size_t k = 1; k < SLICE; ++k) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<std::uint16_t>((previous << 8) ^ tables[0][previous >> 8]);
        }
    }
    return tables;
}

constexpr std::array<TableC, SLICE> CRC16_TABLES = MakeCrc16Tables();

} // namespace

std::uint16_t Crc16Update(const void* bytes, std::size_t length, std::uint16_t startValue)
{
    std::uint16_t crc = startValue;
    if (bytes == nullptr)
        return crc;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    const auto& t = CRC16_TABLES;
    // Eight bytes a step: the sum's two bytes fold into the first two, and
    // the eight lookups do not wait on one another.
    for (; length >= SLICE; length -= SLICE, p += SLICE) {
        crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]]
                                         ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    for (; length > 0; --length, ++p)
        crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][((crc >> 8) ^ *p) & 0xFF]);
    return crc;
}
