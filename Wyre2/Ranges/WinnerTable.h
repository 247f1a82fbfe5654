#pragma once
// Which slot wins each address of a shared merge range: 4-bit entries, two
// addresses per byte, the address at even offset i in the low nibble of
// byte i / 2, at odd offset in the high nibble.

#include <cstdint>
#include <vector>

namespace Wyre2 {

class WinnerTable {
public:
    // ceil(n / 2) zeroed bytes; false for n = 0.
    bool Allocate(uint32_t entries);
    // A new buffer of ceil(n / 2) bytes keeping what fits, zeros after; false for n = 0.
    bool Resize(uint32_t entries);
    void Free();
    bool IsAllocated() const { return !m_bytes.empty(); }
    uint32_t ByteCount() const { return static_cast<uint32_t>(m_bytes.size()); }

    uint8_t Get(uint32_t offset) const
    {
        const uint8_t byte = m_bytes[offset >> 1];
        return (offset & 1) != 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
    }
    void Set(uint32_t offset, uint8_t slot)
    {
        uint8_t& byte = m_bytes[offset >> 1];
        byte = (offset & 1) != 0 ? static_cast<uint8_t>((byte & 0x0F) | (slot << 4))
                                 : static_cast<uint8_t>((byte & 0xF0) | (slot & 0x0F));
    }
    // Copies count entries from offset on into the destination from its start:
    // byte-wise when the offset is even, nibble by nibble when it is odd.
    void CopyNibbles(WinnerTable& destination, uint32_t from, uint32_t count) const;

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace Wyre2
