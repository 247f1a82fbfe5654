/*
 * Hands out fixed-size slots from the free list first, then from the unused rest of the newest
 * block, and allocates a new block when neither can serve. A freed slot holds the list link in its
 * own first bytes, so the list needs no memory of its own. In AddressSanitizer builds, block
 * memory that is not handed out stays poisoned, and a slot is unpoisoned before it is read or
 * returned.
 */
#include "ShowDataObjects/Core/SlabArenaC.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEK_SLAB_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VEK_SLAB_ASAN)
#define VEK_SLAB_ASAN 1
#endif

#if defined(VEK_SLAB_ASAN)
#include <sanitizer/asan_interface.h>
#define VEK_SLAB_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VEK_SLAB_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VEK_SLAB_POISON(address, size) ((void)(address), (void)(size))
#define VEK_SLAB_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

std::size_t RoundUp(std::size_t size, std::size_t alignment)
{
    return (size + alignment - 1) / alignment * alignment;
}

} // namespace

// The slot size is a multiple of the alignment so that slots laid end to end all stay aligned.
// With 8-byte pointers, 20 bytes at alignment 4 become 24 bytes at alignment 8, while m_objectSize
// keeps the 20 that AllocateFor compares with.
SlabArenaC::SlabArenaC(std::size_t slotSize, std::size_t alignment)
    : m_slotSize(RoundUp(slotSize < sizeof(FreeSlot) ? sizeof(FreeSlot) : slotSize,
                         alignment < alignof(FreeSlot) ? alignof(FreeSlot) : alignment)),
      m_alignment(alignment < alignof(FreeSlot) ? alignof(FreeSlot) : alignment),
      m_objectSize(slotSize)
{
}

SlabArenaC::~SlabArenaC()
{
    for (void* block : m_blocks) {
        VEK_SLAB_UNPOISON(block, BLOCK_BYTES);
        std::free(block);
    }
}

void* SlabArenaC::Allocate()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_free != nullptr) {
        FreeSlot* slot = m_free;
        VEK_SLAB_UNPOISON(slot, m_slotSize);
        m_free = slot->next;
        return slot;
    }
    if (m_next == nullptr || static_cast<std::size_t>(m_end - m_next) < m_slotSize) {
        void* block = std::aligned_alloc(BLOCK_BYTES, BLOCK_BYTES);
        if (block == nullptr)
            throw std::bad_alloc();
        // Until the block is listed the destructor cannot find it, so a failing push_back has to
        // release it here.
        try {
            m_blocks.push_back(block);
        } catch (...) {
            std::free(block);
            throw;
        }
        VEK_SLAB_POISON(block, BLOCK_BYTES);
        m_next = static_cast<unsigned char*>(block);
        m_end = m_next + BLOCK_BYTES;
        m_lastBlockAdvised = false;
    }
    void* slot = m_next;
    m_next += m_slotSize;
    // With 24-byte slots this first holds at the 43691st slot carved from the block; slots reused
    // from the free list do not count.
    if (!m_lastBlockAdvised && static_cast<std::size_t>(m_end - m_next) <= BLOCK_BYTES / 2) {
        // A request the kernel may turn down: the slots work either way.
        (void)::madvise(m_end - BLOCK_BYTES, BLOCK_BYTES, MADV_HUGEPAGE);
        m_lastBlockAdvised = true;
    }
    VEK_SLAB_UNPOISON(slot, m_slotSize);
    return slot;
}

void SlabArenaC::Free(void* slot)
{
    if (slot == nullptr)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    FreeSlot* freed = static_cast<FreeSlot*>(slot);
    freed->next = m_free;
    m_free = freed;
    VEK_SLAB_POISON(slot, m_slotSize);
}

std::size_t SlabArenaC::BlockCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blocks.size();
}

void* SlabArenaC::AllocateFor(std::size_t size, std::size_t alignment)
{
    if (size == m_objectSize && alignment <= m_alignment)
        return Allocate();
    if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        return ::operator new(size, std::align_val_t {alignment});
    return ::operator new(size);
}

// Repeats the test of AllocateFor, so size and alignment must be those of the allocation, or the
// object goes back to the wrong heap.
void SlabArenaC::FreeFor(void* object, std::size_t size, std::size_t alignment) noexcept
{
    if (size == m_objectSize && alignment <= m_alignment)
        Free(object);
    else if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(object, std::align_val_t {alignment});
    else
        ::operator delete(object);
}
