#include "ShowDataObjects/Core/ChannelLevelC.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/LevelRecordPoolC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"

namespace {

// Archives up to this version hold parameters 16 and above that later
// builds number differently; they are dropped on loading.
constexpr std::int32_t LAST_VERSION_WITH_OLD_PARAMETERS = 2;
constexpr std::uint32_t FIRST_OLD_PARAMETER = 16;
// The least an entry occupies in an archive: its parameter number.
constexpr std::uint32_t MIN_ENTRY_BYTES = 8;

} // namespace

ChannelLevelC::ChannelLevelC(int kind, LevelRecordPoolC* pool)
    : m_kind(kind),
      m_next(nullptr),
      m_prev(nullptr),
      m_firstEntry(nullptr),
      m_lastEntry(nullptr),
      m_pool(pool)
{
}

const ForeignLevelValueFactoryC* ChannelLevelC::GetFactory() const
{
    return m_pool != nullptr ? m_pool->GetFactory() : nullptr;
}

ChannelLevelC::~ChannelLevelC()
{
    SetOwner(nullptr, false);
    DeleteEntries();
}

void ChannelLevelC::DeleteEntries()
{
    ParamLevelC* entry = m_firstEntry;
    while (entry != nullptr) {
        ParamLevelC* next = entry->m_next;
        entry->m_next = nullptr;
        ReleaseEntry(entry); // the pool's entries go back to it: it destroys them
        entry = next;
    }
    m_firstEntry = nullptr;
    m_lastEntry = nullptr;
    if (m_index != nullptr)
        m_index->clear();
}

ParamLevelC* ChannelLevelC::IndexFind(int parameter) const
{
    // A record holds a few parameters: walking its chain (entries made
    // together lie together, and the one found is read next anyway) is
    // quicker than reading the index first.
    constexpr std::size_t SHORT_INDEX = 8;
    if (m_index->size() <= SHORT_INDEX) {
        for (ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->m_next) {
            if (entry->GetParamNumber() == parameter)
                return entry;
        }
        return nullptr;
    }
    auto it = std::lower_bound(m_index->begin(), m_index->end(), parameter,
                               [](const IndexEntry& item, int p) { return item.first < p; });
    return it != m_index->end() && it->first == parameter ? it->second : nullptr;
}

void ChannelLevelC::IndexInsert(ParamLevelC* entry)
{
    const int parameter = entry->GetParamNumber();
    auto it = std::lower_bound(m_index->begin(), m_index->end(), parameter,
                               [](const IndexEntry& item, int p) { return item.first < p; });
    if (it != m_index->end() && it->first == parameter)
        it->second = entry;
    else
        m_index->insert(it, IndexEntry(parameter, entry));
}

void ChannelLevelC::IndexRemove(int parameter)
{
    auto it = std::lower_bound(m_index->begin(), m_index->end(), parameter,
                               [](const IndexEntry& item, int p) { return item.first < p; });
    if (it != m_index->end() && it->first == parameter)
        m_index->erase(it);
}

ParamLevelC* ChannelLevelC::NewEntry()
{
    return m_pool != nullptr ? m_pool->TakeEntry() : new ParamLevelC(m_kind);
}

void ChannelLevelC::ReleaseEntry(ParamLevelC* entry)
{
    if (m_pool != nullptr)
        m_pool->GiveEntry(entry);
    else
        delete entry;
}

ParamLevelC* ChannelLevelC::FindEntry(int parameter, bool create)
{
    ParamLevelC* found = nullptr;
    if (m_index != nullptr)
        found = IndexFind(parameter);
    else if (m_firstEntry != nullptr && m_firstEntry->GetParamNumber() == parameter)
        found = m_firstEntry;
    if (found != nullptr || !create)
        return found;

    ParamLevelC* entry = NewEntry();
    entry->m_channel = GetChannel();
    entry->SetParamNumber(parameter); // detached: tells a fading value, reports nothing
    if (GetOwner() != nullptr)
        entry->SetOwner(this, false);
    if (m_index == nullptr && m_firstEntry != nullptr) {
        m_index = std::make_unique<std::vector<IndexEntry>>();
        IndexInsert(m_firstEntry);
    }
    entry->m_record = this;
    entry->m_prev = m_lastEntry;
    entry->m_next = nullptr;
    if (m_lastEntry != nullptr)
        m_lastEntry->m_next = entry;
    else
        m_firstEntry = entry;
    m_lastEntry = entry;
    if (m_index != nullptr)
        IndexInsert(entry);
    NotifyOwner();
    return entry;
}

const ParamLevelC* ChannelLevelC::FindEntry(int parameter) const
{
    if (m_index != nullptr)
        return IndexFind(parameter);
    if (m_firstEntry != nullptr && m_firstEntry->GetParamNumber() == parameter)
        return m_firstEntry;
    return nullptr;
}

void ChannelLevelC::RemoveEntry(int parameter)
{
    ParamLevelC* entry = FindEntry(parameter, false);
    if (entry == nullptr)
        return;
    if (entry->m_prev != nullptr)
        entry->m_prev->m_next = entry->m_next;
    else
        m_firstEntry = entry->m_next;
    if (entry->m_next != nullptr)
        entry->m_next->m_prev = entry->m_prev;
    else
        m_lastEntry = entry->m_prev;
    if (m_index != nullptr)
        IndexRemove(parameter);
    entry->m_next = nullptr;
    ReleaseEntry(entry);
    NotifyOwner();
}

int ChannelLevelC::EntryCount() const
{
    if (m_index != nullptr)
        return static_cast<int>(m_index->size());
    return m_firstEntry != nullptr ? 1 : 0;
}

void ChannelLevelC::Clear()
{
    ParamLevelC* entry = m_firstEntry;
    while (entry != nullptr) {
        ParamLevelC* next = entry->m_next;
        entry->m_next = nullptr;
        ReleaseEntry(entry);
        entry = next;
    }
    m_firstEntry = nullptr;
    m_lastEntry = nullptr;
    if (m_index != nullptr)
        m_index->clear();
    SetLabel(""); // reports
}

bool ChannelLevelC::Equals(const ChannelLevelC& other) const
{
    if (m_kind != other.m_kind || EntryCount() != other.EntryCount())
        return false;
    for (const ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->m_next) {
        const ParamLevelC* match = other.FindEntry(entry->GetParamNumber());
        if (match == nullptr || !entry->Equals(*match))
            return false;
    }
    return std::strcmp(GetLabel(), other.GetLabel()) == 0;
}

void ChannelLevelC::CopyFrom(const ChannelLevelC& other)
{
    if (&other == this)
        return;
    Clear();
    const bool inList = m_pool != nullptr;
    for (const ParamLevelC* source = other.m_firstEntry; source != nullptr; source = source->m_next) {
        ParamLevelC* entry = FindEntry(source->GetParamNumber(), true);
        if (inList)
            entry->CopyValue(*source, nullptr);
        else
            entry->CopyFrom(*source);
    }
    if (!inList)
        SetNumber(other.GetNumber());
    SetLabel(other.GetLabel());
}

void ChannelLevelC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, 0, "ChannelLevelC");
    if (!scope.Began())
        return;
    if (archive.IsStoring()) {
        std::int32_t count = 0;
        for (const ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->m_next)
            ++count;
        archive.SerializeInt(count);
        for (ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->m_next) {
            std::uint32_t parameter = static_cast<std::uint32_t>(entry->GetParamNumber());
            archive.SerializeUInt(parameter);
            entry->Serialize(archive);
        }
        ShowObjectC::Serialize(archive);
        return;
    }

    std::int32_t count = 0;
    archive.SerializeInt(count);
    if (count != 0 && !ArchiveCountFits(archive, count, MIN_ENTRY_BYTES, "ChannelLevelC entry count beyond the data"))
        count = 0;
    const bool dropOld = archive.GetVersion() <= LAST_VERSION_WITH_OLD_PARAMETERS;
    for (std::int32_t i = 0; i < count && !archive.HasError(); ++i) {
        const std::uint32_t before = archive.GetPosition();
        std::uint32_t parameter = 0;
        archive.SerializeUInt(parameter);
        if (archive.GetPosition() == before || archive.HasError())
            break; // the stored record ends here
        if (dropOld && parameter >= FIRST_OLD_PARAMETER) {
            ParamLevelC dropped(m_kind, GetFactory());
            dropped.Serialize(archive);
            continue;
        }
        FindEntry(static_cast<int>(parameter), true)->Serialize(archive);
    }
    const double channel = GetNumber();
    ShowObjectC::Serialize(archive);
    // A record in a list is filed under its channel: a stored number that
    // disagrees does not move it.
    if (m_pool != nullptr && GetNumber() != channel)
        SetNumber(channel);
}
