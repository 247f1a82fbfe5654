/*
 * Keeps parameter type records in the id-keyed map of IntMapC and gathers changes in one flag, so
 * listeners hear of many changes in a single call. Add and attached records set the flag;
 * NotifyIfModified calls the listeners and clears it. Loading goes through Add and does not empty
 * the table first, so stored records join those present. Listeners are bare pointers and must be
 * removed before they are destroyed.
 */
#include "ShowDataObjects/Core/ParameterTypeTableC.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"

namespace {
// A stored record takes at least its object's four fields: two string counts
// and two 8-byte numbers.
constexpr std::uint32_t MIN_RECORD_BYTES = 4 + 4 + 8 + 8;
} // namespace

// Starting as modified makes the first NotifyIfModified report even an empty table.
ParameterTypeTableC::ParameterTypeTableC() : m_modified(true)
{
    m_owner = this;
}

ParameterTypeTableC::~ParameterTypeTableC()
{
    // A record's destructor calls SetModified on its table, so the records must go while this
    // object is still whole; the base destructor would run too late.
    ClearRecords();
    m_owner = nullptr;
}

void ParameterTypeTableC::Add(const ParameterTypeC& record)
{
    Insert(record);
    m_modified = true;
}

void ParameterTypeTableC::NotifyIfModified()
{
    if (!m_modified)
        return;
    for (size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->OnParameterTypesChanged();
    m_modified = false;
}

const ParameterTypeC* ParameterTypeTableC::FindByName(const char* name, int category, int index) const
{
    if (name == nullptr)
        return nullptr;
    std::string key = name;
    // With index 2, "Gobo" becomes "Gobo#2"; with index 1 it stays "Gobo", and "Gobo#3" is used as
    // given.
    if (index != 1 && std::strchr(name, '#') == nullptr)
        key += "#" + std::to_string(index);
    for (const auto& entry : m_records) {
        const ParameterTypeC& record = entry.second;
        // Only 10 acts as a filter here; 8 and 9 would be compared as plain categories.
        if (category != 10 && record.GetCategory() != category)
            continue;
        if (record.GetName() != nullptr && strcasecmp(record.GetName(), key.c_str()) == 0)
            return &record;
    }
    return nullptr;
}

void ParameterTypeTableC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ParameterTypeTableC");
    if (!scope.Began())
        return;
    std::int32_t count = static_cast<std::int32_t>(m_records.size());
    if (archive.IsStoring()) {
        archive.StoreInt(count);
        for (auto& entry : m_records)
            entry.second.Serialize(archive);
        return;
    }
    count = 0;
    archive.SerializeInt(count);
    if (!ArchiveCountFits(archive, count, MIN_RECORD_BYTES, "ParameterTypeTableC: record count beyond the data"))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t before = archive.GetPosition();
        // Value and mode are not stored, so a loaded record keeps the 0 and "none" given here.
        ParameterTypeC record(0, "none", "none", 0, 0, "none");
        const bool loaded = record.Serialize(archive);
        if (loaded && record.GetCategory() != 0)
            Add(record);
        if (archive.GetPosition() == before)
            break; // nothing left to read
    }
}

void ParameterTypeTableC::AddListener(ListenerC* listener)
{
    // Refusing duplicates means one call per change, and one RemoveListener is enough.
    if (listener != nullptr && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ParameterTypeTableC::RemoveListener(ListenerC* listener)
{
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}
