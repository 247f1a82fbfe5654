/*
 * Reads and writes the header fields at fixed byte offsets, building multi-byte values byte by
 * byte so that neither the host's byte order nor the buffer's alignment matters. The plain getters
 * and setters check nothing and rely on the caller for the buffer size. XPortCheckedLength does
 * test a received buffer, so it belongs before any getter on bytes that just arrived.
 */
#include "Wyre2/Transport/XPortHeader.h"

namespace Wyre2 {

uint8_t XPortGetProtocolId(const uint8_t* header) { return header[XPORT_OFFSET_PROTOCOL]; }
uint8_t XPortGetKind(const uint8_t* header) { return header[XPORT_OFFSET_KIND]; }
uint8_t XPortGetMajor(const uint8_t* header) { return header[XPORT_OFFSET_MAJOR]; }
uint8_t XPortGetMinor(const uint8_t* header) { return header[XPORT_OFFSET_MINOR]; }
uint8_t XPortGetSenderId(const uint8_t* header) { return header[XPORT_OFFSET_SENDER]; }
uint8_t XPortGetReceiverId(const uint8_t* header) { return header[XPORT_OFFSET_RECEIVER]; }

uint32_t XPortGetLength(const uint8_t* header)
{
    const uint8_t* p = header + XPORT_OFFSET_LENGTH;
    // Each byte is widened before its shift, so a top byte of 0x80 or more cannot reach an int's
    // sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void XPortSetProtocolId(uint8_t* header, uint8_t protocolId) { header[XPORT_OFFSET_PROTOCOL] = protocolId; }
void XPortSetKind(uint8_t* header, uint8_t kind) { header[XPORT_OFFSET_KIND] = kind; }
void XPortSetMajor(uint8_t* header, uint8_t major) { header[XPORT_OFFSET_MAJOR] = major; }
void XPortSetMinor(uint8_t* header, uint8_t minor) { header[XPORT_OFFSET_MINOR] = minor; }
void XPortSetSenderId(uint8_t* header, uint8_t sender) { header[XPORT_OFFSET_SENDER] = sender; }
void XPortSetReceiverId(uint8_t* header, uint8_t receiver) { header[XPORT_OFFSET_RECEIVER] = receiver; }

void XPortSetReserved(uint8_t* header, uint16_t value)
{
    header[XPORT_OFFSET_RESERVED] = static_cast<uint8_t>(value);
    header[XPORT_OFFSET_RESERVED + 1] = static_cast<uint8_t>(value >> 8);
}

void XPortSetLength(uint8_t* header, uint32_t length)
{
    // A length of 300 (0x12C) is stored as 2C 01 00 00.
    for (uint32_t i = 0; i < 4; ++i)
        header[XPORT_OFFSET_LENGTH + i] = static_cast<uint8_t>(length >> (8 * i));
}

uint32_t XPortCheckedLength(const uint8_t* data, size_t received)
{
    if (data == nullptr || received < XPORT_HEADER_SIZE)
        return 0;
    const uint32_t length = XPortGetLength(data);
    // With 20 bytes received, a field of 16 gives 16; a field of 8 or 24 gives 0.
    if (length < XPORT_HEADER_SIZE || length > received)
        return 0;
    return length;
}

} // namespace Wyre2
