/*
 * Converts DMP addresses, header octets and values between host memory and the big-endian form on
 * the wire. The functions that take a position return the one after what they handled, so calls
 * chain along a message. The header octet has to be decoded before the address, since its data
 * kind and size code tell UnpackAddress how many octets to read. Values pass through a 64-bit
 * integer: one helper pair deals with host order and the other with wire order, so neither needs
 * to know the host's byte order.
 */
#include "Acn/Dmp/DmpWire.h"

#include "Acn/PduEncoding.h"

#include <cstdio>
#include <cstring>

namespace {

// Big-endian read of width octets (1, 2, 4 or 8).
uint64_t ReadWireInteger(const uint8_t* position, uint32_t width)
{
    // Each step moves the earlier octets up by eight bits: 0x12, 0x34 becomes 0x1234.
    uint64_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value = (value << 8) | position[i];
    return value;
}

void WriteWireInteger(uint8_t* position, uint64_t value, uint32_t width)
{
    // Fills from the last octet backwards, lowest bits first. Bits that do not fit are dropped:
    // 0x12345 in two octets is written as 0x2345.
    for (uint32_t i = width; i > 0; --i) {
        position[i - 1] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// A host-order integer of width octets at any alignment.
uint64_t ReadHostInteger(const uint8_t* position, uint32_t width)
{
    switch (width) {
    case 1:
        return position[0];
    case 2: {
        uint16_t value;
        std::memcpy(&value, position, sizeof value);
        return value;
    }
    case 4: {
        uint32_t value;
        std::memcpy(&value, position, sizeof value);
        return value;
    }
    // Every other width reads eight octets, so a width of 0 from DmpTypeWidth must be caught
    // before the call.
    default: {
        uint64_t value;
        std::memcpy(&value, position, sizeof value);
        return value;
    }
    }
}

void WriteHostInteger(uint8_t* position, uint64_t value, uint32_t width)
{
    switch (width) {
    case 1:
        position[0] = static_cast<uint8_t>(value);
        break;
    case 2: {
        // Narrowed before the copy so that the low octets are taken on any host. Copying the first
        // two octets of the 64-bit value would take the high ones on a big-endian machine.
        const uint16_t narrow = static_cast<uint16_t>(value);
        std::memcpy(position, &narrow, sizeof narrow);
        break;
    }
    case 4: {
        const uint32_t narrow = static_cast<uint32_t>(value);
        std::memcpy(position, &narrow, sizeof narrow);
        break;
    }
    default:
        std::memcpy(position, &value, sizeof value);
        break;
    }
}

// Appends one value of size octets in memory; the buffer is unchanged on
// failure.
DMPError PackOneValue(CDMPBuffer& buffer, const uint8_t* value, uint32_t type, uint32_t size)
{
    if (type == DMP_TYPE_STRING) {
        // The 16-bit length field counts its own two octets, so at most 65533 octets of text fit.
        if (size > 0xFFFF - DMP_STRING_LENGTH_SIZE)
            return DMP_SIZE_MISMATCH;
        // Length and text are reserved in one step, so a full buffer cannot end up with a length
        // and no text.
        uint8_t* position = buffer.Grow(size + DMP_STRING_LENGTH_SIZE);
        if (position == nullptr)
            return DMP_SIZE_MISMATCH;
        WriteWireInteger(position, size + DMP_STRING_LENGTH_SIZE, DMP_STRING_LENGTH_SIZE);
        if (size > 0)
            std::memcpy(position + DMP_STRING_LENGTH_SIZE, value, size);
        return DMP_SUCCESS;
    }
    // Copied as they are, with no length on the wire: the receiver has to know the size already.
    if (type == DMP_TYPE_OCTETS)
        return buffer.Append(value, size) ? DMP_SUCCESS : DMP_SIZE_MISMATCH;
    const uint32_t width = DmpTypeWidth(type);
    if (width == 0)
        return DMP_TYPE_NOT_FOUND;
    // Values are not widened or cut: a 4-octet value for a 2-octet type is refused.
    if (size != width)
        return DMP_SIZE_MISMATCH;
    uint8_t* position = buffer.Grow(width);
    if (position == nullptr)
        return DMP_SIZE_MISMATCH;
    WriteWireInteger(position, ReadHostInteger(value, width), width);
    return DMP_SUCCESS;
}

} // namespace

std::string DMPErrorText(int32_t error, uint32_t type)
{
    switch (error) {
    case DMP_SUCCESS:
        return "Success - not an error, should never get this!!";
    case DMP_BAD_RANGE_COUNT:
        return "Bad RANGE address count";
    case DMP_EXISTS:
        return "Exists - should never get this!!";
    case DMP_TYPE_NOT_FOUND: {
        // Large enough for any type: ten digits make a text of 36 characters and the terminator.
        char text[48];
        std::snprintf(text, sizeof text, "DMP data type (%u) not found", type);
        return text;
    }
    case DMP_NULL_BUFFER:
        return "Data buffer is NULL";
    case DMP_SIZE_MISMATCH:
        return "Data size / buffer mismatch";
    case DMP_WRITE_ERROR:
        return "WriteError - should never get this!!";
    case DMP_UNSUPPORTED:
        return "Unsupported - should never get this!!";
    default:
        return "Unknown DMPError!";
    }
}

uint32_t DmpTypeWidth(uint32_t type)
{
    switch (type) {
    case 1:
    case 5:
    case 13:
        return 1;
    case 2:
    case 6:
        return 2;
    case 3:
    case 7:
    case 9:
        return 4;
    case 4:
    case 8:
    case 10:
        return 8;
    default:
        return 0;
    }
}

uint8_t* PackByte(uint8_t* position, uint8_t value)
{
    return PackVector(position, value, 1);
}

uint8_t* PackAddress(uint8_t* position, uint32_t address, uint32_t increment, uint32_t count, uint8_t addressSize)
{
    position = PackVector(position, address, addressSize);
    // GetAddressType uses the same limit to send data kind 0, so the header and the number of
    // fields agree. If they differed, the receiver would read value octets as increment and count.
    if (count < 2)
        return position;
    position = PackVector(position, increment, addressSize);
    return PackVector(position, count, addressSize);
}

uint8_t DmpSizeCode(uint8_t addressSize)
{
    // Any size other than 4 or 2 gets the code for one octet.
    return addressSize == 4 ? 2 : (addressSize == 2 ? 1 : 0);
}

uint8_t DmpSizeFromCode(uint8_t code)
{
    // The mask keeps the index within the table whatever the other bits of the code are.
    static constexpr uint8_t SIZES[4] = {1, 2, 4, 0};
    return SIZES[code & DMP_HEADER_SIZE_MASK];
}

uint8_t GetAddressType(const CDMPAddress& address)
{
    const uint8_t kind = address.count > 1 ? static_cast<uint8_t>(address.dataKind & 3) : uint8_t{0};
    // A virtual single address of 2 octets gives 0x81; an actual range of 4-octet fields with an
    // array of values gives 0x22.
    return static_cast<uint8_t>((address.isVirtual ? DMP_HEADER_VIRTUAL : 0) |
                                (address.relative ? DMP_HEADER_RELATIVE : 0) | (kind << DMP_HEADER_KIND_SHIFT) |
                                DmpSizeCode(address.size));
}

uint8_t* PackAddressType(uint8_t* position, const CDMPAddress& address)
{
    return PackByte(position, GetAddressType(address));
}

const uint8_t* UnpackFlagsLength(const uint8_t* position, bool& vectorInherited, bool& headerInherited,
                                 bool& dataInherited, uint32_t& length)
{
    return ParsePDUFlagsLength(position, vectorInherited, headerInherited, dataInherited, length);
}

const uint8_t* UnpackVector(const uint8_t* position, uint32_t& vector)
{
    return ParseVector1(position, vector);
}

const uint8_t* UnpackByte(const uint8_t* position, uint8_t& value)
{
    value = position[0];
    return position + 1;
}

const uint8_t* UnpackAddressType(const uint8_t* position, bool& isVirtual, bool& relative, uint8_t& dataKind,
                                 uint8_t& sizeCode)
{
    // For example, 0xA1 is a virtual, non-relative address with data kind 2 and size code 1, so
    // its fields have two octets each.
    const uint8_t header = position[0];
    isVirtual = (header & DMP_HEADER_VIRTUAL) != 0;
    relative = (header & DMP_HEADER_RELATIVE) != 0;
    dataKind = static_cast<uint8_t>((header & DMP_HEADER_KIND_MASK) >> DMP_HEADER_KIND_SHIFT);
    sizeCode = header & DMP_HEADER_SIZE_MASK;
    return position + 1;
}

const uint8_t* UnpackAddress(const uint8_t* position, uint8_t dataKind, uint8_t sizeCode, CDMPAddress& address,
                             uint8_t& addressSize)
{
    addressSize = DmpSizeFromCode(sizeCode);
    // The position does not move and address keeps its old content, so the caller must test
    // addressSize before using either.
    if (addressSize == 0)
        return position;
    const uint32_t first = static_cast<uint32_t>(ReadWireInteger(position, addressSize));
    position += addressSize;
    uint32_t increment = 0;
    uint32_t count = 0;
    // The data kind alone decides how many fields there are, even if the count read is 0 or 1.
    // Data kind 1 with 2-octet fields takes 6 octets.
    if (dataKind != DMP_KIND_SINGLE) {
        increment = static_cast<uint32_t>(ReadWireInteger(position, addressSize));
        count = static_cast<uint32_t>(ReadWireInteger(position + addressSize, addressSize));
        position += 2 * addressSize;
    }
    address = CDMPAddress(first, increment, count, addressSize, false, false, count > 1, dataKind);
    return position;
}

int32_t UnpackData(const uint8_t* data, int32_t available, int32_t& length, void* out, uint32_t type)
{
    // A length of -1 passes here because only type 11 needs it on input, and that type turns it
    // down below. On every failure, length and out keep what they held.
    if (out == nullptr || length < -1 || available < 0)
        return 1;
    if (type < 1 || type > DMP_TYPE_MAX)
        return 7;
    uint8_t* target = static_cast<uint8_t*>(out);
    if (type == DMP_TYPE_OCTETS) {
        if (length < 0)
            return 4;
        if (length > available)
            return 1;
        if (length > 0)
            std::memcpy(target, data, static_cast<size_t>(length));
        return 0;
    }
    if (type == DMP_TYPE_STRING) {
        if (available < static_cast<int32_t>(DMP_STRING_LENGTH_SIZE))
            return 1;
        const int32_t total = static_cast<int32_t>(ReadWireInteger(data, DMP_STRING_LENGTH_SIZE));
        // A smaller total could not cover the length field itself and would make the text length
        // negative.
        if (total < static_cast<int32_t>(DMP_STRING_LENGTH_SIZE))
            return 4;
        if (total > available)
            return 1;
        // A total of 5 means two length octets and three of text, so length becomes 3. The text is
        // copied without a terminator.
        length = total - static_cast<int32_t>(DMP_STRING_LENGTH_SIZE);
        if (length > 0)
            std::memcpy(target, data + DMP_STRING_LENGTH_SIZE, static_cast<size_t>(length));
        return 0;
    }
    // Never 0 here: types 11 and 12 have returned above, and every other type from 1 to 13 has a
    // width.
    const uint32_t width = DmpTypeWidth(type);
    if (static_cast<int32_t>(width) > available)
        return 1;
    WriteHostInteger(target, ReadWireInteger(data, width), width);
    length = static_cast<int32_t>(width);
    return 0;
}

DMPError PackData(CDMPBuffer& buffer, const CDMPAddress& address, uint32_t length, const void* values, uint32_t type,
                  uint32_t elementSize)
{
    if (values == nullptr)
        return DMP_NULL_BUFFER;
    if (type < 1 || type > DMP_TYPE_MAX)
        return DMP_TYPE_NOT_FOUND;
    const uint8_t* value = static_cast<const uint8_t*>(values);
    // Only data kind 2 is split into elements; for the others, all length octets form one value.
    if (address.dataKind != DMP_KIND_RANGE_ARRAY)
        return PackOneValue(buffer, value, type, length);
    // Has to come before the next test, which divides by the count.
    if (address.count == 0)
        return DMP_BAD_RANGE_COUNT;
    // 12 octets for 3 addresses need an elementSize of 4. Each element then goes through
    // PackOneValue, so strings in a range each carry their own length field.
    if (length % address.count != 0 || length / address.count != elementSize)
        return DMP_SIZE_MISMATCH;
    // A failed PackOneValue adds nothing itself, but the elements before it are already in the
    // buffer. Cutting back to the mark removes them too, so no half message is left.
    const size_t mark = buffer.Length();
    for (uint32_t i = 0; i < address.count; ++i, value += elementSize) {
        const DMPError error = PackOneValue(buffer, value, type, elementSize);
        if (error != DMP_SUCCESS) {
            buffer.Truncate(mark);
            return error;
        }
    }
    return DMP_SUCCESS;
}

DMPError PackValues(CDMPBuffer& buffer, uint32_t elementSize, const void* values, uint32_t type, uint32_t count)
{
    const uint32_t width = DmpTypeWidth(type);
    // Addresses have at most four octets, so the 8-octet types are refused along with those that
    // have no fixed width.
    if (width == 0 || width == 8)
        return DMP_TYPE_NOT_FOUND;
    if (values == nullptr)
        return DMP_NULL_BUFFER;
    if (elementSize != width)
        return DMP_SIZE_MISMATCH;
    // The space for all values is reserved at once, so nothing in the loop can fail halfway. The
    // product is taken in size_t, not in 32 bits.
    uint8_t* position = buffer.Grow(static_cast<size_t>(count) * width);
    if (position == nullptr)
        return DMP_SIZE_MISMATCH;
    const uint8_t* value = static_cast<const uint8_t*>(values);
    for (uint32_t i = 0; i < count; ++i, value += width, position += width)
        WriteWireInteger(position, ReadHostInteger(value, width), width);
    return DMP_SUCCESS;
}
