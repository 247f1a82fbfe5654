#pragma once
// Reads big-endian fields from the data of one received PDU. Every read
// checks that its bytes lie inside the data; the first one that does not
// fails, leaves the reader failed and gives zero values, so a parser reads
// all its fields and asks Ok() once at the end.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"
#include "Platform/ByteReaderC.h"

#include <cstddef>
#include <cstdint>

class SdtFieldReader {
public:
    SdtFieldReader(const uint8_t* data, size_t length) : m_in(data, length) {}

    uint8_t U8() { return m_in.U8(); }
    uint16_t U16() { return m_in.U16(); }
    uint32_t U32() { return m_in.U32(); }
    CID Cid();
    // A transport address: type 0 null (1 byte), 1 IPv4 (7), 2 IPv6 (19);
    // any other type byte is read as a null address of one byte. The
    // address takes interfaceIndex (the receiving socket's interface).
    CIPAddr TransportAddress(int32_t interfaceIndex);

    bool Ok() const { return m_in.Ok(); }
    size_t Position() const { return m_in.Position(); }
    size_t Remaining() const { return m_in.Remaining(); }

private:
    Platform::ByteReaderC m_in;
};
