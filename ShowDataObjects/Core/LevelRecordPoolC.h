#pragma once
// The pool of a channel level list: the records and entries the list has
// removed, kept in two singly linked free lists and handed out again before
// anything new is made, so that clearing and refilling a list allocates
// nothing after its first fill. One pool per list; its records and entries
// all have the list's kind. No lock: used under the context lock.
//
// Records and entries are made in blocks that the pool owns, side by side in
// memory (each entry followed by its value where the kind allows), so that walking a large list streams through few cache lines; the
// blocks grow from a few objects to full size, so that the many small lists
// of a show (presets, cues' moves) stay small. The pool destroys every
// record and entry it made when it goes.
//
// The pool also keeps the list's layout stamp: it moves on whenever a record
// or entry is taken or given back and whenever the list relinks its chain,
// so that a user holding a flat copy of the list's order can tell that it
// is out of date.

class ChannelLevelC;
class ForeignLevelValueFactoryC;
class ParamLevelC;

#include <cstddef>
#include <cstdint>
#include <vector>

class LevelRecordPoolC {
public:
    LevelRecordPoolC(int kind, const ForeignLevelValueFactoryC* factory);
    // Destroys every record and entry the pool made.
    ~LevelRecordPoolC();
    LevelRecordPoolC(const LevelRecordPoolC&) = delete;
    LevelRecordPoolC& operator=(const LevelRecordPoolC&) = delete;

    // A detached entry in the state of a new one (reused or made).
    ParamLevelC* TakeEntry();
    // Takes back an entry of this pool that is no longer linked anywhere.
    void GiveEntry(ParamLevelC* entry);
    // A detached empty record of the pool's kind (reused or made), with this
    // pool as its pool.
    ChannelLevelC* TakeRecord();
    // Takes back a cleared record of this pool that is no longer linked
    // anywhere.
    void GiveRecord(ChannelLevelC* record);
    // Room for that many more records and entries: what the free lists and
    // the last blocks cannot hand out is made as one block of exactly the
    // rest (a list loading a known number of records takes no more than it
    // holds). Later blocks grow as before.
    void Reserve(std::size_t records, std::size_t entries);

    int GetKind() const { return m_kind; }
    const ForeignLevelValueFactoryC* GetFactory() const { return m_factory; }

    // Moves the layout stamp on (the list's chain of records was relinked).
    void NoteLayoutChange() { ++m_layoutStamp; }
    // Changes with every change of the list's layout (wraps; compare for
    // equality only).
    std::uint32_t GetLayoutStamp() const { return m_layoutStamp; }

    // Raw storage for objects of one type: each block holds `used` objects
    // made in the first of its `capacity` slots (of the type's stride, see
    // the source); new objects come from the last block.
    struct BlockS {
        void* storage;
        std::size_t capacity;
        std::size_t used;
    };
    struct BlocksS {
        std::vector<BlockS> blocks;
        std::size_t freeCount = 0; // on the pool's free list
    };

private:
    // The bytes from one entry of a block to the next: the entry, and the
    // value of its kind where the pool makes that beside it.
    static std::size_t EntryStride(int kind);

    int m_kind;
    std::uint32_t m_layoutStamp;
    const ForeignLevelValueFactoryC* m_factory;
    ParamLevelC* m_freeEntries;
    ChannelLevelC* m_freeRecords;
    BlocksS m_entries;
    BlocksS m_records;
};
