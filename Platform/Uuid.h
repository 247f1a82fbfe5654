#pragma once
// The system UUID generator (random version 4 UUIDs from libuuid).

#include <cstddef>
#include <cstdint>

namespace Platform {

constexpr size_t UUID_BYTES = 16;
// Characters of the standard text form plus the terminating zero.
constexpr size_t UUID_TEXT_SIZE = 37;

// Fills bytes with a new UUID, in the order of its text form.
void GenerateUuid(uint8_t bytes[UUID_BYTES]);

// Writes a new UUID in its standard lower-case text form
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (36 characters and a zero).
void GenerateUuidText(char text[UUID_TEXT_SIZE]);

} // namespace Platform
