/*
 * Carries the test protocol's UUID and texts between records and entry text. The entry holds only
 * address and UUID; the function and name texts come to ParseEntry as separate arguments.
 */
#include "Acn/Discovery/TestProtocolAttrC.h"

bool TestProtocolAttrC::CopyRecord(void* destination, const void* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    auto* to = static_cast<TestDiscoveryRecord*>(destination);
    // Keeps CopyTexts from escaping a text into the buffer it is reading.
    if (to == Of(source))
        return true;
    to->id = Of(source)->id;
    CopyTexts(*to, *Of(source));
    return true;
}

bool TestProtocolAttrC::CompareRecords(const void* a, const void* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // Texts are compared in escaped form, the form CopyRecord stores.
    return Of(a)->id == Of(b)->id && TextsEqual(*Of(a), *Of(b));
}

bool TestProtocolAttrC::FormatEntry(const CID&, const CIPAddr& address, const void* record, std::string& entry,
                                    std::set<std::string>&)
{
    if (record == nullptr)
        return false;
    char withPort[CIPAddr::TEXT_SIZE];
    char id[CUUID::TEXT_SIZE];
    entry = std::string("esta.sdt/") + address.ToString(withPort, true, false) + ";qel.test/" + Of(record)->id.ToString(id);
    return true;
}

bool TestProtocolAttrC::ParseEntry(const CID&, const char* fctn, const char* uacn, const char* entry,
                                   CIPAddr& address, void*& record, const char*)
{
    std::string part;
    TestDiscoveryRecord* test = BeginParse(fctn, uacn, entry, address, record, part);
    if (test == nullptr)
        return false;
    test->id = CUUID::CUUIDFromText(part.c_str());
    // An entry with port 0 is refused, though record already holds the new record by then.
    return address.GetPort() != 0;
}
