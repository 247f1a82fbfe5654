/*
 * Keeps patch entries in two multimaps that share the same pointers: the channel map owns the
 * entries, the address map only refers to them, and a vector caches each channel's range of nodes.
 * Adding stores a validated copy in both maps; changing moves the nodes to their new keys before
 * the values are assigned; removing takes the entry out of both maps before deleting it. The show
 * data pointer must be set first, since adding and validating fail without it. Changes raise a
 * dirty flag, which a later notification pass clears as it tells the observers. Loading feeds each
 * stored entry through the same adding path.
 */
#include "ShowDataObjects/Patch/PatchCollectionC.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "Archive/ArchiveObjectScope.h"
#include "Archive/TambFile.h"
#include "Common/AssertHandler.h"
#include "ShowDataObjects/Core/ArchiveCounts.h"
#include "ShowDataObjects/Core/IShowDataC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureDescListC.h"
#include "ShowDataObjects/Patch/DmxAddresses.h"
#include "ShowDataObjects/Patch/INotifyC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

namespace {

constexpr unsigned char OBJECT_VERSION = 0;
// Fewer bytes than the smallest stored entry takes (its plain fields alone
// take more), so a count above bytes left / this cannot be real.
constexpr std::uint32_t MIN_ENTRY_BYTES = 128;

// All three addresses are tested, because a start within range says nothing about the end or the
// doubling address.
bool AddressesStorable(const PatchDefC& entry)
{
    return IsStorableDmxAddress(entry.GetAddress()) && IsStorableDmxAddress(entry.GetEndAddress()) &&
           IsStorableDmxAddress(entry.GetDoublingAddress());
}

// The text is parsed on the first call only; later comparisons reuse the same key.
const CUUID& DefaultFixtureType()
{
    static const CUUID key = CUUID::CUUIDFromText(PatchDefC::DEFAULT_FIXTURE_TYPE);
    return key;
}

} // namespace

// The channel list is given the address of the factory member, so the factory has to stay declared
// ahead of it: members are built in declaration order and destroyed in reverse.
PatchCollectionC::PatchCollectionC()
    : m_patchedChannels(LEVEL_KIND_FIXTURE_TYPE, LEVEL_INDEX_ARRAY, &m_fixtureTypeFactory)
    , m_dirty(false)
    , m_changesMarked(false)
    , m_showData(nullptr)
{
}

PatchCollectionC::~PatchCollectionC()
{
    Clear();
}

// Several entries can share a key, above all address 0, so the match is made on the pointer and
// not on the key alone. A miss gives the map's end.
PatchCollectionC::EntryMap::iterator PatchCollectionC::FindNode(EntryMap& map, std::uint32_t key,
                                                                 const PatchDefC* entry)
{
    auto range = map.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == entry)
            return it;
    }
    return map.end();
}

// The type check guards the cast: a key that belongs to another kind of description gives null,
// just like an unknown key or a missing library.
FixtureDescC* PatchCollectionC::FindFixtureDesc(const CUUID& key) const
{
    if (m_showData == nullptr)
        return nullptr;
    FixtureDescListC* library = m_showData->GetFixtureLibrary();
    if (library == nullptr)
        return nullptr;
    GenericDescC* description = library->FindByUuid(&key);
    if (description == nullptr || description->getType() != GenericDescC::FIXTURE_TYPE)
        return nullptr;
    return static_cast<FixtureDescC*>(description);
}

// An unknown fixture type counts as having no remote dimmer.
bool PatchCollectionC::IsRemoteDimmerFixture(const CUUID& key) const
{
    const FixtureDescC* description = FindFixtureDesc(key);
    return description != nullptr && description->IsRemoteDimmer();
}

// ---- adding and finding ---------------------------------------------------------

bool PatchCollectionC::AddEntry(const PatchDefC& entry)
{
    if (m_showData == nullptr)
        return false;
    if (!VEK_ASSERT_TEXT(AddressesStorable(entry), "Patch entry address beyond the highest output address"))
        return false;
    // The smart pointer frees the copy if validation fails; ownership passes to the channel map
    // only after that.
    auto copy = std::make_unique<PatchDefC>(entry);
    if (!ValidateEntry(copy.get()))
        return false;
    PatchDefC* stored = copy.release();
    // A multimap inserts behind entries with an equal key, so the new entry becomes the channel's
    // last part.
    m_byChannel.emplace(stored->GetChannel(), stored);
    // Must follow the insertion, because the channel index is rebuilt from the map.
    IndexChannel(stored->GetChannel());
    m_byAddress.emplace(stored->GetAddress(), stored);
    m_dirty = true;
    return true;
}

// With three entries on the channel, part 2 returns the second, while part 7 adds one entry that
// becomes part 4, since parts are positions and leave no gaps.
PatchDefC* PatchCollectionC::GetByChannel(std::uint32_t channel, int part, bool create)
{
    EntryRange range = EntriesOfChannel(channel);
    if (range.first == range.second) {
        if (!create)
            return nullptr;
        PatchDefC entry;
        entry.SetChannel(channel);
        if (!AddEntry(entry))
            return nullptr;
        // Looked up again, as the earlier range was taken while the channel was still empty.
        return EntriesOfChannel(channel).first->second;
    }

    int position = 1;
    for (auto it = range.first; it != range.second; ++it, ++position) {
        if (part == -1 || part == position)
            return it->second;
    }
    // The position now stands one past the last part, and existing parts have already returned, so
    // a smaller number can only be 0 or negative.
    if (part < position)
        return nullptr; // 0 or below: no such part
    // Beyond the last part: one new part, whatever create says.
    PatchDefC entry;
    entry.SetChannel(channel);
    if (!AddEntry(entry))
        return nullptr;
    range = EntriesOfChannel(channel);
    // The range ends one node after the channel's last entry, which is the one just added.
    return std::prev(range.second)->second;
}

PatchDefC* PatchCollectionC::GetByAddress(std::uint32_t address, bool create, bool within)
{
    PatchDefC* found = nullptr;
    if (!within) {
        auto it = m_byAddress.find(address);
        if (it != m_byAddress.end())
            found = it->second;
    } else if (!m_byAddress.empty()) {
        // Finds the first start at or above the address, then steps back if that start lies beyond
        // it. With ranges 1-10 and 21-30, address 5 lands on 21, steps back to 1 and matches;
        // address 15 also steps back to 1, but the end 10 is too low. Only this one neighbour is
        // tested, so the search relies on ranges that do not overlap.
        auto it = m_byAddress.lower_bound(address);
        if (it == m_byAddress.end())
            --it;
        if (it->second->GetAddress() != DMX_NO_ADDRESS) {
            if (it->second->GetAddress() > address && it != m_byAddress.begin())
                --it;
            const PatchDefC* entry = it->second;
            if (entry->GetAddress() <= address && entry->GetEndAddress() >= address)
                found = it->second;
        }
    }
    if (found != nullptr || !create)
        return found;
    // Address 0 is no address: nothing is made for it.
    if (address == DMX_NO_ADDRESS || !IsStorableDmxAddress(address))
        return nullptr;
    PatchDefC entry;
    entry.SetAddress(address);
    entry.SetEndAddress(address);
    if (!AddEntry(entry))
        return nullptr;
    return GetByAddress(address, false, false);
}

// Walks doubled dimmers in pairs. If 1 pairs with 101 and 2 with 102, going back from 102 gives 2,
// then 101, then 1. NextAddress with followParts takes the same path forwards.
std::uint32_t PatchCollectionC::PreviousAddress(std::uint32_t address)
{
    // Stops at the lowest address and keeps the subtraction below from reaching 0 or wrapping.
    if (address <= 1)
        return 1;
    if (const PatchDefC* holder = GetByAddress(address, false, true)) {
        if (holder->GetDoublingAddress() != 0 && holder->GetDoublingAddress() < holder->GetAddress())
            return holder->GetDoublingAddress(); // the B half steps to its pair
    }
    const PatchDefC* before = GetByAddress(address - 1, false, true);
    // A free address is a step of its own; a patched range is crossed in one step to its start.
    if (before == nullptr)
        return address - 1;
    if (before->GetDoublingAddress() > before->GetAddress())
        return before->GetDoublingAddress(); // the A half steps to its pair
    return before->GetAddress();
}

// With ranges 1-10 and 13-20, starting from 5, a span of 2 gives 11, because 11 and 12 are free. A
// span of 4 runs into 13, skips to 20 and gives 21.
std::uint32_t PatchCollectionC::NextAddress(std::int64_t address, std::uint32_t span, bool followParts)
{
    // Each round moves on to a later entry; a doubled dimmer whose B half
    // points back could otherwise send the walk round in a circle.
    const std::size_t rounds = m_byAddress.size() + 2;
    for (std::size_t round = 0; round < rounds; ++round) {
        if (address < 0)
            address = 0;
        // The walk counts in 64 bits so that adding the span cannot wrap; the value is capped
        // before each 32-bit lookup.
        const std::uint32_t current = static_cast<std::uint32_t>(std::min<std::int64_t>(address, UINT32_MAX));
        if (const PatchDefC* holder = GetByAddress(current, false, true)) {
            address = holder->GetEndAddress();
            const std::uint32_t doubling = holder->GetDoublingAddress();
            if (followParts && doubling != 0) {
                // From the lower half the next step is its pair. From the upper half the walk
                // returns to the lower address and goes on from there, so 101 paired with 1 leads
                // to 2.
                if (doubling > holder->GetAddress())
                    return doubling;
                address = doubling;
            }
        }
        if (span != 0) {
            // The gap is too small if the next start lies within span addresses of the current
            // one; the walk then resumes at that entry's end.
            auto next = m_byAddress.upper_bound(static_cast<std::uint32_t>(std::min<std::int64_t>(address, UINT32_MAX)));
            if (next != m_byAddress.end() && static_cast<std::int64_t>(next->second->GetAddress()) <= address + span) {
                address = next->second->GetEndAddress();
                // After a skip, pairs are followed even if the caller did not ask for it.
                followParts = true;
                continue;
            }
        }
        return static_cast<std::uint32_t>(address + 1);
    }
    VEK_ASSERT_TEXT(false, "Patch address walk does not end");
    return static_cast<std::uint32_t>(address + 1);
}

// ---- changing and removing ------------------------------------------------------

void PatchCollectionC::RemoveDimmerParts(std::uint32_t channel, const PatchDefC* keep)
{
    // The search starts over after each removal, because RemoveEntry erases the node and rebuilds
    // the channel's range, leaving the old iterators unusable.
    for (;;) {
        PatchDefC* dimmer = nullptr;
        EntryRange range = EntriesOfChannel(channel);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second != keep && it->second->GetFixtureType() == DefaultFixtureType()) {
                dimmer = it->second;
                break;
            }
        }
        if (dimmer == nullptr)
            return;
        RemoveEntry(dimmer);
    }
}

// Both maps are rekeyed first, and only then are the values assigned. False covers identical
// values, which change nothing, as well as an entry absent from a map whose key had to change.
bool PatchCollectionC::ChangeEntry(PatchDefC* stored, const PatchDefC* values)
{
    if (stored == nullptr || values == nullptr || stored->Equals(*values))
        return false;
    if (!VEK_ASSERT_TEXT(AddressesStorable(*values), "Patch entry address beyond the highest output address"))
        return false;

    // A fixture losing its remote dimmer takes the channel's plain dimmer entries with it. This
    // runs while the entry still has its old channel, and an unknown new type leaves them in
    // place.
    if (IsRemoteDimmerFixture(stored->GetFixtureType())) {
        const FixtureDescC* next = FindFixtureDesc(values->GetFixtureType());
        if (next != nullptr && !next->IsRemoteDimmer())
            RemoveDimmerParts(stored->GetChannel(), stored);
    }

    bool result = true;
    const std::uint32_t oldChannel = stored->GetChannel();
    const std::uint32_t newChannel = values->GetChannel();
    if (newChannel != oldChannel) {
        auto it = FindNode(m_byChannel, oldChannel, stored);
        if (it == m_byChannel.end()) {
            result = false;
        } else {
            // The moved entry goes behind those already on the new channel and so becomes its last
            // part; later parts of the old channel each move up one.
            m_byChannel.emplace(newChannel, stored);
            m_byChannel.erase(it);
            // Both channels are indexed after the erase, since the old channel's range may still
            // point to the erased node.
            IndexChannel(newChannel);
            IndexChannel(oldChannel);
        }
    }
    const std::uint32_t oldStart = stored->GetAddress();
    const std::uint32_t newStart = values->GetAddress();
    if (newStart != oldStart) {
        auto it = FindNode(m_byAddress, oldStart, stored);
        if (it == m_byAddress.end()) {
            result = false;
        } else {
            m_byAddress.emplace(newStart, stored);
            m_byAddress.erase(it);
        }
    }

    // Searching old and new keys shows whether either map holds this entry; one found in neither
    // keeps its values.
    const bool held = FindNode(m_byChannel, newChannel, stored) != m_byChannel.end() ||
                      FindNode(m_byChannel, oldChannel, stored) != m_byChannel.end() ||
                      FindNode(m_byAddress, newStart, stored) != m_byAddress.end() ||
                      FindNode(m_byAddress, oldStart, stored) != m_byAddress.end();
    if (held) {
        stored->Assign(*values);
        // Repeated after the assignment because the mode depends on the fixture type just taken
        // over.
        if (!ValidateEntry(stored))
            result = false;
        m_changesMarked = true;
        stored->SetChangedMarker(true);
    } else {
        result = false;
    }
    m_dirty = true;
    return result;
}

void PatchCollectionC::IndexRangeOf(std::uint32_t channel)
{
    // Channels past the limit stay out of the vector, and EntriesOfChannel falls back to a map
    // search for them.
    if (channel >= CHANNEL_INDEX_LIMIT)
        return;
    // Growing fills the gap with empty ranges: channel 5 on an empty index makes six slots, of
    // which 0 to 4 hold end().
    if (channel >= m_rangeOfChannel.size())
        m_rangeOfChannel.resize(channel + 1, EntryRange(m_byChannel.end(), m_byChannel.end()));
    EntryRange range = m_byChannel.equal_range(channel);
    // For an absent channel equal_range points at the next channel's node. Storing end() instead
    // marks the slot as empty and avoids keeping an iterator to a node that may be erased later.
    if (range.first == range.second)
        range = EntryRange(m_byChannel.end(), m_byChannel.end());
    m_rangeOfChannel[channel] = range;
}

// Adding channel 5 between 3 and 9 moves the end of channel 3's range from the node of 9 to that
// of 5. Without the second update, removing 5 would leave channel 3 ending at an erased node.
void PatchCollectionC::IndexChannel(std::uint32_t channel)
{
    IndexRangeOf(channel);
    const auto after = m_byChannel.lower_bound(channel);
    if (after != m_byChannel.begin())
        IndexRangeOf(std::prev(after)->first);
}

bool PatchCollectionC::RemoveEntry(PatchDefC* entry)
{
    if (entry == nullptr)
        return false;
    // The dimmer parts go first, while this entry can still supply its channel; passing it as keep
    // stops it from being removed here.
    if (IsRemoteDimmerFixture(entry->GetFixtureType()))
        RemoveDimmerParts(entry->GetChannel(), entry);

    int count = 0;
    bool owned = false;
    auto byChannel = FindNode(m_byChannel, entry->GetChannel(), entry);
    if (byChannel != m_byChannel.end()) {
        // Copied out because erasing the node invalidates the iterator that holds the key.
        const std::uint32_t channel = byChannel->first;
        m_byChannel.erase(byChannel);
        IndexChannel(channel);
        owned = true;
        ++count;
    }
    auto byAddress = FindNode(m_byAddress, entry->GetAddress(), entry);
    if (byAddress != m_byAddress.end()) {
        m_byAddress.erase(byAddress);
        owned = true;
        ++count;
    }
    // Deleted only after leaving both maps, and only if one of them held it; any other pointer
    // remains the caller's.
    if (owned)
        delete entry;
    m_dirty = true;
    return count == 2;
}

void PatchCollectionC::Clear()
{
    while (!m_byChannel.empty()) {
        PatchDefC* entry = m_byChannel.begin()->second;
        m_byChannel.erase(m_byChannel.begin());
        delete entry;
    }
    // The cached ranges hold iterators to the erased nodes, so they must go too.
    m_rangeOfChannel.clear();
    // These pointers refer to entries already deleted above; dropping the nodes does not touch
    // them.
    m_byAddress.clear();
    m_changesMarked = false;
    m_dirty = true;
}

// ---- validation ---------------------------------------------------------------------

bool PatchCollectionC::ValidateEntry(PatchDefC* entry)
{
    if (m_showData == nullptr || entry == nullptr)
        return false;

    // Stays null for an unknown type, a type without modes or a sub-device outside the mode list,
    // which clears any earlier mode.
    const FixtureModeC* mode = nullptr;
    if (const FixtureDescC* description = FindFixtureDesc(entry->GetFixtureType())) {
        const std::vector<FixtureModeC>& modes = description->GetModes();
        if (!modes.empty()) {
            // For this sub-kind the sub-device number is the index of the mode; other fixtures use
            // their first mode.
            if (description->GetSubKind() == 1) {
                const std::int32_t subDevice = entry->GetSubDevice();
                if (subDevice >= 0 && static_cast<std::size_t>(subDevice) < modes.size())
                    mode = &modes[static_cast<std::size_t>(subDevice)];
            } else {
                mode = &modes.front();
            }
        }
    }
    entry->SetFixtureMode(mode);

    // A device entry without a number gets one above the highest in use on that device: beside 1
    // and 3 it becomes 4, and the first becomes 1. The entry itself is skipped, as it may already
    // be in the map.
    if (entry->GetSubDevice() == PatchDefC::NO_SUB_DEVICE && !entry->GetDevice().IsNull()) {
        std::int32_t highest = 0;
        for (const auto& node : m_byChannel) {
            const PatchDefC* other = node.second;
            if (other != entry && other->GetDevice() == entry->GetDevice() &&
                other->GetSubDevice() != PatchDefC::NO_SUB_DEVICE)
                highest = std::max(highest, other->GetSubDevice());
        }
        entry->SetSubDevice(highest + 1);
    }
    return true;
}

void PatchCollectionC::ValidateAll()
{
    // Validation sets the mode and sub-device, neither of which is a map key, so the walk is not
    // disturbed.
    for (const auto& node : m_byChannel)
        ValidateEntry(node.second);
}

// Appends to the caller's list without clearing it, and keeps duplicates: two entries of one type
// add its key twice.
void PatchCollectionC::CollectFixtureKeys(std::vector<CUUID>& keys, std::size_t& nullEntries) const
{
    for (const auto& node : m_byChannel) {
        const PatchDefC* entry = node.second;
        if (entry == nullptr) {
            ++nullEntries;
            continue;
        }
        keys.push_back(entry->GetFixtureType());
        for (const auto& wheel : entry->GetParamWheels())
            keys.push_back(wheel->GetWheel());
    }
}

// ---- change marks and observers ---------------------------------------------------------

void PatchCollectionC::SetChangesMarked(bool on)
{
    // Switching on sets only the collection's flag, while switching off also clears the marker of
    // each entry.
    m_changesMarked = on;
    if (on)
        return;
    for (const auto& node : m_byChannel)
        node.second->SetChangedMarker(false);
}

void PatchCollectionC::AddObserver(INotifyC* observer)
{
    if (observer == nullptr || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
}

void PatchCollectionC::RemoveObserver(INotifyC* observer)
{
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}

void PatchCollectionC::NotifyObservers()
{
    if (!m_dirty)
        return;
    // Cleared before the calls, so a change made by an observer raises the flag again and is
    // reported in the next pass.
    m_dirty = false;
    // An observer may register or remove observers while it is told.
    const std::vector<INotifyC*> observers = m_observers;
    for (INotifyC* observer : observers) {
        // Checked against the live list, so an observer removed during this round is not called.
        // One added meanwhile waits for the next pass.
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->PatchChanged();
    }
}

// ---- archive ----------------------------------------------------------------------------

void PatchCollectionC::Serialize(TambFile& archive)
{
    ArchiveObjectScope scope(archive, OBJECT_VERSION, "PatchCollectionC");
    if (!scope.Began())
        return;

    if (archive.IsStoring()) {
        archive.StoreInt(static_cast<std::int32_t>(m_byChannel.size()));
        archive.StoreInt(0);
        // Channel order with parts in sequence lets a reload, which appends each entry, restore
        // the same part numbers.
        for (const auto& node : m_byChannel)
            node.second->Serialize(archive);
        return;
    }

    std::int32_t count = 0;
    std::int32_t reserved = 0;
    archive.SerializeInt(count);
    archive.SerializeInt(reserved);
    if (!ArchiveCountFits(archive, count, MIN_ENTRY_BYTES, "Patch entry count"))
        return;
    for (std::int32_t i = 0; i < count && !archive.HasError(); ++i) {
        PatchDefC entry;
        // Tells a damaged entry from a missing one: if the object was found but its content
        // rejected, the loop goes on to the next entry.
        bool found = false;
        if (entry.Serialize(archive, &found))
            AddEntry(entry);
        else if (!found)
            break; // the stored entries ended early
    }
}
