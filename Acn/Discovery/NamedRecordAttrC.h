#pragma once
// What the DMP and test handlers share: a record type R with the texts
// fctn and uacn (DISCOVERY_TEXT_SIZE each, held escaped), made and freed
// with new and delete, and the start of parsing an entry.

#include "Acn/Discovery/DiscoveryAttrC.h"
#include "Acn/Discovery/DiscoveryRecords.h"

#include <cstring>
#include <new>
#include <string>

template <typename R>
class NamedRecordAttrC : public DiscoveryAttrC {
public:
    void* NewRecord(const void* source) override
    {
        R* record = new (std::nothrow) R();
        if (record != nullptr && source != nullptr)
            CopyRecord(record, source);
        return record;
    }
    void FreeRecord(void* record) override { delete static_cast<R*>(record); }
    const char* FunctionText(const void* record) override
    {
        return record != nullptr && Of(record)->fctn[0] != '\0' ? Of(record)->fctn : nullptr;
    }
    const char* NameText(const void* record) override
    {
        return record != nullptr && Of(record)->uacn[0] != '\0' ? Of(record)->uacn : nullptr;
    }

protected:
    static const R* Of(const void* record) { return static_cast<const R*>(record); }

    // Copies both texts, cut and escaped as the table holds them.
    static void CopyTexts(R& to, const R& from)
    {
        CopyText(to.fctn, sizeof to.fctn, from.fctn, true);
        CopyText(to.uacn, sizeof to.uacn, from.uacn, true);
    }

    // True when the escaped forms of both texts are equal.
    static bool TextsEqual(const R& a, const R& b)
    {
        char texts[4][DISCOVERY_TEXT_SIZE];
        CopyText(texts[0], DISCOVERY_TEXT_SIZE, a.fctn, true);
        CopyText(texts[1], DISCOVERY_TEXT_SIZE, b.fctn, true);
        CopyText(texts[2], DISCOVERY_TEXT_SIZE, a.uacn, true);
        CopyText(texts[3], DISCOVERY_TEXT_SIZE, b.uacn, true);
        return std::strcmp(texts[0], texts[1]) == 0 && std::strcmp(texts[2], texts[3]) == 0;
    }

    // Loads entry, hands out a new record with the texts (unescaped; the
    // table's copy escapes them) and reads the address and protocol part.
    // Null when the entry is refused before its protocol part.
    R* BeginParse(const char* fctn, const char* uacn, const char* entry, CIPAddr& address, void*& record,
                  std::string& protocolPart)
    {
        record = nullptr;
        if (!Load(entry))
            return nullptr;
        R* parsed = static_cast<R*>(NewRecord(nullptr));
        if (parsed == nullptr)
            return nullptr;
        record = parsed;
        CopyText(parsed->fctn, sizeof parsed->fctn, fctn, false);
        CopyText(parsed->uacn, sizeof parsed->uacn, uacn, false);
        return SplitEntry(address, protocolPart) ? parsed : nullptr;
    }
};
