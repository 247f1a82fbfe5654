#include "Acn/Discovery/TestProtocolAttrC.h"

#include "Acn/Discovery/DiscoveryRecords.h"

#include <cstring>
#include <new>

namespace {

const TestDiscoveryRecord* TestRecord(const void* record)
{
    return static_cast<const TestDiscoveryRecord*>(record);
}

} // namespace

void* TestProtocolAttrC::NewRecord(const void* source)
{
    auto* record = new (std::nothrow) TestDiscoveryRecord();
    if (record != nullptr && source != nullptr)
        CopyRecord(record, source);
    return record;
}

void TestProtocolAttrC::FreeRecord(void* record)
{
    delete static_cast<TestDiscoveryRecord*>(record);
}

bool TestProtocolAttrC::CopyRecord(void* destination, const void* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    auto* to = static_cast<TestDiscoveryRecord*>(destination);
    const TestDiscoveryRecord* from = TestRecord(source);
    if (to == from)
        return true;
    to->id = from->id;
    CopyText(to->fctn, sizeof to->fctn, from->fctn, true);
    CopyText(to->uacn, sizeof to->uacn, from->uacn, true);
    return true;
}

bool TestProtocolAttrC::CompareRecords(const void* a, const void* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    char texts[4][DISCOVERY_TEXT_SIZE];
    CopyText(texts[0], DISCOVERY_TEXT_SIZE, TestRecord(a)->fctn, true);
    CopyText(texts[1], DISCOVERY_TEXT_SIZE, TestRecord(b)->fctn, true);
    CopyText(texts[2], DISCOVERY_TEXT_SIZE, TestRecord(a)->uacn, true);
    CopyText(texts[3], DISCOVERY_TEXT_SIZE, TestRecord(b)->uacn, true);
    return TestRecord(a)->id == TestRecord(b)->id && std::strcmp(texts[0], texts[1]) == 0 &&
           std::strcmp(texts[2], texts[3]) == 0;
}

const char* TestProtocolAttrC::FunctionText(const void* record)
{
    return record != nullptr && TestRecord(record)->fctn[0] != '\0' ? TestRecord(record)->fctn : nullptr;
}

const char* TestProtocolAttrC::NameText(const void* record)
{
    return record != nullptr && TestRecord(record)->uacn[0] != '\0' ? TestRecord(record)->uacn : nullptr;
}

bool TestProtocolAttrC::FormatEntry(const CID&, const CIPAddr& address, const void* record, std::string& entry,
                                    std::set<std::string>&)
{
    if (record == nullptr)
        return false;
    char withPort[CIPAddr::TEXT_SIZE];
    char id[CUUID::TEXT_SIZE];
    entry = std::string("esta.sdt/") + address.ToString(withPort, true, false) + ";qel.test/" +
            TestRecord(record)->id.ToString(id);
    return true;
}

bool TestProtocolAttrC::ParseEntry(const CID&, const char* fctn, const char* uacn, const char* entry,
                                   CIPAddr& address, void*& record, const char*)
{
    record = nullptr;
    if (!Load(entry))
        return false;
    auto* test = static_cast<TestDiscoveryRecord*>(NewRecord(nullptr));
    if (test == nullptr)
        return false;
    record = test;
    CopyText(test->fctn, sizeof test->fctn, fctn, false);
    CopyText(test->uacn, sizeof test->uacn, uacn, false);
    std::string part;
    if (!SplitEntry(address, part))
        return false;
    test->id = CUUID::CUUIDFromText(part.c_str());
    return address.GetPort() != 0;
}
