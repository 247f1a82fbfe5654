#pragma once
// Writes one SDT PDU (flags and length, 1-byte vector, data; no header)
// into a caller's buffer, checking the capacity on every field. The PDU
// sets V, H and D (nothing inherited). End() fills in the length and gives
// the PDU's size, or 0 when any field did not fit (the bytes written are
// then meaningless).
//
//   SdtPduWriter pdu(buffer, capacity, SDT_VECTOR_ACK);
//   pdu.U32(sequence);
//   size_t size = pdu.End();

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstddef>
#include <cstdint>

struct SDTChannelParams;

class SdtPduWriter {
public:
    SdtPduWriter(uint8_t* buffer, size_t capacity, uint8_t vector);

    void U8(uint8_t value);
    void U16(uint16_t value);
    void U32(uint32_t value);
    void Cid(const CID& cid);
    void Bytes(const uint8_t* bytes, size_t count);
    // Type 0 for the null address (zero bytes and port; the interface is
    // not on the wire), 1 for IPv4, 2 otherwise.
    void TransportAddress(const CIPAddr& address);
    void ChannelParams(const SDTChannelParams& params);

    // Finishes the PDU: its whole size, 0 when it overflowed the buffer.
    size_t End();

private:
    uint8_t* Take(size_t count);

    uint8_t* m_buffer;
    size_t m_capacity;
    size_t m_position;
    bool m_ok;
};
