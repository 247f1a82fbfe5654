/*
 * Builds and checks the 126 bytes ahead of the slot values through a cursor that turns an overrun
 * into a lasting failure, so fields are handled one after another and the cursor is tested at the
 * end. The three nested PDUs all run to the end of the datagram, so each length follows from the
 * total size. Slot values are not copied: pack leaves them to the caller, and the pointer from
 * parse is valid only as long as the datagram.
 */
#include "Acn/RatifiedStreamingPacket.h"

#include "Acn/Ids/ByteOrder.h"
#include "Acn/RootLayer.h"
#include "Acn/StreamingPacket.h"

#include <cstring>

namespace {

constexpr size_t RATIFIED_OFFSET_ROOT_PDU = 16;
constexpr size_t RATIFIED_OFFSET_FRAMING_PDU = 38;
constexpr size_t RATIFIED_OFFSET_DMP_PDU = 115;
constexpr uint16_t RATIFIED_POSTAMBLE_SIZE = 0;
// Flags V, H and D set, in the high nibble of a 2-byte flags-and-length field.
constexpr uint16_t FULL_PDU_FLAGS = 0x7000;
constexpr uint16_t FLAGS_MASK = 0xF000;
constexpr uint16_t LENGTH_MASK = 0x0FFF;
constexpr uint16_t FIRST_PROPERTY_ADDRESS = 0;
constexpr uint16_t ADDRESS_INCREMENT = 1;
constexpr size_t RATIFIED_MAX_DATAGRAM = RATIFIED_HEADER_SIZE + STREAM_MAX_SLOTS;

// A cursor over a buffer of a known size: every read or write past the end
// fails (and every later one with it) instead of touching the memory.
class CursorC {
public:
    CursorC(uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    size_t At() const { return m_at; }

    // The next n bytes, or null past the end.
    uint8_t* Take(size_t n)
    {
        // m_at never exceeds m_size, so the subtraction cannot wrap, whereas m_at + n could for a
        // huge n.
        if (!m_ok || n > m_size - m_at) {
            m_ok = false;
            return nullptr;
        }
        uint8_t* here = m_data + m_at;
        m_at += n;
        return here;
    }
    uint8_t U8()
    {
        const uint8_t* p = Take(1);
        // Zero also stands for a failed read, so callers rely on Ok() or on a length checked
        // beforehand.
        return p != nullptr ? *p : 0;
    }
    uint16_t U16()
    {
        const uint8_t* p = Take(2);
        return p != nullptr ? UnpackUInt16(p) : 0;
    }
    uint32_t U32()
    {
        const uint8_t* p = Take(4);
        return p != nullptr ? UnpackUInt32(p) : 0;
    }
    void Put8(uint8_t value)
    {
        if (uint8_t* p = Take(1))
            *p = value;
    }
    void Put16(uint16_t value)
    {
        if (uint8_t* p = Take(2))
            PackUInt16(p, value);
    }
    void Put32(uint32_t value)
    {
        if (uint8_t* p = Take(4))
            PackUInt32(p, value);
    }

private:
    uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

// The flags-and-length field of a PDU that runs to the end of a datagram of
// total bytes and starts at offset.
uint16_t FullPduField(size_t total, size_t offset)
{
    // A PDU at offset 16 of a 638-byte datagram is 622 bytes, 0x26E, which gives 0x726E.
    return static_cast<uint16_t>(FULL_PDU_FLAGS | ((total - offset) & LENGTH_MASK));
}

bool IsFullPduField(uint16_t field, size_t total, size_t offset)
{
    // Comparing the whole top nibble also refuses a set L bit, which would mean a 3-byte field.
    return (field & FLAGS_MASK) == FULL_PDU_FLAGS && (field & LENGTH_MASK) == total - offset;
}

} // namespace

bool PackRatifiedStreamHeader(uint8_t* buffer, const StreamFieldsC& fields)
{
    if (fields.slotCount > STREAM_MAX_SLOTS || fields.priority > RATIFIED_HIGHEST_PRIORITY || fields.universe == 0 ||
        fields.universe > RATIFIED_HIGHEST_UNIVERSE)
        return false;
    const size_t total = RATIFIED_HEADER_SIZE + fields.slotCount;
    // The cursor ends after the start code, so slot values already placed from offset 126 stay
    // untouched.
    CursorC out(buffer, RATIFIED_HEADER_SIZE);
    out.Put16(ACN_PREAMBLE_SIZE);
    out.Put16(RATIFIED_POSTAMBLE_SIZE);
    // Take cannot return null in this function, because the fields add up to exactly 126 bytes.
    std::memcpy(out.Take(ACN_PACKET_IDENTIFIER_SIZE), ACN_PACKET_IDENTIFIER, ACN_PACKET_IDENTIFIER_SIZE);
    out.Put16(FullPduField(total, RATIFIED_OFFSET_ROOT_PDU));
    out.Put32(RATIFIED_ROOT_VECTOR);
    fields.cid.GetBytes(out.Take(CID::BYTES));
    out.Put16(FullPduField(total, RATIFIED_OFFSET_FRAMING_PDU));
    out.Put32(STREAM_FRAMING_VECTOR);
    uint8_t* name = out.Take(RATIFIED_SOURCE_NAME_SIZE);
    // Clearing all 64 bytes first supplies both the padding and the final zero, as at most 63 are
    // copied.
    std::memset(name, 0, RATIFIED_SOURCE_NAME_SIZE);
    std::memcpy(name, fields.sourceName, strnlen(fields.sourceName, RATIFIED_SOURCE_NAME_SIZE - 1));
    out.Put8(fields.priority);
    out.Put16(fields.syncAddress);
    out.Put8(fields.sequence);
    out.Put8(fields.options);
    out.Put16(fields.universe);
    out.Put16(FullPduField(total, RATIFIED_OFFSET_DMP_PDU));
    out.Put8(STREAM_DMP_SET_PROPERTY);
    out.Put8(STREAM_DMP_ADDRESS_TYPE);
    out.Put16(FIRST_PROPERTY_ADDRESS);
    out.Put16(ADDRESS_INCREMENT);
    // The start code counts as the first property value, so 512 slots give 513.
    out.Put16(static_cast<uint16_t>(fields.slotCount + 1));
    out.Put8(fields.startCode);
    // Catches a field added or resized without a matching change to RATIFIED_HEADER_SIZE.
    return out.Ok() && out.At() == RATIFIED_HEADER_SIZE;
}

void SetRatifiedStreamSequence(uint8_t* buffer, uint8_t sequence) { buffer[RATIFIED_OFFSET_SEQUENCE] = sequence; }

void SetRatifiedStreamOptions(uint8_t* buffer, uint8_t options) { buffer[RATIFIED_OFFSET_OPTIONS] = options; }

bool ParseRatifiedStreamPacket(const uint8_t* datagram, size_t length, StreamFieldsC& fields)
{
    // The lower bound covers all the fixed fields, which is why the Take results below go to
    // memcmp, SetBytes and memcpy without a null test.
    if (datagram == nullptr || length < RATIFIED_HEADER_SIZE || length > RATIFIED_MAX_DATAGRAM)
        return false;
    // The cursor only reads.
    CursorC in(const_cast<uint8_t*>(datagram), length);
    // The || operator evaluates left to right, so the reads consume the fields in wire order;
    // swapping operands would misread them.
    if (in.U16() != ACN_PREAMBLE_SIZE || in.U16() != RATIFIED_POSTAMBLE_SIZE)
        return false;
    if (std::memcmp(in.Take(ACN_PACKET_IDENTIFIER_SIZE), ACN_PACKET_IDENTIFIER, ACN_PACKET_IDENTIFIER_SIZE) != 0)
        return false;
    if (!IsFullPduField(in.U16(), length, RATIFIED_OFFSET_ROOT_PDU) || in.U32() != RATIFIED_ROOT_VECTOR)
        return false;
    // fields is filled while the checks proceed, so after a false return it may hold part of a
    // refused packet.
    fields.cid.SetBytes(in.Take(CID::BYTES));
    if (!IsFullPduField(in.U16(), length, RATIFIED_OFFSET_FRAMING_PDU) || in.U32() != STREAM_FRAMING_VECTOR)
        return false;
    std::memcpy(fields.sourceName, in.Take(RATIFIED_SOURCE_NAME_SIZE), RATIFIED_SOURCE_NAME_SIZE);
    // A name without a terminator is cut to 63 characters, not refused.
    fields.sourceName[RATIFIED_SOURCE_NAME_SIZE - 1] = '\0';
    fields.priority = in.U8();
    fields.syncAddress = in.U16();
    fields.sequence = in.U8();
    fields.options = in.U8();
    fields.universe = in.U16();
    if (fields.priority > RATIFIED_HIGHEST_PRIORITY || fields.universe == 0 ||
        fields.universe > RATIFIED_HIGHEST_UNIVERSE)
        return false;
    if (!IsFullPduField(in.U16(), length, RATIFIED_OFFSET_DMP_PDU) || in.U8() != STREAM_DMP_SET_PROPERTY ||
        in.U8() != STREAM_DMP_ADDRESS_TYPE || in.U16() != FIRST_PROPERTY_ADDRESS || in.U16() != ADDRESS_INCREMENT)
        return false;
    const uint16_t count = in.U16();
    // For 638 bytes the count must be 513. Refusing 0 keeps count - 1 from wrapping.
    if (count == 0 || count != length - RATIFIED_OFFSET_START_CODE)
        return false;
    fields.startCode = in.U8();
    fields.slotCount = static_cast<uint16_t>(count - 1);
    // With no slots this points just past the datagram and is not null.
    fields.slots = in.Take(fields.slotCount);
    return in.Ok() && in.At() == length;
}

uint32_t StreamRootVector(const uint8_t* datagram, size_t length)
{
    if (datagram == nullptr || length < RATIFIED_OFFSET_ROOT_VECTOR + ROOT_VECTOR_SIZE)
        return 0;
    return UnpackUInt32(datagram + RATIFIED_OFFSET_ROOT_VECTOR);
}

bool ParseAnyStreamPacket(const uint8_t* datagram, size_t length, StreamLayoutE& layout, StreamFieldsC& fields)
{
    switch (StreamRootVector(datagram, length)) {
    case ACN_PROTOCOL_STREAMING:
        layout = StreamLayoutE::DRAFT;
        // The draft parser is not passed these two, so values left from an earlier packet are
        // cleared here.
        fields.syncAddress = 0;
        fields.options = 0;
        return ParseStreamPacket(datagram, length, fields.cid, fields.sourceName, fields.priority, fields.startCode,
                                 fields.sequence, fields.universe, fields.slotCount, fields.slots);
    case RATIFIED_ROOT_VECTOR:
        layout = StreamLayoutE::RATIFIED;
        return ParseRatifiedStreamPacket(datagram, length, fields);
    default:
        return false;
    }
}
