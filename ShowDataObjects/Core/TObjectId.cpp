/*
 * Sets, packs, archives and formats an identity of three doubles. Pack puts the list or the part
 * above the number in one key and Unpack splits it again, so both calls must agree on which of the
 * two the key carries. Format writes list, number and part from left to right into one buffer;
 * Append finds its place by the terminator, which is why the buffer is emptied first.
 */
#include "ShowDataObjects/Core/TObjectId.h"

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"
#include "ShowDataObjects/Core/TargetTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned char OBJECT_ID_VERSION = 0;
constexpr int TARGET_TYPE_EFFECT = 10;
constexpr int TARGET_TYPE_ADDRESS = 24;
constexpr int TARGET_TYPE_LIST_ALWAYS_SHOWN = 37;
constexpr double ADDRESSES_PER_UNIVERSE = 512.0;
// Room for the longest prefix and suffix below and any 32-bit integer.
constexpr std::size_t INT_TEXT_SIZE = 32;

bool TypeShowsList(int targetType)
{
    return targetType == 0 || targetType == 1 || targetType == TARGET_TYPE_ADDRESS || targetType == 27
        || targetType == TARGET_TYPE_LIST_ALWAYS_SHOWN;
}

// Appends prefix, the value and suffix to the terminated text in buffer,
// cut to fit; nothing when the buffer is already full.
void Append(char* buffer, std::size_t size, const char* prefix, int value, const char* suffix)
{
    const std::size_t used = strnlen(buffer, size);
    if (used + 1 >= size)
        return;
    // The text is not terminated, so its length is tracked by pointer. A 32-bit integer takes at
    // most 11 characters; after the six of " Step " that makes 17 of 32. A longer prefix or suffix
    // must still fit, as neither memcpy checks.
    char text[INT_TEXT_SIZE];
    const std::size_t prefixLength = std::strlen(prefix);
    std::memcpy(text, prefix, prefixLength);
    char* end = std::to_chars(text + prefixLength, text + sizeof text, value).ptr;
    const std::size_t suffixLength = std::strlen(suffix);
    std::memcpy(end, suffix, suffixLength);
    end += suffixLength;
    const std::size_t length = static_cast<std::size_t>(end - text);
    // One byte is kept for the terminator: with size 8 and 5 characters used, at most 2 more are
    // copied.
    const std::size_t count = std::min(length, size - used - 1);
    std::memcpy(buffer + used, text, count);
    buffer[used + count] = '\0';
}

} // namespace

void TObjectId::Set(double newNumber, double newList)
{
    number = newNumber;
    list = newList;
    part = OBJECT_NUMBER_NOT_GIVEN;
}

void TObjectId::Set3(double newNumber, double newList, double newPart)
{
    number = newNumber;
    list = newList;
    part = newPart;
}

void TObjectId::Clear()
{
    Set3(OBJECT_NUMBER_NOT_GIVEN, OBJECT_NUMBER_NOT_GIVEN, OBJECT_NUMBER_NOT_GIVEN);
}

bool TObjectId::IsUnset() const
{
    return number == OBJECT_NUMBER_NOT_GIVEN && list == OBJECT_NUMBER_NOT_GIVEN && part == OBJECT_NUMBER_NOT_GIVEN;
}

// List 2 and number 15000 give 2 x 99,999,900 + 15000 = 200,014,800. The number must be at least 0
// and below the factor, or it spills into the list's share of the key.
double TObjectId::Pack(bool usePart) const
{
    const double k = usePart ? part : list;
    if (k > 0.0)
        return k * OBJECT_KEY_FACTOR + number;
    return number;
}

// For 200,014,800 the quotient is cut to 2 and the remainder is 15000. A list of 0 does not
// survive the round trip: Pack drops it and it comes back as -1.0.
void TObjectId::Unpack(double key, bool toPart)
{
    const double q = std::trunc(key * OBJECT_KEY_INVERSE_FACTOR);
    number = key - q * OBJECT_KEY_FACTOR;
    list = q == 0.0 ? OBJECT_NUMBER_NOT_GIVEN : q;
    if (toPart) {
        part = list;
        list = OBJECT_NUMBER_NOT_GIVEN;
    }
}

void TObjectId::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, OBJECT_ID_VERSION, "TObjectId");
    if (!scope.Began())
        return;
    // This order is the stored layout; changing it would load existing data into the wrong fields.
    archive.SerializeDouble(number).SerializeDouble(list).SerializeDouble(part);
}

void TObjectId::Format(char* buffer, std::size_t size, bool showList, int targetType) const
{
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';

    const bool numbered = IsNumberedTargetType(targetType);
    const bool listShown = showList && TypeShowsList(targetType);
    if (listShown && list != OBJECT_NUMBER_NOT_GIVEN
        && (list != 1.0 || targetType == TARGET_TYPE_LIST_ALWAYS_SHOWN))
        Append(buffer, size, "", TruncateToInt32(list), " / ");

    // Addresses count on through the universes, so 515 in universe 2 shows as 515 - 512 = 3.
    // Without a list above 0 the number is formatted whole.
    if (targetType == TARGET_TYPE_ADDRESS && list > 0.0)
        Append(buffer, size, " ", TruncateToInt32(number - (list - 1.0) * ADDRESSES_PER_UNIVERSE), "");
    else
        FormatObjectNumber(buffer, size, number, numbered);

    // Only -1.0 counts as absent, so a part of 0 is still written.
    if (part != OBJECT_NUMBER_NOT_GIVEN)
        Append(buffer, size, targetType == TARGET_TYPE_EFFECT ? " Step " : " Part ", TruncateToInt32(part), "");
}

std::string TObjectId::Format(bool showList, int targetType) const
{
    char buffer[FORMAT_BUFFER_SIZE];
    Format(buffer, sizeof buffer, showList, targetType);
    return buffer;
}
