/*
 * Stores the internal protocol's record as a single heap int32_t behind the untyped record
 * pointer.
 */
#include "Acn/Discovery/InternalAttrC.h"

#include <new>

void* InternalAttrC::NewRecord(const void* source)
{
    // A null source gives the value 0; a failed allocation gives null instead of throwing.
    return new (std::nothrow) int32_t(source != nullptr ? *static_cast<const int32_t*>(source) : 0);
}

void InternalAttrC::FreeRecord(void* record)
{
    // The cast must name the type NewRecord allocated; null is accepted.
    delete static_cast<int32_t*>(record);
}

bool InternalAttrC::CopyRecord(void* destination, const void* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    *static_cast<int32_t*>(destination) = *static_cast<const int32_t*>(source);
    return true;
}

bool InternalAttrC::CompareRecords(const void* a, const void* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return *static_cast<const int32_t*>(a) == *static_cast<const int32_t*>(b);
}
