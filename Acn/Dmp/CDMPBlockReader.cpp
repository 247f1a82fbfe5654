/*
 * Walks a block of DMP PDUs and reads the addresses and values inside each one. Next moves to the
 * following PDU and sets the vector, header and data that ReadAddress, ReadValue and Skip then
 * work on through a shared cursor. Fields a PDU leaves out are inherited from the one before, so
 * PDUs must be taken in order. Relative addresses also build on the last address read.
 */
#include "Acn/Dmp/CDMPBlockReader.h"

#include "Acn/Dmp/DmpWire.h"
#include "Acn/PduEncoding.h"

CDMPBlockReader::CDMPBlockReader(const uint8_t* block, size_t length)
    : m_block(block), m_length(block != nullptr ? length : 0)
{
}

bool CDMPBlockReader::Next()
{
    while (!m_stopped) {
        // Each refusal below returns with this still set, so one malformed PDU ends the block and
        // later calls also give false.
        m_stopped = true;  // until this PDU proves whole
        if (m_length - m_position < 2)
            return false;
        const uint8_t* pdu = m_block + m_position;
        const size_t flagsLength = PDUFlagsLengthSize(pdu[0]);
        if (m_length - m_position < flagsLength)
            return false;
        bool vectorInherited = false;
        bool headerInherited = false;
        bool dataInherited = false;
        uint32_t length = 0;
        const uint8_t* position = UnpackFlagsLength(pdu, vectorInherited, headerInherited, dataInherited, length);
        // The length counts the whole PDU with its flags. The lower bound makes each step move
        // forward; the upper keeps m_position within the block, so the subtractions above cannot
        // wrap.
        if (length < flagsLength || length > m_length - m_position)
            return false;
        m_position += length;
        const uint8_t* end = pdu + length;
        // The first PDU has no predecessor to inherit from.
        if (m_first && (vectorInherited || headerInherited || dataInherited))
            return false;

        uint32_t vector = m_vector;
        if (!vectorInherited) {
            if (position >= end)
                return false;
            position = UnpackVector(position, vector);
        }
        if (vector > DMP_VECTOR_MAX)
            return false;
        uint8_t header = m_header;
        if (!headerInherited) {
            if (position >= end)
                return false;
            position = UnpackByte(position, header);
        }
        // A relative address needs an earlier one to add to.
        if (m_first && (header & DMP_HEADER_RELATIVE) != 0)
            return false;
        if (dataInherited && !m_haveData)
            return false;

        m_stopped = false;
        m_first = false;
        m_vector = vector;
        m_header = header;
        m_dataInherited = dataInherited;
        // Inherited data keeps the old pointer, length and saved address; new data makes the saved
        // address stale.
        if (!dataInherited) {
            m_data = position;
            m_dataLength = static_cast<uint32_t>(end - position);
            m_haveData = true;
            m_haveSaved = false;
        }
        m_cursor = 0;
        // A PDU with vector 0 is passed over, but its vector, header and data stay in place for
        // the next PDU to inherit.
        if (vector != 0)
            return true;
    }
    return false;
}

void CDMPBlockReader::ResetLastAddresses()
{
    m_haveSaved = false;
    m_last[0] = 0;
    m_last[1] = 0;
}

bool CDMPBlockReader::ReadAddress(CDMPAddress& address, uint8_t* mapType)
{
    if (m_vector < DMP_GET_PROPERTY || m_vector > DMP_REJECT_SUBSCRIPTION || Remaining() == 0)
        return false;
    bool isVirtual = false;
    bool relative = false;
    uint8_t kind = 0;
    uint8_t sizeCode = 0;
    UnpackAddressType(&m_header, isVirtual, relative, kind, sizeCode);
    if (sizeCode == DMP_SIZE_CODE_INVALID) {
        ResetLastAddresses();
        // With the size unknown, the next field cannot be found, so the rest of the data is given
        // up.
        m_cursor = m_dataLength;
        return false;
    }

    CDMPAddress raw;
    uint8_t map = 0;
    uint32_t consumed = 0;
    // Inherited data reuses its first address as saved before relative resolution, so the offset
    // is applied again. After address 10, a relative 5 gives 15, and a PDU inheriting that data
    // gives 20.
    if (m_dataInherited && m_cursor == 0 && m_haveSaved) {
        raw = m_saved;
        map = m_savedMapType;
        consumed = m_savedLength;
        if (consumed > Remaining()) {
            m_cursor = m_dataLength;
            return false;
        }
    } else {
        // A range has address, increment and count. A mapped range with 2-octet fields takes 1 + 3
        // * 2 = 7 octets.
        const uint32_t fields = kind == DMP_KIND_SINGLE ? 1u : 3u;
        consumed = (m_vector == DMP_MAP_PROPERTY ? 1u : 0u) + fields * DmpSizeFromCode(sizeCode);
        if (consumed > Remaining()) {
            m_cursor = m_dataLength;
            return false;
        }
        const uint8_t* position = Cursor();
        if (m_vector == DMP_MAP_PROPERTY)
            position = UnpackByte(position, map);
        uint8_t addressSize = 0;
        UnpackAddress(position, kind, sizeCode, raw, addressSize);
        raw.relative = relative;
        raw.isVirtual = isVirtual;
        if (m_cursor == 0 && !m_dataInherited) {
            m_haveSaved = true;
            m_saved = raw;
            m_savedMapType = map;
            m_savedLength = consumed;
        }
    }
    m_cursor += consumed;

    // Virtual and actual addresses each keep their own last address.
    const size_t space = raw.isVirtual ? 1 : 0;
    if (raw.relative) {
        raw.address += m_last[space];
        raw.relative = false;
    }
    // Must follow the addition above, since the range's end depends on its resolved start. After
    // 100, increment 2, count 3, the last is 104, and a relative 1 then means 105.
    m_last[space] = raw.LastAddress();
    if (mapType != nullptr)
        *mapType = map;
    address = raw;
    return true;
}

int32_t CDMPBlockReader::ReadValue(uint32_t type, int32_t& length, void* out)
{
    const int32_t result = UnpackData(Cursor(), static_cast<int32_t>(Remaining()), length, out, type);
    // The cursor moves only on success, by the value's encoded size, so a failed read can be
    // retried or skipped.
    if (result == 0)
        m_cursor += DmpWireSize(type, static_cast<uint32_t>(length));
    return result;
}

bool CDMPBlockReader::Skip(uint32_t n)
{
    // Skipping past the end is refused and leaves the cursor where it was.
    if (n > Remaining())
        return false;
    m_cursor += n;
    return true;
}
