/*
 * Steps through a block of PDUs and keeps the vector, header and data last given, so that later
 * PDUs can inherit them. Next parses the flags and length, then the vector, then the header, and
 * checks before each that the PDU is long enough; what is left is the data. Header and data are
 * pointers into the caller's block, which must stay in place while they are used.
 */
#include "Acn/CPDUBlockWalker.h"

#include "Acn/PduEncoding.h"

// A null block counts as empty, so the first Next returns PDU_END.
CPDUBlockWalker::CPDUBlockWalker(const uint8_t* block, size_t blockLength, unsigned vectorSize,
                                 unsigned headerSize)
    : m_block(block),
      m_blockLength(block == nullptr ? 0 : blockLength),
      m_position(0),
      m_vectorSize(vectorSize),
      m_headerSize(headerSize),
      m_malformed(false),
      m_vector(0),
      m_header(nullptr),
      m_headerChanged(false),
      m_headerChangePending(false),
      m_data(nullptr),
      m_dataLength(0),
      m_haveData(false),
      m_pduOffset(0)
{
}

CPDUBlockWalker::Result CPDUBlockWalker::Fail()
{
    m_malformed = true;
    return PDU_MALFORMED;
}

CPDUBlockWalker::Result CPDUBlockWalker::Next()
{
    if (m_malformed)
        return PDU_MALFORMED;
    while (m_position < m_blockLength) {
        const size_t remaining = m_blockLength - m_position;
        const uint8_t* pdu = m_block + m_position;
        if (remaining < 2 || remaining < PDUFlagsLengthSize(pdu[0]))
            return Fail();

        bool vectorInherited = false;
        bool headerInherited = false;
        bool dataInherited = false;
        uint32_t length = 0;
        const uint8_t* p = ParsePDUFlagsLength(pdu, vectorInherited, headerInherited, dataInherited, length);
        size_t used = static_cast<size_t>(p - pdu);
        if (length == 0 || length > remaining || length < used)
            return Fail();

        if (!vectorInherited) {
            if (length < used + m_vectorSize)
                return Fail();
            switch (m_vectorSize) {
            case 1:
                p = ParseVector1(p, m_vector);
                break;
            case 2:
                p = ParseVector2(p, m_vector);
                break;
            case 4:
                p = ParseVector4(p, m_vector);
                break;
            default:
                return Fail();
            }
            used += m_vectorSize;
        }
        if (!headerInherited) {
            if (length < used + m_headerSize)
                return Fail();
            m_header = p;
            // Kept pending until a PDU is returned, so a header carried by a skipped PDU is still
            // reported as a change on the next one found.
            m_headerChangePending = true;
            p += m_headerSize;
            used += m_headerSize;
        }

        // Moves on by the whole PDU before the data is looked at, so that the skip below continues
        // with the following PDU.
        m_position += length;
        if (!dataInherited) {
            m_data = p;
            // With a length of 20, 2 bytes of flags and length, a 1-byte vector and a 2-byte
            // header, used is 5 and 15 bytes of data remain.
            m_dataLength = static_cast<uint32_t>(length - used);
            m_haveData = true;
        } else if (!m_haveData) {
            continue; // nothing to inherit: skipped without error
        }
        m_pduOffset = static_cast<size_t>(pdu - m_block);
        m_headerChanged = m_headerChangePending;
        m_headerChangePending = false;
        return PDU_FOUND;
    }
    return PDU_END;
}
