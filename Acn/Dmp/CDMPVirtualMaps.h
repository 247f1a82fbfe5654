#pragma once
// The device side of DMP virtual addresses: one CVirtualAddressMap per
// controller (at most MAX_MAPS), the operations that change them and the
// translation of a received virtual address into actual ones. Replies go
// out through the engine (AllocateMapReply, MapPropertyFail: one reason
// code, to the member, flushed). Part of the engine's state: needs the DMP
// library's lock held.
//
// Results: 0 done; 1 refused (full, a bad value size, or more entries than
// the caller's arrays hold); 3 not the session's leader or no map.

#include "Acn/Dmp/CDMPAddress.h"
#include "Acn/Dmp/CVirtualAddressMap.h"
#include "Acn/Sdt/CSessionID.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CDMPEngine;

// TranslateVirtAddr's arrays (the caller's) and results.
struct DMPTranslation {
    CDMPAddress* entries = nullptr;
    uint16_t* offsets = nullptr;  // of each entry's value in the data
    uint32_t capacity = 0;        // of both arrays
    uint32_t entryCount = 0;
    uint32_t dataLength = 0;  // the values of the mapped virtual addresses
    uint32_t remaining = 0;   // the rest of the data
};

class CDMPVirtualMaps {
public:
    static constexpr size_t MAX_MAPS = 10;
    // Reason codes of the replies.
    static constexpr uint8_t REASON_BAD_SIZE = 1;
    static constexpr uint8_t REASON_NO_RESOURCES = 7;
    static constexpr uint8_t REASON_NOT_LEADER = 8;
    static constexpr uint8_t REASON_NO_MAP = 9;

    explicit CDMPVirtualMaps(CDMPEngine& engine) : m_engine(engine) {}

    int32_t AllocateVirtualMap(const CSessionID& session, int32_t controller, int32_t member);
    int32_t DeallocateVirtualMap(const CSessionID& session, int32_t controller);
    // values: the virtual addresses in host form, dataLength octets.
    int32_t MapVirtualAddresses(const CSessionID& session, int32_t controller, int32_t member,
                                const CDMPAddress& actual, uint32_t dataLength, const uint8_t* values);
    int32_t UnmapVirtualAddresses(const CSessionID& session, int32_t controller, const CDMPAddress& actual);
    // Each mapped virtual address of the range becomes one entry per run of
    // its actual addresses (equal steps upwards); never writes past the
    // arrays' capacity.
    int32_t TranslateVirtAddr(const CSessionID& session, int32_t controller, int32_t member,
                              const CDMPAddress& address, uint32_t dataLength, DMPTranslation& out);

    const CVirtualAddressMap* Find(int32_t controller) const;
    size_t Count() const { return m_maps.size(); }
    void Clear() { m_maps.clear(); }

private:
    // Logs and gives false when the controller does not lead the session.
    bool IsLeader(const CSessionID& session, int32_t controller) const;
    CVirtualAddressMap* FindOrLog(int32_t controller);
    void Fail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint8_t reason);

    CDMPEngine& m_engine;
    std::map<int32_t, CVirtualAddressMap> m_maps;
    // Scratch of TranslateVirtAddr: the mapped addresses of the range (index
    // in it, virtual address) and the actual addresses of one.
    std::vector<std::pair<uint32_t, uint32_t>> m_hits;
    std::vector<uint32_t> m_actuals;
};
