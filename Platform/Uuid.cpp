/*
 * Gets a fresh UUID from libuuid on each call, as raw bytes or as zero-terminated lower-case text.
 */
#include "Platform/Uuid.h"

#include <cstring>
#include <uuid/uuid.h>

namespace Platform {

void GenerateUuid(uint8_t bytes[UUID_BYTES])
{
    uuid_t id;
    uuid_generate(id);
    std::memcpy(bytes, id, UUID_BYTES);
}

void GenerateUuidText(char text[UUID_TEXT_SIZE])
{
    uuid_t id;
    uuid_generate(id);
    uuid_unparse_lower(id, text);
}

} // namespace Platform
