/*
 * Keeps the parameter entries of one channel in a chain and, from the second entry on, in a sorted
 * index as well. FindEntry and RemoveEntry change chain and index together and report with
 * NotifyOwner only when both agree again; copying and loading add their entries through FindEntry.
 * One word, m_link, holds either the pool's address or the marked address of a side block, so code
 * reaches both through Pool, Extras and Index. Whatever empties a field of the side block calls
 * TrimExtras afterwards, which frees the block once nothing needs it. The Store methods change a
 * field silently, while the Set methods also report.
 */
#include "ShowDataObjects/Core/ChannelLevelC.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cmath>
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

// The record's layout is counted on: a show holds hundreds of thousands.
static_assert(sizeof(void*) != 8 || sizeof(ChannelLevelC) == 56, "a channel record takes 56 bytes");

namespace {

// Whether x is an int32 that gives x back exactly (not -0.0, not NaN).
bool IsWholeInt32(double x)
{
    constexpr double LOWEST = -2147483648.0;
    constexpr double HIGHEST = 2147483647.0;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // It must come before the cast, which is undefined for a value outside int32.
    if (!(x >= LOWEST && x <= HIGHEST))
        return false;
    const auto whole = static_cast<std::int32_t>(x);
    // 2.5 becomes 2 and no longer compares equal. -0.0 becomes 0 and does compare equal, so only
    // the sign bit tells it apart.
    return static_cast<double>(whole) == x && !(whole == 0 && std::signbit(x));
}

} // namespace

// The pool's address goes into m_link unmarked, which means "no side block". This relies on the
// address being even, as its lowest bit is the mark.
ChannelLevelC::ChannelLevelC(int kind, LevelRecordPoolC* pool)
    : m_kind(static_cast<std::int16_t>(kind)),
      m_number(NO_NUMBER),
      m_next(nullptr),
      m_prev(nullptr),
      m_firstEntry(nullptr),
      m_link(reinterpret_cast<std::uintptr_t>(pool))
{
}

ChannelLevelC::ExtrasS& ChannelLevelC::MakeExtras()
{
    if (ExtrasS* extras = Extras())
        return *extras;
    auto* extras = new ExtrasS();
    // Must run before m_link is overwritten: until then m_link is the only place that holds the
    // pool.
    extras->pool = Pool();
    m_link = reinterpret_cast<std::uintptr_t>(extras) | EXTRAS_MARK;
    return *extras;
}

// A block with an entry index is kept even when the record is back to one entry or none; only
// DropExtras lets go of it.
void ChannelLevelC::TrimExtras()
{
    const ExtrasS* extras = Extras();
    if (extras != nullptr && !extras->indexed && extras->label == nullptr && extras->index == NO_INDEX
        && m_number != EXACT_NUMBER)
        DropExtras();
}

void ChannelLevelC::MakeIndex()
{
    MakeExtras().indexed = true;
}

void ChannelLevelC::DropExtras()
{
    ExtrasS* extras = Extras();
    if (extras == nullptr)
        return;
    // Storing the plain pool address also clears the mark, so Extras gives null from here on and
    // the record keeps its pool.
    m_link = reinterpret_cast<std::uintptr_t>(extras->pool);
    delete extras;
    // EXACT_NUMBER without a side block would make GetNumber read through a null pointer.
    if (m_number == EXACT_NUMBER)
        m_number = NO_NUMBER;
}

void ChannelLevelC::StoreNumber(double x)
{
    // INT32_MIN is a whole int32 but doubles as the EXACT_NUMBER mark, so it goes to the side
    // block like a fraction.
    if (IsWholeInt32(x) && static_cast<std::int32_t>(x) != EXACT_NUMBER) {
        const bool wasExact = m_number == EXACT_NUMBER;
        m_number = static_cast<std::int32_t>(x);
        // Only after m_number has its new value: TrimExtras keeps the block for as long as the
        // number reads EXACT_NUMBER. Going from 2.5 to 7 frees a block that held nothing else.
        if (wasExact)
            TrimExtras();
        return;
    }
    MakeExtras().number = x;
    m_number = EXACT_NUMBER;
}

// Call only while m_number is EXACT_NUMBER, which guarantees the side block. The bounds are those
// of the truncated value: 2147483647.9 gives 2147483647 and -2147483648.5 gives INT32_MIN, both
// without an undefined cast. NaN fails the test.
int ChannelLevelC::ExactChannel() const
{
    const double x = Extras()->number;
    constexpr double BEYOND = 2147483648.0;
    return x > -BEYOND - 1.0 && x < BEYOND ? static_cast<int>(x) : INT32_MIN;
}

void ChannelLevelC::SetNumber(double x)
{
    // NaN never equals itself, so setting NaN stores and reports every time.
    if (x == GetNumber())
        return;
    StoreNumber(x);
    NotifyOwner();
}

const char* ChannelLevelC::GetLabel() const
{
    const ExtrasS* extras = Extras();
    return extras != nullptr && extras->label != nullptr ? extras->label->c_str() : "";
}

bool ChannelLevelC::HasLabel() const
{
    const ExtrasS* extras = Extras();
    return extras != nullptr && extras->label != nullptr;
}

void ChannelLevelC::StoreLabel(const char* text)
{
    // Empty text is kept as no label at all, so HasLabel is true only for a label with characters
    // in it.
    if (text == nullptr || *text == '\0') {
        if (ExtrasS* extras = Extras()) {
            extras->label.reset();
            TrimExtras();
        }
        return;
    }
    ExtrasS& extras = MakeExtras();
    if (extras.label != nullptr)
        extras.label->assign(text);
    else
        extras.label = std::make_unique<std::string>(text);
}

void ChannelLevelC::SetLabel(const char* text)
{
    StoreLabel(text);
    NotifyOwner();
}

int ChannelLevelC::GetIndex() const
{
    const ExtrasS* extras = Extras();
    return extras != nullptr ? extras->index : NO_INDEX;
}

void ChannelLevelC::SetIndex(int index)
{
    if (index == GetIndex())
        return;
    if (index != NO_INDEX) {
        MakeExtras().index = index;
    } else {
        // The block exists here: the present index differs from NO_INDEX, and only a side block
        // can hold such an index.
        Extras()->index = NO_INDEX;
        TrimExtras();
    }
    NotifyOwner();
}

const ForeignLevelValueFactoryC* ChannelLevelC::GetFactory() const
{
    return Pool() != nullptr ? Pool()->GetFactory() : nullptr;
}

ChannelLevelC::~ChannelLevelC()
{
    SetOwner(nullptr, false);
    DeleteEntries();
    // m_link is a plain integer, so no member destructor would free the side block.
    DropExtras();
}

void ChannelLevelC::DeleteEntries()
{
    ParamLevelC* entry = m_firstEntry;
    while (entry != nullptr) {
        // Read before the entry is let go, since afterwards it may be deleted or back in the pool.
        ParamLevelC* next = entry->Next();
        entry->Unlink();
        ReleaseEntry(entry); // the pool's entries go back to it: it destroys them
        entry = next;
    }
    m_firstEntry = nullptr;
    // The index itself stays, only emptied; a null last makes the next entry added the first of
    // the chain.
    if (Index() != nullptr) {
        Index()->entries.clear();
        Index()->last = nullptr;
    }
}

// The chain links forward only, so the predecessor has to be searched for. An entry that is not in
// the chain would give the last entry.
ParamLevelC* ChannelLevelC::EntryBefore(const ParamLevelC* entry) const
{
    // Records hold a few entries: the walk is short.
    ParamLevelC* before = nullptr;
    for (ParamLevelC* at = m_firstEntry; at != nullptr && at != entry; at = at->Next())
        before = at;
    return before;
}

// Needs an existing index. Up to 8 entries are found by walking the chain, and from the ninth on
// by binary search; both give the same answer because chain and index hold the same entries.
ParamLevelC* ChannelLevelC::IndexFind(int parameter) const
{
    // A record holds a few parameters: walking its chain (entries made
    // together lie together, and the one found is read next anyway) is
    // quicker than reading the index first.
    constexpr std::size_t SHORT_INDEX = 8;
    if (Index()->entries.size() <= SHORT_INDEX) {
        for (ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->Next()) {
            if (entry->GetParamNumber() == parameter)
                return entry;
        }
        return nullptr;
    }
    std::vector<IndexEntry>& entries = Index()->entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), parameter,
                               [](const IndexEntry& item, int p) { return item.first < p; });
    return it != entries.end() && it->first == parameter ? it->second : nullptr;
}

// Keeps the index ascending, as the binary searches need: 5 added to 2 and 7 goes before 7. A
// parameter already present gets its pointer replaced, so each number appears once.
void ChannelLevelC::IndexInsert(ParamLevelC* entry)
{
    const int parameter = entry->GetParamNumber();
    std::vector<IndexEntry>& entries = Index()->entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), parameter,
                               [](const IndexEntry& item, int p) { return item.first < p; });
    if (it != entries.end() && it->first == parameter)
        it->second = entry;
    else
        entries.insert(it, IndexEntry(parameter, entry));
}

void ChannelLevelC::IndexRemove(int parameter)
{
    std::vector<IndexEntry>& entries = Index()->entries;
    auto it = std::lower_bound(entries.begin(), entries.end(), parameter,
                               [](const IndexEntry& item, int p) { return item.first < p; });
    if (it != entries.end() && it->first == parameter)
        entries.erase(it);
}

ParamLevelC* ChannelLevelC::NewEntry()
{
    return Pool() != nullptr ? Pool()->TakeEntry() : new ParamLevelC(m_kind);
}

// The counterpart of NewEntry: both ask Pool, so an entry goes back the way it came as long as the
// record's pool stays the same.
void ChannelLevelC::ReleaseEntry(ParamLevelC* entry)
{
    if (LevelRecordPoolC* pool = Pool())
        pool->GiveEntry(entry);
    else
        delete entry;
}

ParamLevelC* ChannelLevelC::FindEntry(int parameter, bool create)
{
    ParamLevelC* found = nullptr;
    if (Index() != nullptr)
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
    // Must be read before MakeIndex: a fresh index has a null last, and the new entry would then
    // replace the first one instead of following it.
    ParamLevelC* const last = LastEntry();
    // The second entry brings the index into being, and the first is filed in it now. With 3
    // present, adding 7 gives an index of 3 and 7 with 7 as last.
    if (Index() == nullptr && m_firstEntry != nullptr) {
        MakeIndex();
        IndexInsert(m_firstEntry);
    }
    entry->LinkEnd(this);
    if (last != nullptr)
        last->LinkNext(entry);
    else
        m_firstEntry = entry;
    if (Index() != nullptr) {
        Index()->last = entry;
        IndexInsert(entry);
    }
    NotifyOwner();
    return entry;
}

const ParamLevelC* ChannelLevelC::FindEntry(int parameter) const
{
    if (Index() != nullptr)
        return IndexFind(parameter);
    // Without an index there is at most one entry, so this one comparison settles the search.
    if (m_firstEntry != nullptr && m_firstEntry->GetParamNumber() == parameter)
        return m_firstEntry;
    return nullptr;
}

void ChannelLevelC::RemoveEntry(int parameter)
{
    ParamLevelC* entry = FindEntry(parameter, false);
    if (entry == nullptr)
        return;
    ParamLevelC* const before = EntryBefore(entry);
    // The predecessor takes over the link before Unlink is called on the entry. Removing 9 from 3,
    // 7, 9 hands the end of the chain to 7, which also becomes last below.
    if (before != nullptr)
        before->m_link = entry->m_link; // the next entry, or the end of the chain
    else
        m_firstEntry = entry->Next();
    if (Index() != nullptr) {
        if (Index()->last == entry)
            Index()->last = before;
        IndexRemove(parameter);
    }
    entry->Unlink();
    ReleaseEntry(entry);
    NotifyOwner();
}

int ChannelLevelC::EntryCount() const
{
    if (Index() != nullptr)
        return static_cast<int>(Index()->entries.size());
    return m_firstEntry != nullptr ? 1 : 0;
}

// The number and the index stay as they are. An entry index that was made is kept empty for reuse.
void ChannelLevelC::Clear()
{
    ParamLevelC* entry = m_firstEntry;
    while (entry != nullptr) {
        ParamLevelC* next = entry->Next();
        entry->Unlink();
        ReleaseEntry(entry);
        entry = next;
    }
    m_firstEntry = nullptr;
    if (Index() != nullptr) {
        Index()->entries.clear();
        Index()->last = nullptr;
    }
    SetLabel(""); // reports
}

// Checking one direction is enough: parameters are unique within a record and the counts match, so
// no entry of the other can be left over. Number and index are not compared.
bool ChannelLevelC::Equals(const ChannelLevelC& other) const
{
    if (m_kind != other.m_kind || EntryCount() != other.EntryCount())
        return false;
    for (const ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->Next()) {
        const ParamLevelC* match = other.FindEntry(entry->GetParamNumber());
        if (match == nullptr || !entry->Equals(*match))
            return false;
    }
    return std::strcmp(GetLabel(), other.GetLabel()) == 0;
}

void ChannelLevelC::CopyFrom(const ChannelLevelC& other)
{
    // Clear would otherwise empty the source before it is read.
    if (&other == this)
        return;
    Clear();
    const bool inList = Pool() != nullptr;
    // Walking the source's chain, not its index, carries over the order in which its entries were
    // added.
    for (const ParamLevelC* source = other.m_firstEntry; source != nullptr; source = source->Next()) {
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
        for (const ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->Next())
            ++count;
        archive.SerializeInt(count);
        for (ParamLevelC* entry = m_firstEntry; entry != nullptr; entry = entry->Next()) {
            std::uint32_t parameter = static_cast<std::uint32_t>(entry->GetParamNumber());
            archive.SerializeUInt(parameter);
            entry->Serialize(archive);
        }
        SerializeObjectFields(archive);
        return;
    }

    std::int32_t count = 0;
    archive.SerializeInt(count);
    // A refused count is treated as zero, so loading still goes on to the object fields.
    if (count != 0 && !ArchiveCountFits(archive, count, MIN_ENTRY_BYTES, "ChannelLevelC entry count beyond the data"))
        count = 0;
    const bool dropOld = archive.GetVersion() <= LAST_VERSION_WITH_OLD_PARAMETERS;
    for (std::int32_t i = 0; i < count && !archive.HasError(); ++i) {
        const std::uint32_t before = archive.GetPosition();
        std::uint32_t parameter = 0;
        archive.SerializeUInt(parameter);
        // A read that does not advance has delivered no parameter number, and going on would
        // create an entry for parameter 0.
        if (archive.GetPosition() == before || archive.HasError())
            break; // the stored record ends here
        // The entry is still read in full, into a temporary, so that the position reaches the next
        // one. In a version 2 archive parameter 15 is kept and 16 dropped; in version 3 both are
        // kept.
        if (dropOld && parameter >= FIRST_OLD_PARAMETER) {
            ParamLevelC dropped(m_kind, GetFactory());
            dropped.Serialize(archive);
            continue;
        }
        // Entries the record already has are not cleared first: a parameter that is present, or
        // stored twice, is read into the existing entry.
        FindEntry(static_cast<int>(parameter), true)->Serialize(archive);
    }
    // Remembered before the fields are read, because they overwrite the number.
    const double channel = GetNumber();
    SerializeObjectFields(archive);
    // A record in a list is filed under its channel: a stored number that
    // disagrees does not move it.
    if (Pool() != nullptr && GetNumber() != channel)
        SetNumber(channel);
}

void ChannelLevelC::SerializeObjectFields(TambFile& archive)
{
    // The form every numbered show object has in an archive.
    ArchiveObjectScope scope(archive, 0, "ShowObjectC");
    if (!scope.Began())
        return;
    std::int32_t index = GetIndex();
    double number = GetNumber();
    if (archive.IsStoring()) {
        archive.SerializeDouble(number).StoreString(GetLabel()).SerializeInt(index);
        return;
    }
    // The archive gets a copy made with its own CopyString; StoreLabel copies the result, and
    // FreeString then releases whatever the pointer holds.
    char* label = HasLabel() ? TambFile::CopyString(GetLabel()) : nullptr;
    // A label absent from the stored object keeps its value, as does a
    // number.
    archive.SerializeDouble(number).SerializeString(label);
    StoreNumber(number);
    StoreLabel(label);
    TambFile::FreeString(label);
    archive.SerializeInt(index);
    // Without a report, as the number and the label.
    if (index != NO_INDEX)
        MakeExtras().index = index;
    else if (ExtrasS* extras = Extras()) {
        extras->index = NO_INDEX;
        TrimExtras();
    }
}
