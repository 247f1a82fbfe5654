#pragma once
// Slots of one size for objects that a hot walk reads by the thousand (the
// live values, the parameter store's records). Each walk of thousands of
// objects spread over a heap of small allocations touches thousands of 4 KiB
// pages, and each page costs an address translation; the arena carves its
// slots out of 2 MiB blocks that the kernel is asked to back with huge pages
// (MADV_HUGEPAGE; where it is not granted the slots still lie side by side),
// in the order they are asked for. A block is offered for a huge page only
// once half of it is handed out: a huge page is resident as a whole, and
// the arena's last block is mostly empty. Freed slots are handed out again first;
// the blocks stay until the arena goes (the arenas behind the classes'
// own operator new live as long as the process).
//
// Thread-safe: its own mutex guards the free list and the blocks.

#include <cstddef>
#include <mutex>
#include <vector>

class SlabArenaC {
public:
    static constexpr std::size_t BLOCK_BYTES = std::size_t {2} << 20;

    // Slots of at least slotSize bytes, aligned to alignment (a power of
    // two; at least that of a pointer).
    SlabArenaC(std::size_t slotSize, std::size_t alignment);
    ~SlabArenaC();
    SlabArenaC(const SlabArenaC&) = delete;
    SlabArenaC& operator=(const SlabArenaC&) = delete;

    // An uninitialised slot; throws std::bad_alloc when no block can be had.
    void* Allocate();
    // Gives back a slot of this arena (null is ignored).
    void Free(void* slot);

    // For a class's own operator new and delete: a slot for one object of
    // the slot's size at no stricter alignment than the arena's (0: the
    // default alignment of new), the global heap for anything else.
    void* AllocateFor(std::size_t size, std::size_t alignment);
    void FreeFor(void* object, std::size_t size, std::size_t alignment) noexcept;

    std::size_t SlotSize() const { return m_slotSize; }
    std::size_t BlockCount();

private:
    struct FreeSlot {
        FreeSlot* next;
    };

    const std::size_t m_slotSize;
    const std::size_t m_alignment;
    const std::size_t m_objectSize;
    std::mutex m_lock;
    FreeSlot* m_free = nullptr;
    unsigned char* m_next = nullptr; // the unused rest of the last block
    unsigned char* m_end = nullptr;
    bool m_lastBlockAdvised = false; // the last block was offered for a huge page
    std::vector<void*> m_blocks;
};
