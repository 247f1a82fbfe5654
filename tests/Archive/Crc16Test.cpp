/*
 * Checks Crc16Update against fixed sums, against a slow bitwise reference, and against itself with
 * the data fed in two pieces. The returned sum serves directly as the start value for the next
 * piece, so nothing may be added to it at the end.
 */
#include "Archive/Crc16.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Bit-at-a-time form of the same sum, as an independent reference.
std::uint16_t BitwiseCrc(const std::vector<std::uint8_t>& data, std::uint16_t crc)
{
    for (std::uint8_t byte : data) {
        // The byte enters at the top because the sum shifts left and tests bit 15 at each step.
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

} // namespace

TEST(Crc16, KnownValues)
{
    struct Case {
        std::string text;
        std::uint16_t start;
        std::uint16_t crc;
    } cases[] = {
        {"123456789", 0, 0x31C3},
        {"123456789", 0xFFFF, 0x29B1},
        {"A", 0, 0x58E5},
        {"", 0, 0x0000},
        {"", 0x1234, 0x1234},
        {std::string(1, '\0'), 0, 0x0000},
        {"\xFF\xFF\xFF\xFF", 0, 0x99CF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc16Update(c.text.data(), c.text.size(), c.start), c.crc) << '"' << c.text << "\" from " << c.start;
    // With a length of zero the start value comes back unchanged, even for a null pointer.
    EXPECT_EQ(Crc16Update(nullptr, 0, 0xBEEF), 0xBEEF);
}

TEST(Crc16, MatchesBitwiseSumAndContinuesAcrossPieces)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> data(4099);
    for (auto& byte : data)
        byte = static_cast<std::uint8_t>(random());

    const std::uint16_t whole = Crc16Update(data.data(), data.size(), 0);
    EXPECT_EQ(whole, BitwiseCrc(data, 0));
    // The splits at 0 and at the full size make one piece empty, which must not disturb the sum.
    for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{13}, std::size_t{1000}, data.size() - 3,
                              data.size()}) {
        const std::uint16_t first = Crc16Update(data.data(), split, 0);
        EXPECT_EQ(Crc16Update(data.data() + split, data.size() - split, first), whole) << "split at " << split;
    }

    data[2000] ^= 0x01;
    EXPECT_NE(Crc16Update(data.data(), data.size(), 0), whole) << "a flipped bit changes the sum";
}
