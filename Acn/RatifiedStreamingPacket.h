#pragma once
// The streaming ACN packet in the ratified layout (ANSI E1.31-2016) that
// current nodes send and expect, beside the draft layout of
// StreamingPacket.h. Root layer (vector 4), framing layer (vector 2: 64-byte
// source name, priority, synchronisation address, sequence, options,
// universe) and a DMP set-property PDU whose first property value is the
// start code. Total size 126 plus the slot count; all integers big-endian.
//
//   0  preamble size 0x0010        44  source name (64, zero padded, byte 107 = 0)
//   2  postamble size 0            108 priority 0-200
//   4  "ASC-E1.17\0\0\0"            109 synchronisation address (sent 0)
//   16 root flags/length 0x7,110+N 111 sequence number
//   18 root vector 00000004        112 options: 0x80 preview, 0x40 stream terminated
//   22 sender CID                  113 universe 1-63999
//   38 framing flags/len 0x7,88+N  115 DMP flags/length 0x7,11+N
//   40 framing vector 00000002     117 DMP vector 0x02 (set property)
//                                  118 address and data type 0xA1
//                                  119 first property address 0x0000
//                                  121 address increment 0x0001
//                                  123 property value count N+1
//                                  125 start code
//                                  126 slot values, slot 1 first
//
// Pack and parse walk the table in the same order with one bounds-checked
// cursor each (RatifiedStreamingPacket.cpp).

#include "Acn/Ids/CID.h"
#include "Acn/StreamLayoutE.h"

#include <cstddef>
#include <cstdint>

constexpr size_t RATIFIED_HEADER_SIZE = 126; // up to and with the start code
constexpr size_t RATIFIED_SOURCE_NAME_SIZE = 64;
constexpr uint32_t RATIFIED_ROOT_VECTOR = 4;
constexpr uint8_t RATIFIED_HIGHEST_PRIORITY = 200;
constexpr uint16_t RATIFIED_HIGHEST_UNIVERSE = 63999;
constexpr uint8_t RATIFIED_OPTION_PREVIEW = 0x80;
constexpr uint8_t RATIFIED_OPTION_TERMINATED = 0x40;

// Offsets of the fields a sender changes or a receiver reads.
constexpr size_t RATIFIED_OFFSET_ROOT_VECTOR = 18;
constexpr size_t RATIFIED_OFFSET_SOURCE_NAME = 44;
constexpr size_t RATIFIED_OFFSET_PRIORITY = 108;
constexpr size_t RATIFIED_OFFSET_SEQUENCE = 111;
constexpr size_t RATIFIED_OFFSET_OPTIONS = 112;
constexpr size_t RATIFIED_OFFSET_UNIVERSE = 113;
constexpr size_t RATIFIED_OFFSET_START_CODE = 125;
constexpr size_t RATIFIED_OFFSET_SLOTS = 126;

// What a streaming packet carries (a draft one: no synchronisation address,
// no options, a name of at most 31 characters).
struct StreamFieldsC {
    CID cid;
    char sourceName[RATIFIED_SOURCE_NAME_SIZE] = {}; // always zero-terminated
    uint8_t priority = 0;
    uint16_t syncAddress = 0;
    uint8_t sequence = 0;
    uint8_t options = 0;
    uint16_t universe = 0;
    uint8_t startCode = 0;
    uint16_t slotCount = 0;         // property value count less the start code
    const uint8_t* slots = nullptr; // into the datagram (parse); ignored by pack
};

// Writes bytes 0-125 for fields.slotCount slots into buffer (which must hold
// RATIFIED_HEADER_SIZE + slotCount bytes; the caller keeps the slot values
// from offset 126). The source name is cut to 63 characters. False, writing
// nothing, for more than 512 slots, a priority above 200 or a universe
// outside 1-63999.
bool PackRatifiedStreamHeader(uint8_t* buffer, const StreamFieldsC& fields);

// Write the sequence number (byte 111) and the options (byte 112).
void SetRatifiedStreamSequence(uint8_t* buffer, uint8_t sequence);
void SetRatifiedStreamOptions(uint8_t* buffer, uint8_t options);

// Checks every field against the table, in table order: length 126 to 638,
// preamble size 0x0010, postamble size 0, the identifier, root flags 0x7 and
// length (the datagram less 16), root vector 4, framing flags and length
// (less 38), framing vector 2, priority at most 200, universe 1-63999, DMP
// flags and length (less 115), DMP vector 0x02, address and data type 0xA1,
// first property address 0, address increment 1, and a property value count
// that is exactly what the datagram holds after offset 125. The options and
// the synchronisation address are read, not judged (the caller honours
// them). On success fields holds them, slots pointing into the datagram.
bool ParseRatifiedStreamPacket(const uint8_t* datagram, size_t length, StreamFieldsC& fields);

// Parses a datagram of either layout, told apart by the root vector:
// ParseStreamPacket (StreamingPacket.h) for the draft, with its checks,
// ParseRatifiedStreamPacket for the ratified. layout: DRAFT or RATIFIED.
bool ParseAnyStreamPacket(const uint8_t* datagram, size_t length, StreamLayoutE& layout, StreamFieldsC& fields);

// The root vector of a datagram that holds at least the preamble and the
// root PDU's flags, length and vector; 0 otherwise. Tells the two layouts
// apart (ACN_PROTOCOL_STREAMING: draft; RATIFIED_ROOT_VECTOR: ratified).
uint32_t StreamRootVector(const uint8_t* datagram, size_t length);
