#pragma once
// The SDT PDUs: every one that this library builds or accepts, packed and
// parsed by symmetric functions. SDT PDUs have a 1-byte vector and no
// header; a sender sets V, H and D on each. All integers are big-endian.
// Offsets below are from the first byte of a PDU's data (after flags,
// length and vector); the PDU on the wire is the data plus 3 bytes.
//
// Base layer (the data of a root PDU of protocol 1):
//   vector name          data fields (offset, size)                          data sent   accepted
//   4      JOIN          member CID (0,16) member id (16,2) channel (18,2)   46/40/58    all fields present
//                        reciprocal channel (20,2) total seq (22,4)
//                        reliable seq (26,4) destination (30, address)
//                        channel params (8) ad-hoc expiry (1)
//   5      JOIN_REFUSE   leader CID (0,16) channel (16,2) member id (18,2)   25          exactly 25
//                        reliable seq (20,4) refuse code (24,1)
//   6      JOIN_ACCEPT   as JOIN_REFUSE, then reciprocal channel (24,2)      26          exactly 26
//   8      LEAVING       as JOIN_REFUSE with a reason code                   25          at least 25
//   15     NAK           as JOIN_REFUSE's first four, then first missed      32          at least 32
//                        (24,4) and last missed (28,4)
//   16     GET_SESSIONS  CID asked about (0,16)                              16          at least 16
//   17     SESSIONS      channel info blocks (below), at most 5              -           whole blocks
//   1, 2   REL_WRAP,     channel (0,2) total seq (2,4) reliable seq (6,4)    >= 20       at least 20
//          UNREL_WRAP    oldest available (10,4) first member to ACK (14,2)
//                        last member to ACK (16,2) MAK threshold (18,2)
//                        client block (20, rest)
//
// Transport address: type 0 null (1 byte); 1 IPv4: port (2), address (4);
// 2 IPv6: port (2), address (16). Any other type byte reads as a null
// address of one byte and parsing goes on after it.
//
// Channel parameter block (8 bytes): expiry seconds (1), flags (1; 0x80
// NAK outbound), NAK holdoff ms (2), NAK modulus (2), NAK max wait ms (2).
//
// SESSIONS blocks: member id 0 marks an owner block:
//   owner:  member id = 0 (2) channel (2) destination (address) source
//           (address, sent null) session count (2) protocol ids (4 each)
//   member: member id (2) owner CID (16) channel (2) destination source
//           reciprocal channel (2) session count (2) protocol ids (4 each)
//
// Client block of a wrapper: PDUs with a 2-byte vector (member id; 0xFFFF
// every member, 0 none) and a 6-byte header (client protocol id (4),
// association (2)). Client protocol 1 is SDT itself, carrying wrapped SDT
// PDUs:
//   vector name            data                          association   accepted
//   3      CHANNEL_PARAMS  params (8), then 00 01 2C     0             at least 8 (rest ignored)
//   7      LEAVE           none                          0             any length
//   9      CONNECT         protocol id (4)               0             exactly 4, association 0
//   10     CONNECT_ACCEPT  protocol id (4)               the caller's  exactly 4, association != 0
//   11     CONNECT_REFUSE  protocol id (4) code (1)      the caller's  exactly 5, association != 0
//   12     DISCONNECT      protocol id (4)               0             exactly 4, association 0
//   13     DISCONNECTING   protocol id (4) reason (1)    the caller's  exactly 5, association != 0
//   14     ACK             reliable seq (4)              the channel   exactly 4, association != 0
//
// Protocol indexes and their identifiers on the wire:
//   index  client PDUs and the CONNECT family   SESSIONS
//   0      0                                    1
//   1      2 (DMP)                              2
//   2      42                                   42
// A CONNECT-family PDU with another identifier is ignored.
//
// Pack functions write a whole PDU into out (capacity bytes) and give its
// size, 0 when it does not fit. Parse functions take a PDU's data (as the
// block walker hands it out), read only inside it, and give false when the
// PDU fails its acceptance rule.

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstddef>
#include <cstdint>
#include <vector>

enum SdtVector : uint8_t {
    SDT_VECTOR_REL_WRAP = 1,
    SDT_VECTOR_UNREL_WRAP = 2,
    SDT_VECTOR_CHANNEL_PARAMS = 3,
    SDT_VECTOR_JOIN = 4,
    SDT_VECTOR_JOIN_REFUSE = 5,
    SDT_VECTOR_JOIN_ACCEPT = 6,
    SDT_VECTOR_LEAVE = 7,
    SDT_VECTOR_LEAVING = 8,
    SDT_VECTOR_CONNECT = 9,
    SDT_VECTOR_CONNECT_ACCEPT = 10,
    SDT_VECTOR_CONNECT_REFUSE = 11,
    SDT_VECTOR_DISCONNECT = 12,
    SDT_VECTOR_DISCONNECTING = 13,
    SDT_VECTOR_ACK = 14,
    SDT_VECTOR_NAK = 15,
    SDT_VECTOR_GET_SESSIONS = 16,
    SDT_VECTOR_SESSIONS = 17,
};
constexpr unsigned SDT_VECTOR_COUNT = 18;

constexpr uint8_t SDT_ADDRESS_NULL = 0;
constexpr uint8_t SDT_ADDRESS_IPV4 = 1;
constexpr uint8_t SDT_ADDRESS_IPV6 = 2;

constexpr uint8_t SDT_PARAMS_NAK_OUTBOUND = 0x80;
constexpr size_t SDT_CHANNEL_PARAMS_SIZE = 8;
// What follows the parameter block in every CHANNEL_PARAMS this system sends.
constexpr uint8_t SDT_CHANNEL_PARAMS_TAIL[3] = {0x00, 0x01, 0x2C};

constexpr size_t SDT_PDU_OVERHEAD = 3;  // flags and length (2), vector (1)
constexpr size_t SDT_WRAPPER_HEADER_SIZE = 20;
constexpr size_t SDT_CLIENT_VECTOR_SIZE = 2;
constexpr size_t SDT_CLIENT_HEADER_SIZE = 6;
constexpr uint8_t SDT_JOIN_ADHOC_EXPIRY = 255;
constexpr uint16_t SDT_NO_ACK = 0xFFFF;
constexpr uint16_t SDT_ALL_MEMBERS = 0xFFFF;
constexpr uint16_t SDT_NO_MEMBER = 0;
// Client protocol identifier of the wrapped SDT PDUs.
constexpr uint32_t SDT_CLIENT_PROTOCOL_SDT = 1;
constexpr size_t SDT_SESSIONS_MAX_BLOCKS = 5;
constexpr size_t SDT_SESSIONS_BUFFER = 500;

// Protocol indexes of the sessions' client protocols.
constexpr uint16_t SDT_PROTOCOL_INTERNAL = 0;
constexpr uint16_t SDT_PROTOCOL_DMP = 1;
constexpr uint16_t SDT_PROTOCOL_TEST = 2;
constexpr uint16_t SDT_PROTOCOL_COUNT = 3;
constexpr uint16_t SDT_PROTOCOL_ALL = 0xFFFF;

// The identifier of a protocol index in client PDUs and the CONNECT family
// (0, 2, 42) and in SESSIONS (1, 2, 42); false for an index outside 0..2.
bool SdtProtocolIdentifier(uint32_t index, uint32_t& identifier);
bool SdtSessionsProtocolIdentifier(uint32_t index, uint32_t& identifier);
// The index of a client-PDU identifier; false for anything but 0, 2, 42.
bool SdtProtocolIndex(uint32_t identifier, uint16_t& index);

struct SDTChannelParams {
    uint8_t expiry = 0;  // seconds
    bool nakOutbound = false;
    uint16_t nakHoldoff = 0;
    uint16_t nakModulus = 0;
    uint16_t nakMaxWait = 0;
    bool operator==(const SDTChannelParams&) const = default;
};

// True for the address that goes out as type 0: port 0 and a zero address
// (IPv4 0.0.0.0 in any of its forms).
bool IsNullTransportAddress(const CIPAddr& address);

struct SdtJoin {
    CID member;
    uint16_t memberId = 0;
    uint16_t channel = 0;
    uint16_t reciprocalChannel = 0;
    uint32_t totalSequence = 0;
    uint32_t reliableSequence = 0;
    CIPAddr destination;
    SDTChannelParams params;
    uint8_t adhocExpiry = SDT_JOIN_ADHOC_EXPIRY;
};

// The first four fields of the PDUs a member sends about a channel (and
// of JOIN_REFUSE).
struct SdtChannelRef {
    CID leader;
    uint16_t channel = 0;
    uint16_t memberId = 0;
    uint32_t reliableSequence = 0;
};
struct SdtJoinRefuse : SdtChannelRef {
    uint8_t code = 0;
};
struct SdtJoinAccept : SdtChannelRef {
    uint16_t reciprocalChannel = 0;
};
struct SdtLeaving : SdtChannelRef {
    uint8_t reason = 0;
};
struct SdtNak : SdtChannelRef {
    uint32_t firstMissed = 0;
    uint32_t lastMissed = 0;
};

// One SESSIONS block; memberId 0 makes it an owner block (owner, reciprocal
// channel not on the wire). protocols are SESSIONS identifiers.
struct SdtChannelInfo {
    uint16_t memberId = 0;
    CID owner;
    uint16_t channel = 0;
    CIPAddr destination;
    CIPAddr source;
    uint16_t reciprocalChannel = 0;
    std::vector<uint32_t> protocols;
};

struct SdtWrapperHeader {
    uint16_t channel = 0;
    uint32_t totalSequence = 0;
    uint32_t reliableSequence = 0;
    uint32_t oldestAvailable = 0;
    uint16_t firstMemberToAck = SDT_NO_ACK;
    uint16_t lastMemberToAck = SDT_NO_ACK;
    uint16_t makThreshold = 0;
};

// One client PDU of a wrapper's client block. protocol is the identifier
// as on the wire (1 = SDT); data points into the received block.
struct SdtClientPdu {
    uint16_t memberId = 0;
    uint32_t protocol = 0;
    uint16_t association = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
};

// One wrapped SDT PDU. Which fields count depends on vector: params for
// CHANNEL_PARAMS; protocol (an index 0..2) for the CONNECT family, with
// code for CONNECT_REFUSE and DISCONNECTING; reliableSequence for ACK.
struct SdtWrappedPdu {
    uint8_t vector = 0;
    SDTChannelParams params;
    uint16_t protocol = 0;
    uint8_t code = 0;
    uint32_t reliableSequence = 0;
};

size_t PackJoin(uint8_t* out, size_t capacity, const SdtJoin& join);
bool ParseJoin(const uint8_t* data, size_t length, int32_t interfaceIndex, SdtJoin& join);
size_t PackJoinRefuse(uint8_t* out, size_t capacity, const SdtJoinRefuse& refuse);
bool ParseJoinRefuse(const uint8_t* data, size_t length, SdtJoinRefuse& refuse);
size_t PackJoinAccept(uint8_t* out, size_t capacity, const SdtJoinAccept& accept);
bool ParseJoinAccept(const uint8_t* data, size_t length, SdtJoinAccept& accept);
size_t PackLeaving(uint8_t* out, size_t capacity, const SdtLeaving& leaving);
bool ParseLeaving(const uint8_t* data, size_t length, SdtLeaving& leaving);
size_t PackNak(uint8_t* out, size_t capacity, const SdtNak& nak);
bool ParseNak(const uint8_t* data, size_t length, SdtNak& nak);
size_t PackGetSessions(uint8_t* out, size_t capacity, const CID& component);
bool ParseGetSessions(const uint8_t* data, size_t length, CID& component);

// Packs up to SDT_SESSIONS_MAX_BLOCKS blocks; 0 when they do not fit.
size_t PackSessions(uint8_t* out, size_t capacity, const SdtChannelInfo* blocks, size_t count);
// Reads blocks until the data ends; false (with the whole blocks before it
// kept in blocks) when the data ends inside a block.
bool ParseSessions(const uint8_t* data, size_t length, int32_t interfaceIndex, std::vector<SdtChannelInfo>& blocks);

// vector is SDT_VECTOR_REL_WRAP or SDT_VECTOR_UNREL_WRAP.
size_t PackWrapper(uint8_t* out, size_t capacity, uint8_t vector, const SdtWrapperHeader& header,
                   const uint8_t* clientBlock, size_t clientLength);
bool ParseWrapper(const uint8_t* data, size_t length, SdtWrapperHeader& header, const uint8_t*& clientBlock,
                  size_t& clientLength);

// One client PDU with vector, header and data all given (V, H, D set).
size_t PackClientPdu(uint8_t* out, size_t capacity, uint16_t memberId, uint32_t protocol, uint16_t association,
                     const uint8_t* data, size_t length);

// Packs a wrapped SDT PDU as its table above says (CHANNEL_PARAMS with its
// three-byte tail); 0 for a vector that is no wrapped SDT PDU or a protocol
// outside 0..2.
size_t PackWrappedSdtPdu(uint8_t* out, size_t capacity, const SdtWrappedPdu& pdu);
// Applies the acceptance rule of the vector with the association of the
// client PDU that carried it; false for a base-layer or unknown vector.
bool ParseWrappedSdtPdu(uint8_t vector, const uint8_t* data, size_t length, uint16_t association,
                        SdtWrappedPdu& pdu);
