#pragma once
// The streaming ACN packet (DMX512 universes over UDP multicast): root layer
// (protocol 3), framing layer (vector 2: source name, priority, sequence,
// universe) and a DMP set-property PDU with the slot values. Total size 90
// plus the slot count; all integers big-endian.
//
//   0  preamble size 0x0010      44 source name (32, zero padded, byte 75 = 0)
//   2  postamble size 0          76 priority
//   4  "ASC-E1.17\0\0\0"          77 sequence number
//   16 root flags/length 0x7,74+N 78 universe
//   18 root vector 00000003      80 DMP flags/length 0x7,10+N
//   22 sender CID                82 DMP vector 0x02 (set property)
//   38 framing flags/len 0x7,52+N 83 address and data type 0xA1
//   40 framing vector 00000002   84 first property address 0x00, start code
//                                86 address increment 0x0001
//                                88 property value count N
//                                90 slot values, slot 1 first
//
// The start code travels in the low byte of the first property address,
// never among the slot values.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstddef>
#include <cstdint>

constexpr size_t STREAM_HEADER_SIZE = 90;
constexpr size_t STREAM_SOURCE_NAME_SIZE = 32;
constexpr uint16_t STREAM_MAX_SLOTS = 512;
constexpr uint32_t STREAM_FRAMING_VECTOR = 2;
constexpr uint8_t STREAM_DMP_SET_PROPERTY = 0x02;
constexpr uint8_t STREAM_DMP_ADDRESS_TYPE = 0xA1;
constexpr uint8_t STREAM_START_CODE_LEVELS = 0x00;
constexpr uint8_t STREAM_START_CODE_PRIORITY = 0xDD;

// Offsets of the fields a sender changes or a receiver reads.
constexpr size_t STREAM_OFFSET_CID = 22;
constexpr size_t STREAM_OFFSET_SOURCE_NAME = 44;
constexpr size_t STREAM_OFFSET_PRIORITY = 76;
constexpr size_t STREAM_OFFSET_SEQUENCE = 77;
constexpr size_t STREAM_OFFSET_UNIVERSE = 78;
constexpr size_t STREAM_OFFSET_SLOTS = 90;

// Writes bytes 0-89 for slotCount slots with sequence number 0 into buffer
// (which must hold STREAM_HEADER_SIZE + slotCount bytes; the caller keeps the
// slot values from offset 90). sourceName is cut to 31 characters (null:
// empty). False, writing nothing, for more than STREAM_MAX_SLOTS slots.
bool PackStreamHeader(uint8_t* buffer, const CID& cid, const char* sourceName, uint8_t priority,
                      uint8_t startCode, uint16_t universe, uint16_t slotCount);

// Writes the sequence number (byte 77).
void SetStreamSequence(uint8_t* buffer, uint8_t sequence);

// Checks, in this order: length at least 90, preamble size 0x0010, the
// identifier, root vector 3, framing vector 2, DMP vector 0x02, address and
// data type 0xA1, high byte of the first property address 0, address
// increment 1; then reads the fields (sourceName: 32 bytes, the last forced
// to 0; slots points into the datagram) and returns whether all count slot
// values lie within the datagram. The PDU lengths and the postamble size
// are not checked.
bool ParseStreamPacket(const uint8_t* datagram, size_t length, CID& cid, char sourceName[STREAM_SOURCE_NAME_SIZE],
                       uint8_t& priority, uint8_t& startCode, uint8_t& sequence, uint16_t& universe,
                       uint16_t& count, const uint8_t*& slots);

// The multicast group of a universe: 239.255.(universe >> 8).(universe & 255),
// port 5568, no interface.
void StreamGroupAddress(uint16_t universe, CIPAddr& address);
