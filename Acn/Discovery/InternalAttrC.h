/*
 * Completes the handler set with a protocol whose record lives only in memory. Records can be
 * made, copied, compared and freed as for the other protocols, but formatting and parsing refuse,
 * so no entry text is produced or read.
 */
#pragma once
// The internal protocol (index 0): a 32-bit integer record, never announced.

#include "Acn/Discovery/DiscoveryAttrC.h"

class InternalAttrC : public DiscoveryAttrC {
public:
    uint16_t ProtocolIndex() const override { return 0; }
    void* NewRecord(const void* source) override;
    void FreeRecord(void* record) override;
    bool CopyRecord(void* destination, const void* source) override;
    bool CompareRecords(const void* a, const void* b) override;
    // Null means that the record has no such text, as the named records also report for an empty
    // one.
    const char* FunctionText(const void*) override { return nullptr; }
    const char* NameText(const void*) override { return nullptr; }
    const char* ProtocolName() const override { return "qel.discovery.internal"; }
    const char* AttributeTag() const override { return "qel.csl-qel.discovery.internal"; }
    bool FormatEntry(const CID&, const CIPAddr&, const void*, std::string&, std::set<std::string>&) override
    {
        return false;
    }
    bool ParseEntry(const CID&, const char*, const char*, const char*, CIPAddr&, void*& record, const char*) override
    {
        // Cleared so that a caller does not free or use a stale pointer after the refusal.
        record = nullptr;
        return false;
    }
};
