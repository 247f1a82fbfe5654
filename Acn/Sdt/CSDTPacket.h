#pragma once
// A received datagram (or an out-of-sequence copy of one) handed to a
// protocol handler without copying: the entries give each client block
// meant for a local component by offset and length inside the storage.
// The reference count changes atomically, since several handlers may hold
// one packet; the holder that brings it to 0 or below calls
// ISDT::ReleaseData.

#include "Acn/Sdt/CSessionID.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

struct CSDTPacketEntry {
    int32_t sender = -1;    // the leader's component handle
    int32_t receiver = -1;  // the local member's component handle
    CSessionID session;
    uint16_t offset = 0;  // of the block's data from the start of the storage
    uint16_t length = 0;
    uint8_t flags = 0;  // set by the inbound channel
};

class CSDTPacket {
public:
    // The first bytes of storage that an inbound channel's out-of-sequence
    // queue made (freed with delete[], never given to the socket library).
    static constexpr char OUT_OF_SEQUENCE_MARK[] = "SDTOOSPacket";
    static constexpr size_t OUT_OF_SEQUENCE_MARK_SIZE = 12;

    CSDTPacket(uint8_t* storage, uint32_t length, CSDTPacketEntry* entries, uint32_t entryCount)
        : m_storage(storage), m_length(length), m_entries(entries), m_entryCount(entryCount)
    {
    }
    virtual ~CSDTPacket() = default;
    CSDTPacket(const CSDTPacket&) = delete;
    CSDTPacket& operator=(const CSDTPacket&) = delete;

    // Adds n and gives the new count.
    virtual int32_t AddRef(int32_t n) { return m_references.fetch_add(n) + n; }
    // Subtracts one and gives the new count.
    virtual int32_t Release() { return m_references.fetch_sub(1) - 1; }

    // A copy of length bytes behind the mark, in storage that ReleaseData
    // frees; the data starts at OUT_OF_SEQUENCE_MARK_SIZE.
    static uint8_t* NewOutOfSequenceCopy(const uint8_t* data, uint32_t length, uint32_t& storageLength);
    // The storage begins with the mark.
    bool IsOutOfSequenceCopy() const;

    uint8_t* Storage() const { return m_storage; }
    uint32_t Length() const { return m_length; }
    CSDTPacketEntry* Entries() const { return m_entries; }
    uint32_t EntryCount() const { return m_entryCount; }

private:
    uint8_t* m_storage;
    uint32_t m_length;
    CSDTPacketEntry* m_entries;  // new[]
    uint32_t m_entryCount;
    std::atomic<int32_t> m_references{0};
};
