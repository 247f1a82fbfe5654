#pragma once
// The show's patch: the patch entries (PatchDefC), owned here and indexed by
// channel and by start address. Entries of one channel keep the order in
// which they were added; the position of an entry among them, counted from
// 1, is its part number. Entries without an address sit under address 0.
// Every entry is in both indexes exactly once, under its current channel and
// start address.
//
// The show data root makes the collection and sets its show data pointer;
// without it the collection takes no entries. Every change sets the dirty
// flag; the root's notification pass (NotifyObservers) tells the observers
// once and clears it.
//
// Output addresses run from 1 to 32768: an entry whose start, end or
// doubling address lies beyond that is refused (and dropped when loaded).
//
// No lock of its own: callers hold the context lock; notifications run on
// the GUI thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Fixtures/FixtureTypeValueFactoryC.h"
#include "ShowDataObjects/Fixtures/IPatchCollectionC.h"

class FixtureDescC;
class INotifyC;
class IShowDataC;
class PatchDefC;
class TambFile;

class PatchCollectionC : public IPatchCollectionC {
public:
    using EntryMap = std::multimap<std::uint32_t, PatchDefC*>;
    using EntryRange = std::pair<EntryMap::const_iterator, EntryMap::const_iterator>;

    PatchCollectionC();
    // Removes and deletes every entry.
    ~PatchCollectionC() override;
    PatchCollectionC(const PatchCollectionC&) = delete;
    PatchCollectionC& operator=(const PatchCollectionC&) = delete;

    void SetShowData(IShowDataC* showData) { m_showData = showData; }
    IShowDataC* GetShowData() const { return m_showData; }

    // Keeps a validated copy of the entry (after any entries of the same
    // channel and address). False without show data, for an address beyond
    // the highest, or when validation fails.
    bool AddEntry(const PatchDefC& entry);
    // Part -1: the channel's first entry; 1, 2, ...: the entry at that
    // position. A channel without entries gets a new default entry only with
    // create; a part beyond the last always adds one (returned). Null
    // otherwise.
    PatchDefC* GetByChannel(std::uint32_t channel, int part, bool create);
    // within false: the first entry starting at the address; true: the
    // entry whose start-to-end range holds it. With create, a missing entry
    // is made as a default entry spanning just the address (1 to 32768).
    PatchDefC* GetByAddress(std::uint32_t address, bool create, bool within);
    // Stepping back through patched addresses (see the .cpp).
    std::uint32_t PreviousAddress(std::uint32_t address);
    // The address after the patched range that holds the address; with a
    // span n, the first address after which n addresses are free.
    std::uint32_t NextAddress(std::int64_t address, std::uint32_t span, bool followParts);
    // Moves a stored entry to new values, marking it changed (see the .cpp).
    bool ChangeEntry(PatchDefC* stored, const PatchDefC* values);
    // Removes and deletes the entry (and, for a fixture that uses a remote
    // dimmer, the channel's plain dimmer entries); true when it was in both
    // indexes.
    bool RemoveEntry(PatchDefC* entry);
    // Deletes every entry.
    void Clear();

    // Gives the entry the mode of its fixture type and, for a device port,
    // its sub-device number. False without show data or entry.
    bool ValidateEntry(PatchDefC* entry);
    void ValidateAll() override;
    void CollectFixtureKeys(std::vector<CUUID>& keys, std::size_t& nullEntries) const override;

    void SetChangesMarked(bool on);
    bool GetChangesMarked() const { return m_changesMarked; }

    // Each observer is listed once, in order of registration.
    void AddObserver(INotifyC* observer);
    void RemoveObserver(INotifyC* observer);
    // When dirty: clears the flag, then tells every observer.
    void NotifyObservers();

    // One object of version 0: the entry count, a reserved 0, then each
    // entry in channel order. Loading adds the stored entries to those
    // already held; a damaged entry is dropped (logged), the rest load.
    void Serialize(TambFile& archive);

    // Channel ascending, then part order.
    const EntryMap& ByChannel() const { return m_byChannel; }
    // Start address ascending.
    const EntryMap& ByAddress() const { return m_byAddress; }
    // The entries of one channel, in part order (what equal_range answers;
    // a patched channel is found through the channel index).
    EntryRange EntriesOfChannel(std::uint32_t channel) const
    {
        if (channel < m_rangeOfChannel.size() && m_rangeOfChannel[channel].first != m_byChannel.end())
            return m_rangeOfChannel[channel];
        return m_byChannel.equal_range(channel);
    }
    std::size_t Count() const { return m_byChannel.size(); }

    // A channel list of fixture type values (kind 9) for the command
    // engine; nothing here fills it, and it is not stored.
    ChannelLevelListC& GetPatchedChannels() { return m_patchedChannels; }

    bool IsDirty() const { return m_dirty; }
    void MarkDirty() { m_dirty = true; }

    // The fixture description (library kind 1) of a key, or null.
    FixtureDescC* FindFixtureDesc(const CUUID& key) const;

private:
    static EntryMap::iterator FindNode(EntryMap& map, std::uint32_t key, const PatchDefC* entry);
    // Removes the channel's plain dimmer entries (the default fixture type),
    // all but keep.
    void RemoveDimmerParts(std::uint32_t channel, const PatchDefC* keep);
    bool IsRemoteDimmerFixture(const CUUID& key) const;
    // Brings the channel index in step after m_byChannel changed under the
    // channel: its own range and the end of the patched channel before it.
    void IndexChannel(std::uint32_t channel);
    void IndexRangeOf(std::uint32_t channel);

    EntryMap m_byChannel; // owns the entries
    // The range of each channel up to the highest patched one ({end(),
    // end()} for a channel without entries; channels from
    // CHANNEL_INDEX_LIMIT on are not indexed): a channel's entries are found
    // without a search of the whole map. A range ends at the first node of
    // the next patched channel, so it changes only with its own channel and
    // with that one. Node iterators stay valid while other nodes come and go.
    static constexpr std::uint32_t CHANNEL_INDEX_LIMIT = 1u << 16;
    std::vector<EntryRange> m_rangeOfChannel;
    EntryMap m_byAddress;
    FixtureTypeValueFactoryC m_fixtureTypeFactory;
    ChannelLevelListC m_patchedChannels;
    bool m_dirty;
    bool m_changesMarked;
    std::vector<INotifyC*> m_observers;
    IShowDataC* m_showData;
};
