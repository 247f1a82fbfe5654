#pragma once
// One link of the buffer chain that CSocketLib::SendGathered joins into a
// single datagram.

#include <cstdint>

struct CSendBufferLink {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    const CSendBufferLink* next = nullptr;
};
