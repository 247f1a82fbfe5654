/*
 * Converts a journal record to and from fixed byte positions by copying the values as the machine
 * holds them. The static_assert therefore refuses a build for any other byte order.
 */
#include "PersistentStorage/ShowLogEntry.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the journal is little-endian");

namespace {

void Put32(unsigned char* p, std::int32_t value)
{
    // memcpy sets no alignment requirement on p, which points into a plain byte buffer.
    std::memcpy(p, &value, 4);
}

std::int32_t Get32(const unsigned char* p)
{
    std::int32_t value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

} // namespace

void ShowLogEntry::Encode(unsigned char* bytes) const
{
    std::memcpy(bytes, &number, 8);
    Put32(bytes + 8, secondKey);
    Put32(bytes + 12, type);
    Put32(bytes + 16, origin);
    Put32(bytes + 20, offset);
    Put32(bytes + 24, size);
    Put32(bytes + 28, undoStep);
    Put32(bytes + 32, timeStamp);
    Put32(bytes + 36, reserved);
}

void ShowLogEntry::Decode(const unsigned char* bytes, std::uint32_t length)
{
    if (length < SHORT_RECORD_PART)
        return;
    std::memcpy(&number, bytes, 8);
    secondKey = Get32(bytes + 8);
    type = Get32(bytes + 12);
    origin = Get32(bytes + 16);
    offset = Get32(bytes + 20);
    // A 32-byte record ends before time stamp and reserved, so nothing past offset is taken from
    // it.
    if (length >= RECORD_SIZE) {
        size = Get32(bytes + 24);
        undoStep = Get32(bytes + 28);
        timeStamp = Get32(bytes + 32);
        reserved = Get32(bytes + 36);
    }
}
