#pragma once
// Walks one block of PDUs of a layer with a fixed vector size (1, 2 or 4)
// and header size, applying the inheritance rules: a PDU without V keeps the
// current vector (0 at the start of the block), one without H keeps the
// previous header (none at the start), one without D reuses the previous
// PDU's data (position and length). A PDU that would inherit data when there
// is none is skipped without error.
//
// Every read stays inside the block: a PDU is malformed when fewer than 2
// bytes remain (3 for the 20-bit form), its length is 0, shorter than its
// own flags and length, larger than what remains of the block, or too short
// for the vector and header it says it has. A malformed PDU ends the walk;
// the PDUs returned before it stay valid.
//
//   CPDUBlockWalker walker(data, length, 1, 0);
//   while (walker.Next() == CPDUBlockWalker::PDU_FOUND) { ... walker.Vector() ... }

#include <cstddef>
#include <cstdint>

class CPDUBlockWalker {
public:
    enum Result { PDU_FOUND, PDU_END, PDU_MALFORMED };

    CPDUBlockWalker(const uint8_t* block, size_t blockLength, unsigned vectorSize, unsigned headerSize);

    // Moves to the next PDU that carries data. PDU_END once the block is used
    // up; PDU_MALFORMED (and from then on always) for a malformed PDU.
    Result Next();

    // The fields of the PDU that Next found.
    uint32_t Vector() const { return m_vector; }
    // The current header (headerSize bytes), or null when no PDU of the
    // block has given one yet.
    const uint8_t* Header() const { return m_header; }
    // True when the header came from a PDU after the one Next found before
    // (inherited headers do not count): a new sender at the root layer.
    bool HeaderChanged() const { return m_headerChanged; }
    const uint8_t* Data() const { return m_data; }
    uint32_t DataLength() const { return m_dataLength; }
    // Offset of the found PDU from the start of the block.
    size_t PduOffset() const { return m_pduOffset; }

private:
    Result Fail();

    const uint8_t* m_block;
    size_t m_blockLength;
    size_t m_position;
    unsigned m_vectorSize;
    unsigned m_headerSize;
    bool m_malformed;

    uint32_t m_vector;
    const uint8_t* m_header;
    bool m_headerChanged;
    bool m_headerChangePending;
    const uint8_t* m_data;
    uint32_t m_dataLength;
    bool m_haveData;
    size_t m_pduOffset;
};
