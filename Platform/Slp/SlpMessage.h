#pragma once
// SLP version 2 messages over UDP: one header, then the body of the
// message's function. Every integer is big-endian; every string is a 16-bit
// length and that many bytes (no terminating zero, never a zero byte inside).
//
//   header                         body by function
//   0  version 2                   1 SrvRqst    PRList, service type, scope list, predicate, SPI
//   1  function id                 2 SrvRply    error (2), URL entry count (2), URL entries
//   2  length (3) = datagram size  3 SrvReg     URL entry, service type, scope list, attributes, auth count (1)
//   5  flags (2): 0x8000 overflow, 4 SrvDeReg   scope list, URL entry, tag list
//      0x4000 fresh, 0x2000         5 SrvAck     error (2)
//      multicast request           6 AttrRqst   PRList, URL or type, scope list, tag list, SPI
//   7  next extension offset (3)   7 AttrRply   error (2), attribute list, auth count (1)
//   10 XID (2)                     8 DAAdvert   error (2), boot time (4), URL, scope list,
//   12 language tag length (2)                  attributes, SPI list, auth count (1)
//   14 language tag                9 SrvTypeRqst PRList, naming authority (length 0xFFFF: all,
//                                               no bytes), scope list
//                                  10 SrvTypeRply error (2), service type list
//                                  11 SAAdvert  URL, scope list, attributes, auth count (1)
//
//   URL entry: reserved (1) = 0, lifetime (2), URL (string), auth count (1)
//   auth block: descriptor (2), block length (2, counting these 4 bytes),
//               timestamp (4), SPI (string), structured authenticator
//   extension: id (2), next extension offset (3), data
//
// Parse checks, in this order: at least the 14 header bytes; version 2;
// a known function id; the length field equals the datagram size; reserved
// flag bits zero; the language tag fits; then the body field by field, each
// read bounds-checked by SlpReaderC; trailing bytes before the first
// extension are an error; the extension chain must move forward inside the
// datagram and carry no mandatory extension (id 0x4000 to 0x7FFF) this
// agent does not know. Authentication blocks are walked over (checked for
// length) and ignored: this agent neither signs nor verifies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

enum class SlpFunction : uint8_t {
    SRV_RQST = 1,
    SRV_RPLY = 2,
    SRV_REG = 3,
    SRV_DEREG = 4,
    SRV_ACK = 5,
    ATTR_RQST = 6,
    ATTR_RPLY = 7,
    DA_ADVERT = 8,
    SRV_TYPE_RQST = 9,
    SRV_TYPE_RPLY = 10,
    SA_ADVERT = 11,
};

// Error codes carried in replies.
enum class SlpReplyError : uint16_t {
    OK = 0,
    LANGUAGE_NOT_SUPPORTED = 1,
    PARSE_ERROR = 2,
    INVALID_REGISTRATION = 3,
    SCOPE_NOT_SUPPORTED = 4,
    AUTHENTICATION_UNKNOWN = 5,
    AUTHENTICATION_ABSENT = 6,
    AUTHENTICATION_FAILED = 7,
    VER_NOT_SUPPORTED = 9,
    INTERNAL_ERROR = 10,
    DA_BUSY_NOW = 11,
    OPTION_NOT_UNDERSTOOD = 12,
    INVALID_UPDATE = 13,
    MSG_NOT_SUPPORTED = 14,
    REFRESH_REJECTED = 15,
};

constexpr uint8_t SLP_VERSION = 2;
constexpr size_t SLP_HEADER_SIZE = 14;
constexpr uint16_t SLP_FLAG_OVERFLOW = 0x8000;
constexpr uint16_t SLP_FLAG_FRESH = 0x4000;
constexpr uint16_t SLP_FLAG_MULTICAST = 0x2000;
constexpr uint16_t SLP_RESERVED_FLAGS = 0x1FFF;
constexpr uint32_t SLP_MAX_LENGTH = 0xFFFFFF;
constexpr uint16_t SLP_PORT = 427;
constexpr uint32_t SLP_MULTICAST_GROUP = 0xEFFFFFFD;  // 239.255.255.253

struct SlpUrlEntry {
    uint16_t lifetime = 0;
    std::string url;
    bool operator==(const SlpUrlEntry&) const = default;
};

// One message; only the fields of its function are packed or parsed.
struct SlpMessage {
    SlpFunction function = SlpFunction::SRV_RQST;
    uint16_t flags = 0;
    uint16_t xid = 0;
    std::string language = "en";

    std::string previousResponders;  // SrvRqst, AttrRqst, SrvTypeRqst
    std::string serviceType;         // SrvRqst, SrvReg
    std::string scopes;              // requests, SrvReg, SrvDeReg, DAAdvert, SAAdvert
    std::string predicate;           // SrvRqst
    std::string spi;                 // SrvRqst, AttrRqst; SPI list of a DAAdvert
    std::string url;                 // AttrRqst (URL or service type), DAAdvert, SAAdvert
    std::string tags;                // AttrRqst, SrvDeReg
    std::string namingAuthority;     // SrvTypeRqst
    bool allAuthorities = false;     // SrvTypeRqst: length 0xFFFF
    uint16_t error = 0;              // replies, SrvAck, DAAdvert
    uint32_t bootTime = 0;           // DAAdvert
    std::vector<SlpUrlEntry> urls;   // SrvRply; SrvReg and SrvDeReg hold exactly one
    std::string attributes;          // AttrRply, SrvReg, DAAdvert, SAAdvert
    std::string typeList;            // SrvTypeRply

    bool operator==(const SlpMessage&) const = default;
};

enum class SlpParseResult {
    OK,
    TOO_SHORT,           // fewer than the header's bytes, or a field runs past the end
    BAD_VERSION,
    BAD_FUNCTION,
    BAD_LENGTH,          // length field differs from the datagram size
    BAD_FIELD,           // reserved bits, a zero byte in a string, trailing bytes
    BAD_EXTENSION,       // an extension offset out of range or backwards
    MANDATORY_EXTENSION, // an extension this agent must understand but does not
};

// Appends the datagram for message to out. False, leaving out as it was,
// when a string is longer than 65535 bytes (0xFFFF is kept for "all" in a
// SrvTypeRqst), holds a zero byte, a SrvReg or SrvDeReg does not hold
// exactly one URL, or the whole is longer than SLP_MAX_LENGTH.
bool PackSlpMessage(const SlpMessage& message, std::vector<uint8_t>& out);

// Reads one datagram (checks in the order written above). On anything but
// OK the message holds what was read so far: callers use only the header
// (function, XID, language) to answer a unicast request with an error.
SlpParseResult ParseSlpMessage(const uint8_t* data, size_t size, SlpMessage& message);

// True for the request functions an agent answers.
bool IsSlpRequest(SlpFunction function);

// The reply function of a request function (SrvRqst -> SrvRply, ...).
SlpFunction SlpReplyFunction(SlpFunction request);

} // namespace Platform
