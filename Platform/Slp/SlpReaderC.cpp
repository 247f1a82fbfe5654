/*
 * Reads length-prefixed strings; failure and a zero length both give an empty string, so callers
 * must look at the reader's state to tell them apart.
 */
#include "Platform/Slp/SlpReaderC.h"

#include <cstring>

namespace Platform {

std::string SlpReaderC::String()
{
    return Bytes(U16());
}

std::string SlpReaderC::Bytes(size_t length)
{
    const uint8_t* at = Take(length);
    if (at == nullptr)
        return std::string();
    const char* start = reinterpret_cast<const char*>(at);
    if (std::memchr(start, 0, length) != nullptr) {
        Fail();
        return std::string();
    }
    return std::string(start, length);
}

} // namespace Platform
