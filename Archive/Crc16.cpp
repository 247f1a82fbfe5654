#include "Archive/Crc16.h"

#include <array>

namespace {

constexpr std::uint16_t CRC16_POLYNOMIAL = 0x1021;

constexpr std::array<std::uint16_t, 256> MakeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ CRC16_POLYNOMIAL : (crc << 1));
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> CRC16_TABLE = MakeCrc16Table();

} // namespace

std::uint16_t Crc16Update(const void* bytes, std::size_t length, std::uint16_t startValue)
{
    std::uint16_t crc = startValue;
    if (bytes == nullptr)
        return crc;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < length; ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ CRC16_TABLE[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}
