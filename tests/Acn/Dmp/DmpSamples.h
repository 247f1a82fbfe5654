#pragma once
// The sample messages of the tshark checks: SetProperty 10 = 5 and 11 = 6
// (the second inheriting vector and header), GetProperty 300 (a two-octet
// address) and SetProperty of the words 0102, 0304, 0506 at 1000..1002 (an
// array), packed to one destination; and the lines tshark shows for them.

#include "Acn/Dmp/CDMPMember.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DmpSamples {

// The addresses of the samples, in order.
inline const std::vector<uint32_t> ADDRESSES = {10, 11, 300, 1000};

inline void Pack(CDMPMember& packer, int32_t destination)
{
    const DMPDataDescriptor level{1, 1, false};
    const uint8_t five = 5;
    const uint8_t six = 6;
    EXPECT_EQ(packer.AddDataMessage(destination, CDMPAddress(10), DMP_SET_PROPERTY, 1, &five, {&level, 1},
                                    SdtDelivery::RELIABLE),
              0);
    EXPECT_EQ(packer.AddDataMessage(destination, CDMPAddress(11), DMP_SET_PROPERTY, 1, &six, {&level, 1},
                                    SdtDelivery::RELIABLE),
              0);
    EXPECT_EQ(packer.AddAddressMessage(destination, CDMPAddress(300), DMP_GET_PROPERTY, SdtDelivery::RELIABLE), 0);
    const uint16_t words[3] = {0x0102, 0x0304, 0x0506};
    const DMPDataDescriptor word{2, 2, true};
    EXPECT_EQ(packer.AddDataMessage(destination, CDMPAddress(1000, 1, 3, false, false, DMP_KIND_RANGE_ARRAY),
                                    DMP_SET_PROPERTY, 6, words, {&word, 1}, SdtDelivery::RELIABLE),
              0);
}

inline std::vector<std::string> TsharkLines()
{
    return {"Protocol ID: DMP Protocol (2)",
            // 10 = 5, whole
            "PDU: Set Property", "Flags: 0x70", "Length: 6", "DMP Vector: Set Property (2)",
            "..00 .... = Data Type: Non-range, single data item (0)", ".... ..00 = Size: 1 octet (0)",
            "Actual Address: 0x0000000a", "Addr 0x0A -> 05",
            // 11 = 6, vector and header inherited
            "PDU: Set Property", "Flags: 0x10", "Length: 4", "Actual Address: 0x0000000b", "Addr 0x0B -> 06",
            // GetProperty 300: a two-octet address
            "PDU: Get Property", "DMP Vector: Get Property (1)", ".... ..01 = Size: 2 octets (1)",
            "Actual Address: 0x0000012c",
            // an array of three words at 1000
            "PDU: Set Property", "Length: 16", "..10 .... = Data Type: Range, array of equal size data items (2)",
            "Actual Address First: 0x3E8, inc: 1, count: 3", "Addr 0x03E8 -> 0102", "Addr 0x03E9 -> 0304",
            "Addr 0x03EA -> 0506"};
}

} // namespace DmpSamples
