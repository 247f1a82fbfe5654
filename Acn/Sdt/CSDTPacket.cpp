/*
 * Builds and recognises storage that starts with the mark, so a new[] copy can be told from a
 * received buffer.
 */
#include "Acn/Sdt/CSDTPacket.h"

#include <cstring>

uint8_t* CSDTPacket::NewOutOfSequenceCopy(const uint8_t* data, uint32_t length, uint32_t& storageLength)
{
    // With the 12-byte mark, 100 bytes of data give a storageLength of 112.
    storageLength = static_cast<uint32_t>(OUT_OF_SEQUENCE_MARK_SIZE) + length;
    uint8_t* storage = new uint8_t[storageLength];
    std::memcpy(storage, OUT_OF_SEQUENCE_MARK, OUT_OF_SEQUENCE_MARK_SIZE);
    if (length > 0)
        std::memcpy(storage + OUT_OF_SEQUENCE_MARK_SIZE, data, length);
    return storage;
}

bool CSDTPacket::IsOutOfSequenceCopy() const
{
    return m_storage != nullptr && m_length >= OUT_OF_SEQUENCE_MARK_SIZE &&
           std::memcmp(m_storage, OUT_OF_SEQUENCE_MARK, OUT_OF_SEQUENCE_MARK_SIZE) == 0;
}
