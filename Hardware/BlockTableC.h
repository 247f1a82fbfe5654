#pragma once
// The display blocks that the LCD commands (EV_LCDGRAPHICSFILL,
// EV_LCDGRAPHICSWRITEBITMAP, EV_LCDTEXTWRITE) refer to: the command's 32-bit
// value is a handle into this table (slot number in the low 16 bits, the
// slot's generation count above), so a stale or forged value finds nothing
// instead of reading memory. The sender adds a block, sends the handle, and
// releases the block when the echo with the same handle comes back; a
// released slot's generation moves on, so its old handle no longer matches.
//
// Locking: every call takes m_lock.

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

struct DisplayBlockC {
    // Fill and bitmap blocks: page, x, y, width, height; a text block: its
    // four small fields in the first four.
    std::int32_t fields[5] = {};
    std::uint8_t fillByte = 0;
    // The bitmap's bytes, or the text block's 14 text bytes.
    std::vector<std::uint8_t> bytes;
};

class BlockTableC {
public:
    static constexpr std::int32_t NO_BLOCK = 0;

    std::int32_t Add(DisplayBlockC block);
    // A copy of the block, none for an unknown or released handle.
    std::optional<DisplayBlockC> Find(std::int32_t handle);
    void Release(std::int32_t handle);

private:
    struct SlotC {
        std::uint16_t generation = 1;
        bool used = false;
        DisplayBlockC block;
    };
    static constexpr std::uint32_t SLOT_MASK = 0xFFFF;
    static constexpr std::uint16_t GENERATION_MASK = 0x7FFF;

    SlotC* Lookup(std::int32_t handle); // needs m_lock held

    std::mutex m_lock;
    std::vector<SlotC> m_slots; // guarded by m_lock
};
