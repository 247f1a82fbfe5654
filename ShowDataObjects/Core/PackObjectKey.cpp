/*
 * Packs a change entry into one 64-bit key and one 64-bit value, first logging those key fields
 * that do not fit their bits.
 */
#include "ShowDataObjects/Core/PackObjectKey.h"

#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ObjectNumbers.h"

void PackObjectKey(const ObjectChangeEntry& entry, std::uint64_t& key, std::uint64_t& value)
{
    const std::int32_t number = TruncateToInt32(entry.objectId);
    VEK_ASSERT_TEXT(entry.objectId == static_cast<double>(number),
                    "entry.objectId == static_cast<double>(static_cast<int>(entry.objectId))");
    VEK_ASSERT_TEXT(entry.listId == static_cast<int>(static_cast<short>(entry.listId)),
                    "entry.listId == static_cast<int>(static_cast<short>(entry.listId))");
    VEK_ASSERT_TEXT(entry.type == static_cast<TObjectType>(static_cast<short>(entry.type)),
                    "entry.type == static_cast<TObjectType>(static_cast<short>(entry.type))");

    // The mask keeps a negative list out of the type's half: type 2 with list -1 gives 0x0002FFFF,
    // while an unmasked -1 would set the upper bits too. Unsigned, list -1 orders after list 0.
    const std::uint32_t high = (static_cast<std::uint32_t>(entry.type) << 16)
        | (static_cast<std::uint32_t>(entry.listId) & 0xFFFFu);
    key = (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint32_t>(number);
    value = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry.second)) << 32)
        | static_cast<std::uint32_t>(entry.first);
}
