/*
 * Builds the fixed 90 bytes in front of a stream's slot values and reads such packets back. A
 * sender can pack the header once, place its slot values from byte 90 and then change just the
 * sequence byte between sends. The parser tests the fixed fields before it fills any output and
 * leaves the slots in the datagram. No state is kept between calls.
 */
#include "Acn/StreamingPacket.h"

#include "Acn/Ids/ByteOrder.h"
#include "Acn/PduEncoding.h"
#include "Acn/RootLayer.h"

#include <cstring>

namespace {

// A vector sits two bytes after the start of its PDU, since flags and length take two bytes.
// Packer and parser share the vector and DMP field offsets, so changing one alters both what is
// sent and what is accepted.
constexpr size_t OFFSET_ROOT_PDU = 16;
constexpr size_t OFFSET_ROOT_VECTOR = 18;
constexpr size_t OFFSET_FRAMING_PDU = 38;
constexpr size_t OFFSET_FRAMING_VECTOR = 40;
constexpr size_t OFFSET_DMP_PDU = 80;
constexpr size_t OFFSET_DMP_VECTOR = 82;
constexpr size_t OFFSET_DMP_ADDRESS_TYPE = 83;
constexpr size_t OFFSET_FIRST_ADDRESS = 84;
constexpr size_t OFFSET_ADDRESS_INCREMENT = 86;
constexpr size_t OFFSET_VALUE_COUNT = 88;

// A PDU with vector, header and data present, in the 2-byte form.
void PackFullPDU(uint8_t* pdu, uint32_t length)
{
    // Flags and the top length bits share this byte, so bits left in a reused buffer must go
    // first.
    pdu[0] = 0;
    PackPDUFlags(pdu, false, false, false);
    PackPDULength(pdu, length);
}

} // namespace

bool PackStreamHeader(uint8_t* buffer, const CID& cid, const char* sourceName, uint8_t priority,
                      uint8_t startCode, uint16_t universe, uint16_t slotCount)
{
    if (slotCount > STREAM_MAX_SLOTS)
        return false;
    PackPreamble(buffer);

    // A PDU runs to the packet's end, so its length is 90 + N less its own start. With 512 slots:
    // 602 - 16 = 586 here, 564 for framing, 522 for DMP.
    PackFullPDU(buffer + OFFSET_ROOT_PDU, 74u + slotCount);
    PackVector(buffer + OFFSET_ROOT_VECTOR, ACN_PROTOCOL_STREAMING, 4);
    cid.GetBytes(buffer + STREAM_OFFSET_CID);

    PackFullPDU(buffer + OFFSET_FRAMING_PDU, 52u + slotCount);
    PackVector(buffer + OFFSET_FRAMING_VECTOR, STREAM_FRAMING_VECTOR, 4);
    uint8_t* name = buffer + STREAM_OFFSET_SOURCE_NAME;
    // The copy below takes at most 31 bytes, so this fill supplies both the padding and the
    // closing zero.
    std::memset(name, 0, STREAM_SOURCE_NAME_SIZE);
    if (sourceName != nullptr)
        std::memcpy(name, sourceName, strnlen(sourceName, STREAM_SOURCE_NAME_SIZE - 1));
    buffer[STREAM_OFFSET_PRIORITY] = priority;
    buffer[STREAM_OFFSET_SEQUENCE] = 0;
    PackUInt16(buffer + STREAM_OFFSET_UNIVERSE, universe);

    PackFullPDU(buffer + OFFSET_DMP_PDU, 10u + slotCount);
    buffer[OFFSET_DMP_VECTOR] = STREAM_DMP_SET_PROPERTY;
    buffer[OFFSET_DMP_ADDRESS_TYPE] = STREAM_DMP_ADDRESS_TYPE;
    buffer[OFFSET_FIRST_ADDRESS] = 0x00;
    buffer[OFFSET_FIRST_ADDRESS + 1] = startCode;
    PackUInt16(buffer + OFFSET_ADDRESS_INCREMENT, 1);
    PackUInt16(buffer + OFFSET_VALUE_COUNT, slotCount);
    return true;
}

void SetStreamSequence(uint8_t* buffer, uint8_t sequence)
{
    buffer[STREAM_OFFSET_SEQUENCE] = sequence;
}

bool ParseStreamPacket(const uint8_t* datagram, size_t length, CID& cid, char sourceName[STREAM_SOURCE_NAME_SIZE],
                       uint8_t& priority, uint8_t& startCode, uint8_t& sequence, uint16_t& universe,
                       uint16_t& count, const uint8_t*& slots)
{
    // Must come first: it keeps the fixed-offset reads below inside the datagram.
    if (datagram == nullptr || length < STREAM_HEADER_SIZE)
        return false;
    if (UnpackUInt16(datagram) != ACN_PREAMBLE_SIZE)
        return false;
    if (std::memcmp(datagram + 4, ACN_PACKET_IDENTIFIER, ACN_PACKET_IDENTIFIER_SIZE) != 0)
        return false;
    if (UnpackUInt32(datagram + OFFSET_ROOT_VECTOR) != ACN_PROTOCOL_STREAMING)
        return false;
    if (UnpackUInt32(datagram + OFFSET_FRAMING_VECTOR) != STREAM_FRAMING_VECTOR)
        return false;
    if (datagram[OFFSET_DMP_VECTOR] != STREAM_DMP_SET_PROPERTY)
        return false;
    if (datagram[OFFSET_DMP_ADDRESS_TYPE] != STREAM_DMP_ADDRESS_TYPE)
        return false;
    if (datagram[OFFSET_FIRST_ADDRESS] != 0x00)
        return false;
    if (UnpackUInt16(datagram + OFFSET_ADDRESS_INCREMENT) != 1)
        return false;

    // Outputs stay untouched until the checks above pass; a false from the final slot test leaves
    // them filled.
    cid.SetBytes(datagram + STREAM_OFFSET_CID);
    std::memcpy(sourceName, datagram + STREAM_OFFSET_SOURCE_NAME, STREAM_SOURCE_NAME_SIZE);
    sourceName[STREAM_SOURCE_NAME_SIZE - 1] = '\0';
    priority = datagram[STREAM_OFFSET_PRIORITY];
    sequence = datagram[STREAM_OFFSET_SEQUENCE];
    universe = UnpackUInt16(datagram + STREAM_OFFSET_UNIVERSE);
    startCode = datagram[OFFSET_FIRST_ADDRESS + 1];
    count = UnpackUInt16(datagram + OFFSET_VALUE_COUNT);
    slots = datagram + STREAM_OFFSET_SLOTS;
    // 512 slots need 602 bytes: 601 fails, and a longer datagram passes.
    return STREAM_OFFSET_SLOTS + count <= length;
}

void StreamGroupAddress(uint16_t universe, CIPAddr& address)
{
    // Universe 258 is 0x0102, which gives 239.255.1.2.
    address = CIPAddr(CIPAddr::NO_INTERFACE, ACN_PORT,
                      (239u << 24) | (255u << 16) | (static_cast<uint32_t>(universe >> 8) << 8) | (universe & 0xFFu));
}
