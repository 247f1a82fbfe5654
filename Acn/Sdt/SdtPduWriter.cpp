/*
 * Packs one PDU front to back into a caller's buffer. Writes reserve their room through Take, and
 * the first that does not fit makes the later ones do nothing, so callers need to test just the
 * result of End. End must come last, because it fills in the flags and length reserved at the
 * start.
 */
#include "Acn/Sdt/SdtPduWriter.h"

#include "Acn/Ids/ByteOrder.h"
#include "Acn/PduEncoding.h"
#include "Acn/Sdt/SdtWire.h"

#include <cstring>

// A null buffer gets capacity 0, so the first Take fails and End returns 0 without touching it.
SdtPduWriter::SdtPduWriter(uint8_t* buffer, size_t capacity, uint8_t vector)
    : m_buffer(buffer), m_capacity(buffer == nullptr ? 0 : capacity), m_position(0), m_ok(true)
{
    // Flags and length are filled in by End; the 2-byte form is reserved.
    if (Take(2) != nullptr)
        U8(vector);
}

uint8_t* SdtPduWriter::Take(size_t count)
{
    // m_position never passes m_capacity, so the subtraction cannot wrap, as adding count to the
    // position could.
    if (!m_ok || count > m_capacity - m_position) {
        m_ok = false;
        return nullptr;
    }
    uint8_t* at = m_buffer + m_position;
    m_position += count;
    return at;
}

void SdtPduWriter::U8(uint8_t value)
{
    if (uint8_t* at = Take(1))
        *at = value;
}

void SdtPduWriter::U16(uint16_t value)
{
    if (uint8_t* at = Take(2))
        PackUInt16(at, value);
}

void SdtPduWriter::U32(uint32_t value)
{
    if (uint8_t* at = Take(4))
        PackUInt32(at, value);
}

void SdtPduWriter::Cid(const CID& cid)
{
    Bytes(cid.Bytes(), CID::BYTES);
}

void SdtPduWriter::Bytes(const uint8_t* bytes, size_t count)
{
    // Returning early keeps a null pointer with count 0 away from memcpy.
    if (count == 0)
        return;
    if (uint8_t* at = Take(count))
        std::memcpy(at, bytes, count);
}

void SdtPduWriter::TransportAddress(const CIPAddr& address)
{
    if (IsNullTransportAddress(address)) {
        U8(SDT_ADDRESS_NULL);
    } else if (address.IsIPv4()) {
        U8(SDT_ADDRESS_IPV4);
        U16(address.GetPort());
        U32(address.GetIPv4());
    } else {
        U8(SDT_ADDRESS_IPV6);
        U16(address.GetPort());
        Bytes(address.GetIPv6(), CIPAddr::ADDRESS_BYTES);
    }
}

void SdtPduWriter::ChannelParams(const SDTChannelParams& params)
{
    U8(params.expiry);
    U8(params.nakOutbound ? SDT_PARAMS_NAK_OUTBOUND : 0);
    U16(params.nakHoldoff);
    U16(params.nakModulus);
    U16(params.nakMaxWait);
}

size_t SdtPduWriter::End()
{
    // A PDU longer than the 2-byte form cannot occur in a 1472-byte datagram.
    if (!m_ok || m_position > PDU_SHORT_LENGTH_MAX)
        return 0;
    m_buffer[0] = 0;
    PackPDUFlags(m_buffer, false, false, false);
    PackPDULength(m_buffer, static_cast<uint32_t>(m_position));
    return m_position;
}
