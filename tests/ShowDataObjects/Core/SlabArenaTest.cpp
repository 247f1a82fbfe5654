// The slab arena behind the live values and the parameter store's records.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/SlabArenaC.h"
#include "ShowDataObjects/Objects/EffectPlaybackC.h"

namespace {

std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

} // namespace

TEST(SlabArena, SlotsAreAlignedApartAndFillABlockBeforeTheNext)
{
    struct Case {
        std::size_t size;
        std::size_t alignment;
        std::size_t slot; // the size each slot takes
    };
    const Case cases[] = {{192, 64, 192}, {200, 64, 256}, {1, 1, sizeof(void*)}, {384, 128, 384}};
    for (const Case& c : cases) {
        SlabArenaC arena(c.size, c.alignment);
        EXPECT_EQ(arena.SlotSize(), c.slot) << c.size;
        const std::size_t perBlock = SlabArenaC::BLOCK_BYTES / c.slot;
        std::vector<void*> slots;
        for (std::size_t i = 0; i < perBlock; ++i)
            slots.push_back(arena.Allocate());
        EXPECT_EQ(arena.BlockCount(), 1u) << c.size;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(Address(slots[i]) % c.alignment, 0u);
            if (i > 0) {
                ASSERT_EQ(Address(slots[i]) - Address(slots[i - 1]), c.slot) << c.size << " slot " << i;
            }
        }
        void* next = arena.Allocate();
        EXPECT_EQ(arena.BlockCount(), 2u) << c.size;
        EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).count(next), 0u);
        for (void* slot : slots)
            arena.Free(slot);
        arena.Free(next);
        arena.Free(nullptr); // ignored
    }
}

TEST(SlabArena, FreedSlotsAreHandedOutAgainBeforeNewOnes)
{
    SlabArenaC arena(48, 16);
    void* a = arena.Allocate();
    void* b = arena.Allocate();
    void* c = arena.Allocate();
    arena.Free(b);
    arena.Free(a);
    EXPECT_EQ(arena.Allocate(), a); // the last freed first
    EXPECT_EQ(arena.Allocate(), b);
    void* d = arena.Allocate();
    EXPECT_EQ(Address(d) - Address(c), arena.SlotSize()); // then the block goes on
    for (void* slot : {a, b, c, d})
        arena.Free(slot);
    EXPECT_EQ(arena.BlockCount(), 1u);
}

// A class's own operator new takes a slot only for one object of the slot's
// size at the arena's alignment or less; anything else comes from the heap.
TEST(SlabArena, OtherSizesAndStricterAlignmentsGoToTheHeap)
{
    SlabArenaC arena(48, 16);
    void* slot = arena.AllocateFor(48, 16);
    void* larger = arena.AllocateFor(64, 0);
    void* stricter = arena.AllocateFor(48, 64);
    EXPECT_EQ(Address(stricter) % 64, 0u);
    void* next = arena.AllocateFor(48, 0);
    EXPECT_EQ(Address(next) - Address(slot), arena.SlotSize()); // the others took no slot
    arena.FreeFor(larger, 64, 0);
    arena.FreeFor(stricter, 48, 64);
    arena.FreeFor(next, 48, 0);
    EXPECT_EQ(arena.Allocate(), next);
    arena.Free(next);
    arena.Free(slot);
}

// Values are slots of the arena: each lies a whole number of value sizes
// into a block of its own alignment; a value that goes leaves its slot to
// the next one made.
TEST(SlabArena, LiveValuesComeFromTheArena)
{
    std::vector<std::unique_ptr<ParamValueC>> values;
    for (int i = 0; i < 8; ++i)
        values.push_back(std::make_unique<ParamValueC>());
    for (const auto& value : values)
        EXPECT_EQ(Address(value.get()) % SlabArenaC::BLOCK_BYTES % sizeof(ParamValueC), 0u);
    ParamValueC* freed = values[3].get();
    values[3]->Start(40.0, 500, 0);
    values[3].reset();
    std::unique_ptr<ParamValueC> again(new ParamValueC());
    EXPECT_EQ(again.get(), freed);
    EXPECT_EQ(again->GetTime(), -1); // made fresh in the slot

    // Effect values take slots that start on cache lines.
    const std::size_t effectSlot = (sizeof(EffectPlaybackC) + 63) / 64 * 64;
    std::vector<std::unique_ptr<EffectPlaybackC>> effects;
    for (int i = 0; i < 8; ++i)
        effects.push_back(std::make_unique<EffectPlaybackC>());
    for (const auto& effect : effects)
        EXPECT_EQ(Address(effect.get()) % SlabArenaC::BLOCK_BYTES % effectSlot, 0u);
}
