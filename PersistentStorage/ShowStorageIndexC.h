#pragma once
// The show storage's index of the newest stored state of every object named
// by a run of journal records: one ordered map per object type from the
// object's key to {offset, size} in the data file (offset -1: deleted). It
// is filled from a journal and walked (then emptied) within one replay, save
// or undo; between them it is empty.
//
// Keys: the number (as a whole number) for cue lists and palette lists; the
// number and the second key for cues and palettes; the number for the other
// listed kinds; one entry for the single-object kinds (patch, show property,
// slider map, system settings, stage data).
//
// Journal records are outside input after a crash: CheckRecord tells a
// record that cannot be used from one that can.
//
// No lock of its own: the show storage uses it under its storage lock.

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "PersistentStorage/ShowLogEntry.h"
#include "ShowDataObjects/Core/TObjectType.h"

class IShowLoadFilterC;

class ShowStorageIndexC {
public:
    struct Slot {
        std::int32_t offset = -1;
        std::int32_t size = 0;
    };
    using Key = std::pair<double, std::int32_t>;
    using SlotMap = std::map<Key, Slot>;

    // Null when the record can be used; otherwise why not: an object type
    // outside the known codes, a number that is no whole 32-bit number, or
    // an offset and size that do not lie within the data file's dataSize
    // bytes after its version word.
    static const char* CheckRecord(const ShowLogEntry& record, std::uint64_t dataSize);

    // True for the kinds the index keeps.
    static bool IsIndexedType(int type);
    // True when the index holds a state (or a deletion) of the record's
    // object already.
    bool Holds(const ShowLogEntry& record) const;

    // Stores the record's {offset, size} under its key, replacing an older
    // one; a record the filter rejects, or of a kind the index does not keep,
    // is ignored (false). A cue of a cue list held as deleted is stored as
    // deleted; a deleted cue list or palette list marks every cue of that
    // list (palette of that kind) already held as deleted.
    bool Apply(const ShowLogEntry& record, const IShowLoadFilterC* filter = nullptr);

    SlotMap& Map(int type) { return m_maps[static_cast<std::size_t>(type)]; }
    const SlotMap& Map(int type) const { return m_maps[static_cast<std::size_t>(type)]; }
    bool IsEmpty() const;
    void Clear();

    // The record that stands for an entry of the map of type: number, second
    // key (-1 where the key has none), type, offset and size; origin, undo
    // step, time stamp and reserved 0.
    static ShowLogEntry RecordFor(int type, const Key& key, const Slot& slot);

private:
    static Key KeyOf(const ShowLogEntry& record);

    std::array<SlotMap, OBJECT_TYPE_COUNT> m_maps;
};
