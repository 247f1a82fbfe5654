#pragma once
// The handler of one discovery protocol: it makes, copies, compares and
// frees that protocol's records (passed as untyped pointers through the
// table) and formats and parses its entries in the attribute text. The
// handler's text buffer is scratch space for parsing, so one handler object
// must not parse on two threads at once (the table lock serialises it).

#include "Acn/Ids/CID.h"
#include "Acn/Ids/CIPAddr.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

class DiscoveryAttrC {
public:
    static constexpr size_t INITIAL_BUFFER = 100;
    // Entries shorter than this ("esta.sdt/" and at least one character) are refused.
    static constexpr size_t MIN_ENTRY = 9;

    DiscoveryAttrC();
    virtual ~DiscoveryAttrC();
    DiscoveryAttrC(const DiscoveryAttrC&) = delete;
    DiscoveryAttrC& operator=(const DiscoveryAttrC&) = delete;

    virtual uint16_t ProtocolIndex() const = 0;
    // A new record holding a copy of source (an empty record for null);
    // null when it cannot be allocated.
    virtual void* NewRecord(const void* source) = 0;
    virtual void FreeRecord(void* record) = 0;
    // False when either is null.
    virtual bool CopyRecord(void* destination, const void* source) = 0;
    virtual bool CompareRecords(const void* a, const void* b) = 0;
    // The acn-fctn / acn-uacn text, or null when empty.
    virtual const char* FunctionText(const void* record) = 0;
    virtual const char* NameText(const void* record) = 0;
    virtual const char* ProtocolName() const = 0;
    virtual const char* AttributeTag() const = 0;
    // The entry of address in the attribute text; adds the device
    // description it announces to descriptions. False: nothing to write.
    virtual bool FormatEntry(const CID& cid, const CIPAddr& address, const void* record, std::string& entry,
                             std::set<std::string>& descriptions) = 0;
    // Reads entry into address and a new record (the caller frees it with
    // FreeRecord, also on false when it is not null).
    virtual bool ParseEntry(const CID& cid, const char* fctn, const char* uacn, const char* entry, CIPAddr& address,
                            void*& record, const char* deviceDescription) = 0;

    // In place: ! , < = > \ ~ become '_', '(' becomes '[' and ')' ']'.
    static void EscapeValue(char* text);
    // Copies source into destination (size bytes) cut to size - 1
    // characters, then escapes it when escape is set.
    static void CopyText(char* destination, size_t size, const char* source, bool escape);

protected:
    // Makes the buffer at least n bytes (contents not kept). False leaves capacity 0.
    bool Grow(size_t n);
    // Copies entry into the buffer; false when it cannot grow.
    bool Load(const char* entry);
    // Splits the loaded entry: the address (after the first nine characters
    // up to ';') and the protocol part (after the next '/' up to the
    // following '/' or the end). False for a ';' as tenth character or no
    // protocol part.
    bool SplitEntry(CIPAddr& address, std::string& protocolPart);

    char* m_buffer;
    size_t m_capacity;
};
