/*
 * Wraps what CID parses or generates in a CUUID, adding no checks of its own.
 */
#include "Acn/Ids/CUUID.h"

CUUID::~CUUID() = default;

CUUID CUUID::CUUIDFromText(const char* text)
{
    CUUID result;
    result.m_id = CID::CIDFromText(text);
    return result;
}

CUUID CUUID::NewCUUID()
{
    CUUID result;
    result.m_id = CID::NewCID();
    return result;
}
