/*
 * Copies bytes in only after Grow has reserved room, so refusal changes nothing.
 */
#include "Acn/Dmp/CDMPBuffer.h"

#include <cstring>

bool CDMPBuffer::Append(const uint8_t* bytes, size_t n)
{
    uint8_t* position = Grow(n);
    if (position == nullptr)
        return false;
    if (n > 0)
        std::memcpy(position, bytes, n);
    return true;
}
