/*
 * Supplies the test protocol's copying, comparing and entry text on top of the shared named-record
 * base.
 */
#pragma once
// The test protocol (index 2), record TestDiscoveryRecord. Entry:
//   esta.sdt/<a.b.c.d:port>;qel.test/<UUID>

#include "Acn/Discovery/NamedRecordAttrC.h"

class TestProtocolAttrC : public NamedRecordAttrC<TestDiscoveryRecord> {
public:
    uint16_t ProtocolIndex() const override { return DISCOVERY_PROTOCOL_TEST; }
    bool CopyRecord(void* destination, const void* source) override;
    bool CompareRecords(const void* a, const void* b) override;
    const char* ProtocolName() const override { return "qel.test"; }
    const char* AttributeTag() const override { return "csl-qel.test"; }
    // Leaves descriptions untouched, since this record has no device description.
    bool FormatEntry(const CID& cid, const CIPAddr& address, const void* record, std::string& entry,
                     std::set<std::string>& descriptions) override;
    // Ignores cid and deviceDescription. BeginParse sets record to null first, so a refused load
    // leaves nothing to free.
    bool ParseEntry(const CID& cid, const char* fctn, const char* uacn, const char* entry, CIPAddr& address,
                    void*& record, const char* deviceDescription) override;
};
