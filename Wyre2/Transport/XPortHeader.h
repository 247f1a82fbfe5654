#pragma once
// The 12-byte transport header at the start of every packet of the older
// network line, little-endian:
//   0 protocol id, 1 packet kind, 2 major version, 3 minor version,
//   4 sender's application id, 5 receiver's application id (0 for groups),
//   6..7 zero, 8..11 total length of the packet, header included.
// Readers take a buffer of at least XPORT_HEADER_SIZE bytes.

#include <cstddef>
#include <cstdint>

namespace Wyre2 {

constexpr uint32_t XPORT_HEADER_SIZE = 12;
constexpr uint8_t XPORT_MAJOR_VERSION = 3;

enum XPortHeaderOffset : uint32_t {
    XPORT_OFFSET_PROTOCOL = 0,
    XPORT_OFFSET_KIND = 1,
    XPORT_OFFSET_MAJOR = 2,
    XPORT_OFFSET_MINOR = 3,
    XPORT_OFFSET_SENDER = 4,
    XPORT_OFFSET_RECEIVER = 5,
    XPORT_OFFSET_RESERVED = 6,
    XPORT_OFFSET_LENGTH = 8,
};

constexpr uint32_t XPortHeaderSize() { return XPORT_HEADER_SIZE; }

uint8_t XPortGetProtocolId(const uint8_t* header);
uint8_t XPortGetKind(const uint8_t* header);
uint8_t XPortGetMajor(const uint8_t* header);
uint8_t XPortGetMinor(const uint8_t* header);
uint8_t XPortGetSenderId(const uint8_t* header);
uint8_t XPortGetReceiverId(const uint8_t* header);
uint32_t XPortGetLength(const uint8_t* header);

void XPortSetProtocolId(uint8_t* header, uint8_t protocolId);
void XPortSetKind(uint8_t* header, uint8_t kind);
void XPortSetMajor(uint8_t* header, uint8_t major);
void XPortSetMinor(uint8_t* header, uint8_t minor);
void XPortSetSenderId(uint8_t* header, uint8_t sender);
void XPortSetReceiverId(uint8_t* header, uint8_t receiver);
void XPortSetReserved(uint8_t* header, uint16_t value);
void XPortSetLength(uint8_t* header, uint32_t length);

// The length of the packet that received bytes hold: its length field when
// that is at least a header and at most what arrived, else 0 (the packet
// is to be dropped).
uint32_t XPortCheckedLength(const uint8_t* data, size_t received);

} // namespace Wyre2
