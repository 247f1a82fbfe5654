#pragma once
// Reads one received DMP PDU block (DmpWire.h) message by message, applying
// vector, header and data inheritance, and resolves the addresses of each
// message. Every read stays inside the block and inside the PDU.
//
// Next stops the block (PDU_END) when:
//   - fewer than 2 octets remain, or a PDU's length is shorter than its
//     flags and length or runs past the block;
//   - the first PDU inherits any field or carries a relative address;
//   - a vector or header is missing from the PDU, or data is inherited
//     before any PDU gave data;
//   - a vector above 16 arrives (the PDUs before it stay read).
// PDUs of vector 0 are passed over.
//
// Within a message, ReadAddress takes the next address (vectors 1 to 13;
// for vector 5 after the map-type octet) and the caller reads that
// address's values with ReadValue or Skip. In a PDU that inherits its data,
// the first address is the previous PDU's (as it was read) and the data
// position follows it. A relative address is added to the last address of
// its space (actual or virtual), in 32-bit wrapping arithmetic; the last
// address of the space then becomes the range's last address. An address of
// size code 3 ends the message: the saved address and the space's last
// address are cleared and the rest of the data is skipped.
//
//   CDMPBlockReader reader(block, length);
//   while (reader.Next()) {
//       CDMPAddress address;
//       while (reader.ReadAddress(address)) { ... reader.ReadValue(...) ... }
//   }

#include "Acn/Dmp/CDMPAddress.h"

#include <cstddef>
#include <cstdint>

class CDMPBlockReader {
public:
    CDMPBlockReader(const uint8_t* block, size_t length);

    // Moves to the next message; false at the end of the block.
    bool Next();

    uint32_t Vector() const { return m_vector; }
    uint8_t Header() const { return m_header; }
    // The message's data (address and values) and its length.
    const uint8_t* Data() const { return m_data; }
    uint32_t DataLength() const { return m_dataLength; }
    bool DataInherited() const { return m_dataInherited; }
    // Octets of the message's data not yet read.
    uint32_t Remaining() const { return m_dataLength - m_cursor; }
    const uint8_t* Cursor() const { return m_data + m_cursor; }

    // The next address of the message, resolved as absolute (relative
    // false); mapType gets the map-type octet of vector 5. False when the
    // data is used up, too short for the address, or the size code is 3.
    bool ReadAddress(CDMPAddress& address, uint8_t* mapType = nullptr);
    // Decodes one value with UnpackData and moves past it; the result is
    // UnpackData's (length as there); nothing moves on failure.
    int32_t ReadValue(uint32_t type, int32_t& length, void* out);
    // Moves past n octets; false (and nothing moves) when fewer remain.
    bool Skip(uint32_t n);

private:
    void ResetLastAddresses();

    const uint8_t* m_block;
    size_t m_length;
    size_t m_position = 0;
    bool m_first = true;
    bool m_stopped = false;

    uint32_t m_vector = 0;
    uint8_t m_header = 0;
    bool m_haveData = false;
    bool m_dataInherited = false;
    const uint8_t* m_data = nullptr;
    uint32_t m_dataLength = 0;
    uint32_t m_cursor = 0;

    // The first address read from the current data, for inheriting PDUs.
    bool m_haveSaved = false;
    bool m_savedFromThisData = false;
    CDMPAddress m_saved;
    uint8_t m_savedMapType = 0;
    uint32_t m_savedLength = 0;
    // Last address of the actual [0] and virtual [1] spaces.
    uint32_t m_last[2] = {0, 0};
};
