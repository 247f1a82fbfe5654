#pragma once
// Reads big-endian fields from the data of one received PDU. Every read
// checks that its bytes lie inside the data; the first one that does not
// fails, leaves the reader failed and gives zero values, so a parser reads
// all its fields and asks Ok() once at the end.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstddef>
#include <cstdint>

class SdtFieldReader {
public:
    SdtFieldReader(const uint8_t* data, size_t length) : m_data(data), m_length(data == nullptr ? 0 : length) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    CID Cid();
    // A transport address: type 0 null (1 byte), 1 IPv4 (7), 2 IPv6 (19);
    // any other type byte is read as a null address of one byte. The
    // address takes interfaceIndex (the receiving socket's interface).
    CIPAddr TransportAddress(int32_t interfaceIndex);

    bool Ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_ok ? m_length - m_position : 0; }

private:
    // The next count bytes, or null (and failed) when fewer remain.
    const uint8_t* Take(size_t count);

    const uint8_t* m_data;
    size_t m_length;
    size_t m_position = 0;
    bool m_ok = true;
};
