#pragma once
// The outer form of every ACN datagram over UDP: a 16-byte preamble, then a
// block of root PDUs (vector: 4-byte protocol identifier; header: the
// sender's 16-byte CID; data: that protocol's PDU block), then a postamble.
//
//   offset 0  preamble size  0x0010
//   offset 2  postamble size 0x0000
//   offset 4  "ASC-E1.17" and three 0x00 bytes

#include "Acn/CACNLog.h"
#include "Acn/IComponentRegistry.h"
#include "Acn/IRootLayerHandler.h"

#include <cstddef>
#include <cstdint>

constexpr uint16_t ACN_PORT = 5568;
constexpr size_t ACN_PREAMBLE_SIZE = 16;
constexpr size_t ACN_PACKET_IDENTIFIER_SIZE = 12;
extern const uint8_t ACN_PACKET_IDENTIFIER[ACN_PACKET_IDENTIFIER_SIZE];

constexpr unsigned ROOT_VECTOR_SIZE = 4;
constexpr unsigned ROOT_HEADER_SIZE = 16;

// Protocol identifiers of root PDUs.
constexpr uint32_t ACN_PROTOCOL_SDT = 1;
constexpr uint32_t ACN_PROTOCOL_STREAMING = 3;

// Offsets of an SDT datagram as PackRoot lays it out.
constexpr size_t ROOT_PDU_OFFSET = 16;
constexpr size_t ROOT_DATA_OFFSET = 38;
// Bytes a buffer needs for PackRoot with the inner flags and length reserved.
constexpr size_t ROOT_PACK_SIZE = 40;

// Writes the 16-byte preamble (sizes 0x0010 and 0x0000, the identifier).
// Returns the position after it.
uint8_t* PackPreamble(uint8_t* buffer);

// Checks a received datagram of length bytes: it must hold the 16-byte
// preamble with the full identifier, and its preamble and postamble sizes
// must lie within it. On success gives the postamble size and the first
// root PDU (datagram + preamble size).
bool ParsePreamble(const uint8_t* datagram, size_t length, uint16_t& postambleSize,
                   const uint8_t*& firstRootPdu);

// Opens an SDT datagram at cursor (at least ROOT_PACK_SIZE bytes): preamble,
// root flags and length left for the caller (rootPdu, offset 16), vector 1
// (SDT), the local component's CID from registry; rootData is offset 38.
// The cursor ends at offset 38, or 40 when reserveInnerFlagsLength leaves
// room for the first inner PDU's flags and length. False (and the bytes
// written so far left in place) when the handle has no CID.
bool PackRoot(uint8_t*& cursor, uint8_t*& rootPdu, uint8_t*& rootData, const IComponentRegistry& registry,
              int32_t localHandle, bool reserveInnerFlagsLength);

enum RootWalkResult {
    ROOT_WALK_DONE,          // every root PDU handled
    ROOT_WALK_BAD_PREAMBLE,  // dropped silently
    ROOT_WALK_MALFORMED,     // walk ended at a malformed PDU, logged
};

// Walks the root PDUs of a received datagram and hands each to handler.
// A malformed PDU logs "Malformed packet ignored" (level 3, category 4,
// kind 1) through log (may be null) with logContext and ends the walk; the
// PDUs before it stay handled. Never reads outside [datagram, datagram+length).
RootWalkResult WalkRootLayer(const uint8_t* datagram, size_t length, IRootLayerHandler& handler, CACNLog* log,
                             void* logContext);

// The same for a root block already found by ParsePreamble (from the first
// root PDU to the start of the postamble).
RootWalkResult WalkRootBlock(const uint8_t* block, size_t blockLength, IRootLayerHandler& handler, CACNLog* log,
                             void* logContext);
