#include "Acn/Sdt/SdtFieldReader.h"

#include "Acn/Ids/ByteOrder.h"

const uint8_t* SdtFieldReader::Take(size_t count)
{
    if (!m_ok || count > m_length - m_position) {
        m_ok = false;
        return nullptr;
    }
    const uint8_t* at = m_data + m_position;
    m_position += count;
    return at;
}

uint8_t SdtFieldReader::U8()
{
    const uint8_t* at = Take(1);
    return at == nullptr ? 0 : *at;
}

uint16_t SdtFieldReader::U16()
{
    const uint8_t* at = Take(2);
    return at == nullptr ? 0 : UnpackUInt16(at);
}

uint32_t SdtFieldReader::U32()
{
    const uint8_t* at = Take(4);
    return at == nullptr ? 0 : UnpackUInt32(at);
}

CID SdtFieldReader::Cid()
{
    const uint8_t* at = Take(CID::BYTES);
    return at == nullptr ? CID() : CID(at);
}

CIPAddr SdtFieldReader::TransportAddress(int32_t interfaceIndex)
{
    CIPAddr address;
    const uint8_t type = U8();
    if (type == 1) {
        const uint16_t port = U16();
        const uint32_t ipv4 = U32();
        if (m_ok)
            address = CIPAddr(interfaceIndex, port, ipv4);
    } else if (type == 2) {
        const uint16_t port = U16();
        const uint8_t* bytes = Take(CIPAddr::ADDRESS_BYTES);
        if (bytes != nullptr) {
            address.SetIPv6(bytes);
            address.SetPort(port);
            address.SetInterface(interfaceIndex);
        }
    }
    // Any other type byte is a null address: the empty CIPAddr.
    return address;
}
