/*
 * Turns DMP discovery records into service entry text and back, and copies and compares them for
 * the code that holds them. FormatEntry and ParseEntry are counterparts: one writes the address,
 * controller mark and DCID into an entry, the other rebuilds a record from them. The device
 * description travels apart from the entry, through the descriptions set on the way out and its
 * own argument on the way in.
 */
#include "Acn/Discovery/DmpAttrC.h"

#include <cstring>

bool DmpAttrC::CopyRecord(void* destination, const void* source)
{
    if (destination == nullptr || source == nullptr)
        return false;
    auto* to = static_cast<DmpDiscoveryRecord*>(destination);
    const DmpDiscoveryRecord* from = Of(source);
    // Copying a record onto itself would make CopyTexts escape each text from and into the same
    // buffer, so it ends here as a success.
    if (to == from)
        return true;
    to->dcid = from->dcid;
    to->controller = from->controller;
    CopyTexts(*to, *from);
    CopyText(to->deviceDescription, sizeof to->deviceDescription, from->deviceDescription, false);
    return true;
}

bool DmpAttrC::CompareRecords(const void* a, const void* b)
{
    // Two null records count as equal; one null and one record do not.
    if (a == nullptr || b == nullptr)
        return a == b;
    return Of(a)->dcid == Of(b)->dcid && Of(a)->controller == Of(b)->controller && TextsEqual(*Of(a), *Of(b)) &&
           std::strncmp(Of(a)->deviceDescription, Of(b)->deviceDescription, DISCOVERY_DESCRIPTION_SIZE) == 0;
}

bool DmpAttrC::FormatEntry(const CID&, const CIPAddr& address, const void* record, std::string& entry,
                           std::set<std::string>& descriptions)
{
    if (record == nullptr)
        return false;
    const DmpDiscoveryRecord* dmp = Of(record);
    char withPort[CIPAddr::TEXT_SIZE];
    address.ToString(withPort, true, false);
    entry = std::string("esta.sdt/") + withPort + ";esta.dmp/";
    // A record that is no controller still gets "d:" with its DCID, even a null one. Controller 1
    // with a DCID gives "cd:<DCID>".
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
        // Without a description of its own, the device is listed under a tftp location built from
        // its address without the port.
        descriptions.insert(std::string("$:tftp://") + address.ToString(plain, false, false) + "/$.ddl");
    }
    return true;
}

// False can still leave a new record in record, because BeginParse hands it out before it splits
// the entry and the port is tested last.
bool DmpAttrC::ParseEntry(const CID&, const char* fctn, const char* uacn, const char* entry, CIPAddr& address,
                          void*& record, const char* deviceDescription)
{
    std::string part;
    DmpDiscoveryRecord* dmp = BeginParse(fctn, uacn, entry, address, record, part);
    if (dmp == nullptr)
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
