#pragma once
// The DMP messages as this system encodes and decodes them. A DMP PDU block
// is a run of DMP PDUs, one message each, back to back:
//
//   field            size                       present when
//   flags, length    2 (3 when length > 4095)   always; L V H D and the length of the whole PDU
//   vector           1                          V set, else the previous PDU's
//   header           1                          H set, else the previous PDU's
//   data             the rest of the PDU        D set, else the previous PDU's data
//
// The first PDU of a block carries all three and never a relative address.
//
// Header (address-and-data-type octet):
//   bit 7    virtual: the address is in the sender's virtual address space
//   bit 6    relative: an offset from the last address of the same space
//   bits 5-4 data kind: 0 single address, single value; 1 range, one value
//            for all; 2 range, an array of equal-size values; 3 range, one
//            value of its own size per address
//   bits 3-2 0 when sent, ignored on receipt
//   bits 1-0 address size: 0 one octet, 1 two, 2 four; 3 is never sent and
//            ends the PDU on receipt
//
// Data: the address (single: one field; range: first address, increment,
// count, each of the header's size), then what the vector carries:
//   vector  message                 after the address
//   1       GetProperty             nothing
//   2       SetProperty             the values (one for kind 1, else one per address)
//   3       GetPropertyReply        the values
//   4       Event                   the values
//   5       MapProperty             map type octet BEFORE the address, then the
//                                   virtual addresses (map type bits 5-4: 0 one
//                                   per actual address, 1 first/increment/count;
//                                   bits 1-0 their size, coded as the header's)
//   6, 7, 8 UnMapProperty, Subscribe, Unsubscribe: nothing
//   9, 10, 11, 13  GetPropertyFail, SetPropertyFail, MapPropertyFail,
//                  RejectSubscription: one reason octet per address (one for kind 1)
//   12      AcceptSubscription      nothing
//   14, 16  AllocateMap, DeallocateMap: header 0, no address, no data
//   15      AllocateMapReply        no address: the reason octets alone; the header
//                                   describes a range of that many at address 0
// A received vector 0 is read and ignored; one above 16 ends the block.
//
// Values on the wire by DMP data type (the wire carries no type):
//   1, 5, 13 one octet; 2, 6 two; 3, 7, 9 four; 4, 8, 10 eight (high word
//   first); 11 the descriptor's size as it is; 12 a 2-octet length that
//   counts itself, then the octets. In memory: host-order integers of 1, 2,
//   4 or 8 octets (any alignment), the octets themselves for 11 and 12.
//
// The pack and unpack functions work on raw positions and check no bounds
// but those of the output buffer (CDMPBuffer) and of UnpackData's input;
// outside input goes through CDMPBlockReader, which checks every read.

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Dmp/CDMPBuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum DmpVector : uint8_t {
    DMP_GET_PROPERTY = 1,
    DMP_SET_PROPERTY = 2,
    DMP_GET_PROPERTY_REPLY = 3,
    DMP_EVENT = 4,
    DMP_MAP_PROPERTY = 5,
    DMP_UNMAP_PROPERTY = 6,
    DMP_SUBSCRIBE = 7,
    DMP_UNSUBSCRIBE = 8,
    DMP_GET_PROPERTY_FAIL = 9,
    DMP_SET_PROPERTY_FAIL = 10,
    DMP_MAP_PROPERTY_FAIL = 11,
    DMP_ACCEPT_SUBSCRIPTION = 12,
    DMP_REJECT_SUBSCRIPTION = 13,
    DMP_ALLOCATE_MAP = 14,
    DMP_ALLOCATE_MAP_REPLY = 15,
    DMP_DEALLOCATE_MAP = 16,
};
constexpr uint32_t DMP_VECTOR_MAX = 16;

constexpr uint8_t DMP_HEADER_VIRTUAL = 0x80;
constexpr uint8_t DMP_HEADER_RELATIVE = 0x40;
constexpr uint8_t DMP_HEADER_KIND_SHIFT = 4;
constexpr uint8_t DMP_HEADER_KIND_MASK = 0x30;
constexpr uint8_t DMP_HEADER_SIZE_MASK = 0x03;
constexpr uint8_t DMP_SIZE_CODE_INVALID = 3;

enum DmpDataKind : uint8_t {
    DMP_KIND_SINGLE = 0,       // single address, single value
    DMP_KIND_RANGE_SINGLE = 1, // range, one value for every address
    DMP_KIND_RANGE_ARRAY = 2,  // range, equal-size values, one per address
    DMP_KIND_RANGE_MIXED = 3,  // range, values of their own sizes, one per address
};

// Map type octet of MapProperty (bits 5-4).
constexpr uint8_t DMP_MAP_LIST = 0;   // one virtual address per actual address
constexpr uint8_t DMP_MAP_RANGE = 1;  // first virtual address, increment, count

// DMP data types with an encoding of their own; the others are integers
// (DmpTypeWidth).
constexpr uint32_t DMP_TYPE_REASON = 5;   // reason codes: one octet
constexpr uint32_t DMP_TYPE_OCTETS = 11;  // the descriptor's size of octets
constexpr uint32_t DMP_TYPE_STRING = 12;  // 2-octet length (counting itself), then octets
constexpr uint32_t DMP_TYPE_MAX = 13;
constexpr uint32_t DMP_STRING_LENGTH_SIZE = 2;

// Results of encoding values.
enum DMPError : int32_t {
    DMP_SUCCESS = 0,
    DMP_BAD_RANGE_COUNT = 1,  // a data-kind-2 address with a count of 0
    DMP_EXISTS = 2,
    DMP_TYPE_NOT_FOUND = 3,
    DMP_NULL_BUFFER = 4,      // no buffer or no values
    DMP_SIZE_MISMATCH = 5,    // length against address and descriptors, or the buffer is full
    DMP_WRITE_ERROR = 6,
    DMP_UNSUPPORTED = 7,
};

// The log text of an error; type fills the "not found" text.
std::string DMPErrorText(int32_t error, uint32_t type = 0);

// What a sender says about one value (or, with oneForAll, about every value
// of the message): its DMP data type and its size in memory (type 12:
// without the 2 length octets).
struct DMPDataDescriptor {
    uint32_t type = 0;
    uint32_t size = 0;
    bool oneForAll = false;
};
using DMPDescriptors = std::span<const DMPDataDescriptor>;

// Octets of an integer type on the wire (1, 2, 4 or 8); 0 for 11, 12 and
// unknown types.
uint32_t DmpTypeWidth(uint32_t type);
// Octets on the wire of one value of size octets in memory: size, plus 2
// for type 12.
inline uint32_t DmpWireSize(uint32_t type, uint32_t size)
{
    return type == DMP_TYPE_STRING ? size + DMP_STRING_LENGTH_SIZE : size;
}

// Writes one octet.
uint8_t* PackByte(uint8_t* position, uint8_t value);
// Writes the address alone when count is below 2, else address, increment
// and count; each of addressSize octets (1, 2 or 4).
uint8_t* PackAddress(uint8_t* position, uint32_t address, uint32_t increment, uint32_t count, uint8_t addressSize);
// The header octet of an address (a single address always has data kind 0).
uint8_t GetAddressType(const CDMPAddress& address);
uint8_t* PackAddressType(uint8_t* position, const CDMPAddress& address);
// Address size in octets to its header code, and back (0 for code 3).
uint8_t DmpSizeCode(uint8_t addressSize);
uint8_t DmpSizeFromCode(uint8_t code);

// Flags and length (each "inherited" is the inverse of V, H, D).
const uint8_t* UnpackFlagsLength(const uint8_t* position, bool& vectorInherited, bool& headerInherited,
                                 bool& dataInherited, uint32_t& length);
const uint8_t* UnpackVector(const uint8_t* position, uint32_t& vector);
const uint8_t* UnpackByte(const uint8_t* position, uint8_t& value);
const uint8_t* UnpackAddressType(const uint8_t* position, bool& isVirtual, bool& relative, uint8_t& dataKind,
                                 uint8_t& sizeCode);
// One field (data kind 0) or three (any other kind) of the coded size into
// address (flags clear, data kind as given); addressSize gets the octets of
// one field. Code 3 reads nothing and gives addressSize 0.
const uint8_t* UnpackAddress(const uint8_t* position, uint8_t dataKind, uint8_t sizeCode, CDMPAddress& address,
                             uint8_t& addressSize);

// Decodes one value of type from data (available octets) into out.
// length: in, the value's size for type 11 (ignored for the others); out,
// the octets written to out (type 12: without its length octets); out must
// hold 8 octets or the value's size. The octets read are
// DmpWireSize(type, length). Results: 0 done; 1 no output, a length below
// -1, or a value longer than available; 4 a type-11 length below 0 or a
// type-12 length below 2; 7 a type outside 1 to 13.
int32_t UnpackData(const uint8_t* data, int32_t available, int32_t& length, void* out, uint32_t type);

// Appends the values of one message in wire form. Data kind 2: count
// values of elementSize octets (1 for a count of 0, error 5 when length is
// not a multiple of the count); otherwise one value of length octets.
// Integer types need their own width as size. Type 12 values are written
// with their length + 2 first. On failure the buffer is as it was.
DMPError PackData(CDMPBuffer& buffer, const CDMPAddress& address, uint32_t length, const void* values, uint32_t type,
                  uint32_t elementSize);
// Appends count mapped-address values of elementSize octets in memory for
// types 1, 5, 13 (one octet on the wire), 2, 6 (two) and 3, 7, 9 (four);
// elementSize must be that width. 3 another type, 4 no values, 5 a size
// mismatch or a full buffer (the buffer is then as it was).
DMPError PackValues(CDMPBuffer& buffer, uint32_t elementSize, const void* values, uint32_t type, uint32_t count);
