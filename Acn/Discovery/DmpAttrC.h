/*
 * Plugs the DMP record into discovery's per-protocol handler interface. The base template makes
 * and frees records and serves their texts, while this class supplies the copying, comparing and
 * entry text; the base's NewRecord copies its source through the CopyRecord defined here.
 */
#pragma once
// The DMP protocol (index 1), record DmpDiscoveryRecord. Entry:
//   esta.sdt/<a.b.c.d:port>;esta.dmp/[c][d:<DCID>]
// written "…/c" for a controller without DCID, else "…/[c]d:<DCID>".

#include "Acn/Discovery/NamedRecordAttrC.h"

class DmpAttrC : public NamedRecordAttrC<DmpDiscoveryRecord> {
public:
    uint16_t ProtocolIndex() const override { return DISCOVERY_PROTOCOL_DMP; }
    bool CopyRecord(void* destination, const void* source) override;
    bool CompareRecords(const void* a, const void* b) override;
    const char* ProtocolName() const override { return "esta.dmp"; }
    const char* AttributeTag() const override { return "csl-esta.dmp"; }
    // Replaces entry but only adds to descriptions, so one set can gather several records.
    bool FormatEntry(const CID& cid, const CIPAddr& address, const void* record, std::string& entry,
                     std::set<std::string>& descriptions) override;
    bool ParseEntry(const CID& cid, const char* fctn, const char* uacn, const char* entry, CIPAddr& address,
                    void*& record, const char* deviceDescription) override;
};
