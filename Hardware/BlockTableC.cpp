/*
 * Stores display blocks in reusable slots and finds them again by handle. Find and Release both go
 * through Lookup, which accepts a handle only while its slot is in use and the generation still
 * matches.
 */
#include "Hardware/BlockTableC.h"

#include <utility>

std::int32_t BlockTableC::Add(DisplayBlockC block)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::size_t index = 0;
    while (index < m_slots.size() && m_slots[index].used)
        ++index;
    if (index == m_slots.size()) {
        // The slot number is index + 1 and has to fit in 16 bits, so the table stops growing at
        // 65535 slots.
        if (m_slots.size() >= SLOT_MASK)
            return NO_BLOCK;
        m_slots.emplace_back();
    }
    SlotC& slot = m_slots[index];
    slot.used = true;
    slot.block = std::move(block);
    // The first slot in generation 1 gives 0x00010001. Counting slots from 1 keeps a handle from
    // equalling NO_BLOCK.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(slot.generation) << 16) | (index + 1));
}

BlockTableC::SlotC* BlockTableC::Lookup(std::int32_t handle)
{
    const std::uint32_t raw = static_cast<std::uint32_t>(handle);
    const std::uint32_t index = raw & SLOT_MASK;
    if (index == 0 || index > m_slots.size())
        return nullptr;
    SlotC& slot = m_slots[index - 1];
    return slot.used && slot.generation == (raw >> 16) ? &slot : nullptr;
}

std::optional<DisplayBlockC> BlockTableC::Find(std::int32_t handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    SlotC* slot = Lookup(handle);
    if (slot == nullptr)
        return std::nullopt;
    return slot->block;
}

void BlockTableC::Release(std::int32_t handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    SlotC* slot = Lookup(handle);
    if (slot == nullptr)
        return;
    slot->used = false;
    slot->block = {};
    // Runs 1 to 32767 and then back to 1, so the handle's top bit stays clear and the handle
    // positive.
    slot->generation = static_cast<std::uint16_t>(slot->generation % GENERATION_MASK + 1);
}
