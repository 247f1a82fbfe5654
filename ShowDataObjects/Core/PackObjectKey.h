#pragma once
// The packed key of the show storage's change entries: 8 bytes of key that
// order the entries by type, then list, then number, and 8 bytes of value.

#include "ShowDataObjects/Core/TObjectType.h"

#include <cstdint>

struct ObjectChangeEntry {
    double objectId = -1.0;     // the object's number; must be integral and fit 32 bits
    int listId = -1;            // second key: the list (or -1); must fit 16 bits
    TObjectType type = OBJECT_TYPE_UNKNOWN; // must fit 16 bits
    std::int32_t first = 0;     // two further values carried in the value
    std::int32_t second = 0;
};

// key: bits 0-31 the number as int32, bits 32-47 the list (low 16 bits),
// bits 48-63 the type; value: bits 0-31 `first`, bits 32-63 `second`.
// A number, list or type that does not fit is logged as an assertion and
// packed anyway (a number outside 32 bits as the nearest int32).
void PackObjectKey(const ObjectChangeEntry& entry, std::uint64_t& key, std::uint64_t& value);
