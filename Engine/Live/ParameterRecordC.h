#pragma once
// One channel parameter in the parameter store: the live sources that
// contribute to it now, by change kind and number, and its four output
// values (stages 0..3, entries of the level store's output lists). The
// record owns none of the values, but lends each output its progress block
// (elapsed and state), and the source its outputs copy one more, so that
// all a fade moves on every tick lies in one cache line of the record; it
// takes them back before it goes.
//
// Used only by ParameterStoreC, under its lock.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ParamProgressC.h"

class ParamValueC;

class alignas(128) ParameterRecordC {
public:
    // Sources of one kind in ascending number order. A record rarely holds
    // more than one of a kind, and the tick walks them every time: the first
    // lives in the record itself, more move to the heap together.
    class SourceMap {
    public:
        using Item = std::pair<int, ParamValueC*>;
        void Set(int number, ParamValueC* value);
        void Erase(int number);
        bool empty() const { return m_size == 0; }
        std::size_t size() const { return m_size; }
        Item* begin() { return Data(); }
        Item* end() { return Data() + m_size; }
        const Item* begin() const { return const_cast<SourceMap*>(this)->Data(); }
        const Item* end() const { return begin() + m_size; }

    private:
        // The heap holds the items exactly when there are two or more.
        Item* Data() { return m_size < 2 ? &m_first : m_heap.data(); }

        Item m_first {0, nullptr};
        std::size_t m_size = 0;
        std::vector<Item> m_heap; // all items once there are two or more
    };

    // The bytes from the start that a tick reads of a record whose outputs
    // copy their one source (the short way, see shortcutSource), and of the
    // others.
    static constexpr std::size_t SHORTCUT_BYTES = 128;
    static constexpr std::size_t HOT_BYTES = 256;

    // Source flag bits.
    static constexpr std::uint16_t GRAND_MASTER = 1 << 0;
    static constexpr std::uint16_t PLAYBACKS = 1 << 1;
    static constexpr std::uint16_t ADDITIVE_SUBS = 1 << 2;
    static constexpr std::uint16_t MANUAL = 1 << 3;
    static constexpr std::uint16_t INHIBITIVE_SUBS = 1 << 4;
    static constexpr std::uint16_t PARK = 1 << 5;
    static constexpr std::uint16_t SCALED_PARK = 1 << 6;
    static constexpr std::uint16_t EFFECT = 1 << 7;

    // masterEpoch of a record whose short way copies stages 3 and 2 only.
    static constexpr std::uint32_t UPPER_STAGES = 0xffffffffu;

    ParameterRecordC(int channel, int parameter)
        : parameter(parameter)
        , channel(channel)
    {
    }
    // Outputs that still use a progress block of the record take theirs back.
    ~ParameterRecordC();
    ParameterRecordC(const ParameterRecordC&) = delete;
    ParameterRecordC& operator=(const ParameterRecordC&) = delete;

    // Records come from one arena of their own (SlabArenaC), side by side
    // in the order they are made: a tick walks every one.
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void* operator new(std::size_t /*size*/, void* where) noexcept { return where; }
    static void operator delete(void* record, std::size_t size, std::align_val_t alignment) noexcept;

    // Lends output stage s the record's block s.
    void LendProgress(int stage);
    // Lends the source the record's source block (a value that used it
    // before takes its own back) and keeps its rate, delay and time.
    void LendSourceProgress(ParamValueC& source);
    // To be recomputed at the next tick, the full way.
    void MarkDirty()
    {
        dirty = true;
        shortcutSource = nullptr;
    }

    // Stores the value under the kind (7, 8, 33, 30, 23, 14, 22, 10) and
    // sets its bit; other kinds are ignored.
    void AddSource(int kind, int number, ParamValueC* value);
    // Forgets the source (a map's bit goes when the map empties); true when
    // no flag at all is left.
    bool RemoveSource(int kind, int number);
    bool Has(std::uint16_t bit) const { return (flags & bit) != 0; }

    // What a tick reads of a record comes first (a record starts on a pair
    // of cache lines of its own): all of the short way in the first pair,
    // the rest of a record fading on one playback in the next lines; the
    // maps a bit of flags says are empty are not read.
    //
    // The progress blocks lent to the outputs of stages 0, 1, 2, 3, and to
    // the source the outputs copy (lentSource).
    ParamProgressC progress[4];
    ParamProgressC sourceProgress;
    std::uint32_t sourceChanges = 0;
    // Set after a full recompute that left every output a copy of this one
    // source (the stage above it; on stage 1 scaled by the grand master of
    // masterEpoch, 0 when the record has none): until the source changes
    // beside its progress (its change count is no longer sourceChanges), an
    // output changes in any way, the grand master's epoch moves on or the
    // record is marked dirty, a tick advances the source and copies its
    // progress into the blocks, which is what the recompute would do. With
    // masterEpoch UPPER_STAGES (a record with an effect) only stages 3 and 2
    // are such copies, and stages 1 and 0 are made again from stage 2. Null:
    // recompute. The source's progress lies in sourceProgress then, and its
    // rate, delay and time are kept here.
    ParamValueC* shortcutSource = nullptr;
    std::uint32_t masterEpoch = 0;
    std::int32_t sourceRate = 100;
    std::int32_t sourceDelay = 0;
    std::int32_t sourceTime = 0;
    int parameter;
    int channel;
    std::uint16_t flags = 0;
    bool dirty = true;
    // Of a record whose upper stages take the short way (masterEpoch
    // UPPER_STAGES): the last tick left stage 1 the copy of stage 2 (whose
    // offset is 0.0) but for the effects' offset and the level data's flag
    // (set), stage 0 the copy of stage 1, and no change counted on either
    // since. While the effects set nothing but the offset and no grand
    // master scales the record, a tick writes only their progress and
    // offset.
    bool effectOffsets = false;
    // Stages 0, 1, 2, 3.
    ParamValueC* outputs[4] = {nullptr, nullptr, nullptr, nullptr};
    SourceMap playbacks;
    ParamValueC* manual = nullptr;
    ParamValueC* park = nullptr;
    ParamValueC* scaledPark = nullptr;
    ParamValueC* effect = nullptr;
    SourceMap additiveSubs;
    SourceMap inhibitiveSubs;
    SourceMap grandMasters;
    // The value that sourceProgress was lent to (while the block is in use).
    ParamValueC* lentSource = nullptr;
};

static_assert(offsetof(ParameterRecordC, sourceChanges) + 4 == 64,
              "the progress of a record's outputs and source fills its first cache line");
static_assert(offsetof(ParameterRecordC, sourceTime) + 4 <= ParameterRecordC::SHORTCUT_BYTES,
              "the short way reads the first two cache lines of a record");
static_assert(offsetof(ParameterRecordC, outputs) + 2 * sizeof(ParamValueC*) <= ParameterRecordC::SHORTCUT_BYTES,
              "an effect record whose effects set only offsets is read in its first two cache lines");
static_assert(offsetof(ParameterRecordC, additiveSubs) <= ParameterRecordC::HOT_BYTES,
              "the fields a tick reads of most records lie in the first four cache lines");
