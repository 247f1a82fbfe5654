/*
 * Reads the composite fields, CIDs and transport addresses, on top of the byte reader's checked
 * reads.
 */
#include "Acn/Sdt/SdtFieldReader.h"

CID SdtFieldReader::Cid()
{
    const uint8_t* at = m_in.Take(CID::BYTES);
    return at == nullptr ? CID() : CID(at);
}

CIPAddr SdtFieldReader::TransportAddress(int32_t interfaceIndex)
{
    CIPAddr address;
    // A failed read gives 0, which ends as the empty address.
    const uint8_t type = U8();
    if (type == 1) {
        const uint16_t port = U16();
        const uint32_t ipv4 = U32();
        // A truncated address stays empty instead of taking zeroed fields.
        if (Ok())
            address = CIPAddr(interfaceIndex, port, ipv4);
    } else if (type == 2) {
        const uint16_t port = U16();
        const uint8_t* bytes = m_in.Take(CIPAddr::ADDRESS_BYTES);
        if (bytes != nullptr) {
            address.SetIPv6(bytes);
            address.SetPort(port);
            address.SetInterface(interfaceIndex);
        }
    }
    // Any other type byte is a null address: the empty CIPAddr.
    return address;
}
