/*
 * Handles virtual address requests from controllers on the device side and keeps one map per
 * controller. The four operations that change a map first check that the controller leads the
 * session. Mapping and unmapping then look up the map that allocation created, so allocation has
 * to come first. Translation reads that map to turn a received virtual range into entries of
 * actual addresses, each with the offset of its value in the data. Refusals are answered through
 * the engine where the operation is given a member to reply to. The two scratch vectors are shared
 * state, so one translation must end before the next starts.
 */
#include "Acn/Dmp/CDMPVirtualMaps.h"

#include "Acn/Dmp/CDMPEngine.h"
#include "Acn/Dmp/DmpWire.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A reply with one reason code describes a range by one value for all.
CDMPAddress WithOneValue(const CDMPAddress& address)
{
    CDMPAddress one = address;
    // A single address keeps its data kind, as it has one value anyway.
    if (one.isRange)
        one.dataKind = DMP_KIND_RANGE_SINGLE;
    return one;
}

// A host-form unsigned value of 1, 2 or 4 octets.
uint32_t ReadHost(const uint8_t* value, uint32_t size)
{
    if (size == 1)
        return *value;
    if (size == 2) {
        uint16_t v;
        std::memcpy(&v, value, sizeof v);
        return v;
    }
    // Any size other than 1 or 2 reads four octets, so the caller must have ruled out the rest, as
    // MapVirtualAddresses does. The copy through memcpy lets the value sit at any alignment.
    uint32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

} // namespace

bool CDMPVirtualMaps::IsLeader(const CSessionID& session, int32_t controller) const
{
    if (session.Leader() == controller)
        return true;
    // The string is held in a local so that the pointer from c_str() stays valid during the log
    // call.
    const std::string cid = m_engine.CidText(controller);
    m_engine.LogFailure("%s is not the leader of session 0x%x:%u", cid.c_str(),
                        static_cast<unsigned>(session.Leader()), static_cast<unsigned>(session.Number()));
    return false;
}

// The pointer stays good while other controllers' maps come and go, since std::map does not move
// its elements. Erasing this controller's map or calling Clear ends it.
CVirtualAddressMap* CDMPVirtualMaps::FindOrLog(int32_t controller)
{
    const auto found = m_maps.find(controller);
    if (found != m_maps.end())
        return &found->second;
    const std::string cid = m_engine.CidText(controller);
    m_engine.LogFailure("Cannot find virtual address map for this controller - %s", cid.c_str());
    return nullptr;
}

const CVirtualAddressMap* CDMPVirtualMaps::Find(int32_t controller) const
{
    const auto found = m_maps.find(controller);
    return found == m_maps.end() ? nullptr : &found->second;
}

void CDMPVirtualMaps::Fail(const CSessionID& session, int32_t member, const CDMPAddress& address, uint8_t reason)
{
    // The engine gets a pointer to this call's own parameter, valid only until Fail returns.
    m_engine.MapPropertyFail(session, member, WithOneValue(address), 1, &reason, true);
}

int32_t CDMPVirtualMaps::AllocateVirtualMap(const CSessionID& session, int32_t controller, int32_t member)
{
    const uint8_t refused = REASON_NO_RESOURCES;
    if (!IsLeader(session, controller)) {
        m_engine.AllocateMapReply(session, member, 1, &refused, true);
        return 3;
    }
    // Asked before the limit, so a controller that already has a map succeeds even when all ten
    // are taken. Its mappings are kept, not reset. Success sends no reply from here; only the
    // result tells the caller.
    if (m_maps.count(controller) != 0)
        return 0;
    if (m_maps.size() >= MAX_MAPS) {
        const std::string cid = m_engine.CidText(controller);
        m_engine.LogFailure("Virtual address map for this controller (%s) is full", cid.c_str());
        m_engine.AllocateMapReply(session, member, 1, &refused, true);
        return 1;
    }
    m_maps.try_emplace(controller);
    return 0;
}

int32_t CDMPVirtualMaps::DeallocateVirtualMap(const CSessionID& session, int32_t controller)
{
    // The leader check runs first, so a controller that does not lead the session gets only that
    // log entry and no map lookup.
    if (!IsLeader(session, controller) || FindOrLog(controller) == nullptr)
        return 3;
    m_maps.erase(controller);
    return 0;
}

int32_t CDMPVirtualMaps::MapVirtualAddresses(const CSessionID& session, int32_t controller, int32_t member,
                                             const CDMPAddress& actual, uint32_t dataLength, const uint8_t* values)
{
    // Each refusal below sends its own reason code before any mapping is changed.
    if (!IsLeader(session, controller)) {
        Fail(session, member, actual, REASON_NOT_LEADER);
        return 3;
    }
    CVirtualAddressMap* map = FindOrLog(controller);
    if (map == nullptr) {
        Fail(session, member, actual, REASON_NO_MAP);
        return 3;
    }
    // The octets are shared out over the addresses: 8 octets for 4 addresses give 2 each. A count
    // of 0 is taken as one address, which also avoids dividing by zero.
    uint32_t size = dataLength / (actual.count == 0 ? 1 : actual.count);
    if (dataLength != 0 && size == 0)
        size = dataLength;
    if ((size != 1 && size != 2 && size != 4) || values == nullptr) {
        Fail(session, member, actual, REASON_BAD_SIZE);
        m_engine.LogFailure("Virtual address size %u; must be 1, 2 or 4 bytes", static_cast<unsigned>(size));
        return 1;
    }
    const uint8_t kind = actual.dataKind & 3;
    const bool onePerAddress = kind == DMP_KIND_RANGE_ARRAY || kind == DMP_KIND_RANGE_MIXED;
    const uint32_t count = actual.count > 1 ? actual.count : 1;
    uint32_t address = actual.address;
    uint32_t position = 0;
    // With one value per address the position moves on, and the loop ends early when the data runs
    // out. Otherwise it stays at 0 and every actual address gets the same virtual one. For
    // example, first address 100, increment 2, count 3 and the single value 7 map 100, 102 and 104
    // to 7.
    for (uint32_t i = 0; i < count && position + size <= dataLength; ++i) {
        map->Map(ReadHost(values + position, size), address);
        address += actual.increment;
        if (onePerAddress)
            position += size;
    }
    return 0;
}

int32_t CDMPVirtualMaps::UnmapVirtualAddresses(const CSessionID& session, int32_t controller,
                                               const CDMPAddress& actual)
{
    if (!IsLeader(session, controller))
        return 3;
    CVirtualAddressMap* map = FindOrLog(controller);
    if (map == nullptr)
        return 3;
    // Counts 0 and 1 both mean the one address.
    const uint32_t count = actual.count > 1 ? actual.count : 1;
    uint32_t address = actual.address;
    // An empty map has nothing more to drop, however long the range.
    for (uint32_t i = 0; i < count && map->Size() != 0; ++i) {
        map->Unmap(address);
        address += actual.increment;
    }
    return 0;
}

int32_t CDMPVirtualMaps::TranslateVirtAddr(const CSessionID& session, int32_t controller, int32_t member,
                                           const CDMPAddress& address, uint32_t dataLength, DMPTranslation& out)
{
    // The results are set before the first exit, so a caller that gets 3 sees no entries. The
    // arrays and their capacity are inputs and stay as given.
    out.entryCount = 0;
    out.dataLength = dataLength;
    out.remaining = 0;
    const CVirtualAddressMap* map = Find(controller);
    if (map == nullptr) {
        Fail(session, member, address, REASON_NO_MAP);
        return 3;
    }
    const uint8_t kind = address.dataKind & 3;
    const uint32_t count = address.count == 0 ? 1 : address.count;
    const bool onePerAddress = kind == DMP_KIND_RANGE_ARRAY || kind == DMP_KIND_RANGE_MIXED;
    // An equal-size array splits evenly: 12 octets for 6 addresses are 2 each.
    const uint32_t valueSize = kind == DMP_KIND_RANGE_ARRAY ? dataLength / count : dataLength;

    // The mapped virtual addresses of the range by their index in it, found
    // from the map's side: a long range of unmapped addresses costs nothing.
    m_hits.clear();
    map->ForEachVirtual([&](uint32_t v) {
        // Unsigned subtraction wraps, so an address below the start gives a huge distance that the
        // count test turns away. With start 100, increment 10 and count 5, address 130 has
        // distance 30 and index 3, while 150 has index 5 and is outside.
        const uint32_t distance = v - address.address;
        if (address.increment == 0) {
            // One hit more than the capacity is enough: each hit needs at least one entry, so the
            // extra one makes the loop below return 1. This bounds the work for a huge count.
            // Handling increment 0 here also keeps it out of the divisions below.
            if (distance == 0)  // every index of the range is this one address
                for (uint32_t k = 0; k < count && k <= out.capacity; ++k)
                    m_hits.emplace_back(k, v);
        } else if (distance % address.increment == 0 && distance / address.increment < count) {
            m_hits.emplace_back(distance / address.increment, v);
        }
    });
    // Puts the hits in range order. The map visits addresses in ascending order, which differs
    // when the range wraps past the highest address: there address 0 comes after 0xFFFFFFFF.
    std::sort(m_hits.begin(), m_hits.end());

    uint32_t mapped = 0;
    for (const auto& [k, virtualAddress] : m_hits) {
        ++mapped;
        // The product is taken in 64 bits so that it cannot wrap before the test. Offsets are
        // stored in 16 bits, so a value starting beyond 65535 is refused, not cut.
        const uint64_t offset = onePerAddress ? uint64_t{k} * valueSize : 0;
        if (offset > UINT16_MAX)
            return 1;
        m_actuals.clear();
        map->Actuals(virtualAddress, m_actuals);
        // Runs of addresses that rise by the same step.
        for (size_t i = 0; i < m_actuals.size();) {
            // Actual addresses 10, 12, 14, 20 give a run of three from 10 with step 2, then 20
            // alone. Addresses mapped in falling order do not join, as a step must be upwards.
            size_t end = i + 1;
            uint32_t step = 0;
            if (end < m_actuals.size() && m_actuals[end] > m_actuals[i]) {
                step = m_actuals[end] - m_actuals[i];
                while (end < m_actuals.size() && m_actuals[end] > m_actuals[end - 1] &&
                       m_actuals[end] - m_actuals[end - 1] == step)
                    ++end;
            }
            // Entries written before this exit stay in the arrays and are counted, so the caller
            // must look at the result and not only at entryCount.
            if (out.entryCount >= out.capacity || out.entries == nullptr || out.offsets == nullptr)
                return 1;
            const uint32_t run = static_cast<uint32_t>(end - i);
            out.entries[out.entryCount] = run == 1 ? CDMPAddress(m_actuals[i])
                                                   : CDMPAddress(m_actuals[i], step, run, false, false,
                                                                 DMP_KIND_RANGE_SINGLE);
            out.offsets[out.entryCount] = static_cast<uint16_t>(offset);
            ++out.entryCount;
            i = end;
        }
    }
    // With 6 values of 2 octets and 4 of them mapped, dataLength becomes 8 and remaining 4. The
    // offsets still point into the data as received, which is not compacted. A single value for
    // the whole range is left at its full length.
    if (onePerAddress && mapped < count) {
        out.dataLength = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{mapped} * valueSize, dataLength));
        out.remaining = dataLength - out.dataLength;
    }
    return 0;
}
