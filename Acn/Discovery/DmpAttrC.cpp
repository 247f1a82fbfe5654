#include "Acn/Discovery/DmpAttrC.h"

#include "Acn/Discovery/DiscoveryRecords.h"

#include <cstring>
#include <new>

namespace {

const DmpDiscoveryRecord* Dmp(const void* record)
{
    return static_cast<const DmpDiscoveryRecord*>(record);
}

// The escaped form of a text as the record copy makes it.
void EscapedCopy(char (&out)[DISCOVERY_TEXT_SIZE], const char* text)
{
    DiscoveryAttrC::CopyText(out, sizeof out, text, true);
}

} // namespace

void* DmpAttrC::NewRecord(const void* source)
{
    auto* record = new (std::nothrow) DmpDiscoveryRecord();
    if (record != nullptr && source != nullptr)
        CopyRecord(record, source);
    return record;
}

void DmpAttrC::FreeRecord(void* record)
{
    delete static_cast<DmpDiscoveryRecord*>(record);
}

bool DmpAttrC::CopyRecord(void* destination, const void* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    auto* to = static_cast<DmpDiscoveryRecord*>(destination);
    const DmpDiscoveryRecord* from = Dmp(source);
    if (to == from)
        return true;
    to->dcid = from->dcid;
    to->controller = from->controller;
    CopyText(to->fctn, sizeof to->fctn, from->fctn, true);
    CopyText(to->uacn, sizeof to->uacn, from->uacn, true);
    CopyText(to->deviceDescription, sizeof to->deviceDescription, from->deviceDescription, false);
    return true;
}

bool DmpAttrC::CompareRecords(const void* a, const void* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    char fctnA[DISCOVERY_TEXT_SIZE], fctnB[DISCOVERY_TEXT_SIZE], uacnA[DISCOVERY_TEXT_SIZE], uacnB[DISCOVERY_TEXT_SIZE];
    EscapedCopy(fctnA, Dmp(a)->fctn);
    EscapedCopy(fctnB, Dmp(b)->fctn);
    EscapedCopy(uacnA, Dmp(a)->uacn);
    EscapedCopy(uacnB, Dmp(b)->uacn);
    return Dmp(a)->dcid == Dmp(b)->dcid && Dmp(a)->controller == Dmp(b)->controller &&
           std::strcmp(fctnA, fctnB) == 0 && std::strcmp(uacnA, uacnB) == 0 &&
           std::strncmp(Dmp(a)->deviceDescription, Dmp(b)->deviceDescription, DISCOVERY_DESCRIPTION_SIZE) == 0;
}

const char* DmpAttrC::FunctionText(const void* record)
{
    return record != nullptr && Dmp(record)->fctn[0] != '\0' ? Dmp(record)->fctn : nullptr;
}

const char* DmpAttrC::NameText(const void* record)
{
    return record != nullptr && Dmp(record)->uacn[0] != '\0' ? Dmp(record)->uacn : nullptr;
}

bool DmpAttrC::FormatEntry(const CID&, const CIPAddr& address, const void* record, std::string& entry,
                           std::set<std::string>& descriptions)
{
    if (record == nullptr)
        return false;
    const DmpDiscoveryRecord* dmp = Dmp(record);
    char withPort[CIPAddr::TEXT_SIZE];
    address.ToString(withPort, true, false);
    entry = std::string("esta.sdt/") + withPort + ";esta.dmp/";
    if (dmp->controller != 0 && dmp->dcid.IsNull()) {
        entry += "c";
    } else {
        char dcid[CUUID::TEXT_SIZE];
        entry += std::string(dmp->controller != 0 ? "c" : "") + "d:" + dmp->dcid.ToString(dcid);
    }
    if (dmp->deviceDescription[0] != '\0') {
        descriptions.insert(dmp->deviceDescription);
    } else {
        char plain[CIPAddr::TEXT_SIZE];
        descriptions.insert(std::string("$:tftp://") + address.ToString(plain, false, false) + "/$.ddl");
    }
    return true;
}

bool DmpAttrC::ParseEntry(const CID&, const char* fctn, const char* uacn, const char* entry, CIPAddr& address,
                          void*& record, const char* deviceDescription)
{
    record = nullptr;
    if (!Load(entry))
        return false;
    auto* dmp = static_cast<DmpDiscoveryRecord*>(NewRecord(nullptr));
    if (dmp == nullptr)
        return false;
    record = dmp;
    CopyText(dmp->fctn, sizeof dmp->fctn, fctn, false);
    CopyText(dmp->uacn, sizeof dmp->uacn, uacn, false);
    std::string part;
    if (!SplitEntry(address, part))
        return false;
    size_t at = 0;
    if (at < part.size() && (part[at] == 'c' || part[at] == 'C')) {
        dmp->controller = 1;
        ++at;
    }
    if (at < part.size() && (part[at] == 'd' || part[at] == 'D'))
        dmp->dcid = CUUID::CUUIDFromText(part.size() > at + 2 ? part.c_str() + at + 2 : "");
    CopyText(dmp->deviceDescription, sizeof dmp->deviceDescription, deviceDescription, false);
    return address.GetPort() != 0;
}
