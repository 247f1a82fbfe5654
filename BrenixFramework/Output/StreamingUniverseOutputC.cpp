/*
 * Turns a patch map into pairs of network streams and feeds levels and priorities into them. Start
 * has to come first, since Rebuild does nothing without a sender; Rebuild then derives one
 * priority byte per slot and opens streams for the universes that need them. WriteLevels fills the
 * sender's buffers and sets a flag that SendChanged later consumes, while SetPriority rewrites the
 * priority bytes in place. In the priority data index 0 is slot 1, and a zero byte means the slot
 * is not patched.
 */
#include "BrenixFramework/Output/StreamingUniverseOutputC.h"

#include "Acn/StreamingPacket.h"
#include "BrenixFramework/Output/DataBufferC.h"

#include <algorithm>
#include <cstring>

StreamingUniverseOutputC::StreamingUniverseOutputC() = default;

StreamingUniverseOutputC::~StreamingUniverseOutputC() = default;

bool StreamingUniverseOutputC::Start(CStreamingACNServer* sender, const CID& cid, const int32_t* interfaceIds,
                                     int32_t interfaceCount, StreamLayoutE layout)
{
    m_layout = layout;
    m_sender = sender;
    m_cid = cid;
    m_interfaceIds = interfaceIds;
    m_interfaceCount = interfaceCount;
    return true;
}

void StreamingUniverseOutputC::SetPriority(uint8_t priority)
{
    // The lower limit also protects the patch: 0 marks an unpatched slot in m_priorityData, so
    // storing 0 would make patched slots look unpatched.
    m_priority = std::clamp(priority, LOWEST_PRIORITY, HIGHEST_PRIORITY);
    if (!m_priorityData || m_highestPatchedSlot <= 0)
        return;
    for (int i = 0; i < m_highestPatchedSlot; ++i) {
        if (m_priorityData[static_cast<size_t>(i)] != 0)
            m_priorityData[static_cast<size_t>(i)] = m_priority;
    }
    for (unsigned b = 0; b < m_universeCount; ++b) {
        UniverseC& universe = m_universes[b];
        // A universe whose priority stream could not be created is active but has a null pointer
        // here.
        if (!universe.active || universe.priorities == nullptr)
            continue;
        std::memcpy(universe.priorities, &m_priorityData[static_cast<size_t>(b) * SLOTS_PER_UNIVERSE],
                    SLOTS_PER_UNIVERSE);
        m_sender->MarkChanged(&universe.priorityHandle, 1);
    }
}

void StreamingUniverseOutputC::WriteLevels(int firstSlot, int count, const uint8_t* levels)
{
    if (!m_universes || firstSlot < 1)
        return;
    const unsigned b = static_cast<unsigned>(firstSlot - 1) / SLOTS_PER_UNIVERSE;
    if (b >= m_universeCount)
        return;
    UniverseC& universe = m_universes[b];
    // Because the flag below is set only past this check, SendChanged never collects the handle of
    // a level stream that failed to open.
    if (!universe.active || universe.levels == nullptr)
        return;
    // Slot 510 with 10 levels gives universe index 0, position 509 and 3 copied bytes; the other 7
    // are not carried into the next universe, so the caller has to split longer runs.
    const int position = (firstSlot - 1) % SLOTS_PER_UNIVERSE;
    const int copied = std::min(count, SLOTS_PER_UNIVERSE - position);
    if (copied > 0 && levels != nullptr)
        std::memcpy(universe.levels + position, levels, static_cast<size_t>(copied));
    universe.changed = true;
}

bool StreamingUniverseOutputC::Rebuild(const DataBufferC* map)
{
    if (m_sender == nullptr)
        return true;
    m_priorityData.reset();
    m_highestPatchedSlot = -1;
    const uint8_t* bytes = map != nullptr ? map->Data() : nullptr;
    if (bytes != nullptr) {
        // Searches downward, so the first hit is the highest patched slot. Map bytes are indexed
        // by slot number: byte 0 is skipped and byte Length() is read.
        for (int s = map->Length(); s >= 1 && m_highestPatchedSlot < 0; --s) {
            if (bytes[s] != 0)
                m_highestPatchedSlot = s;
        }
    }
    if (m_highestPatchedSlot > 0) {
        // Whole universes are allocated because Activate and SetPriority copy 512 bytes at a time.
        // Highest slot 513 gives 514 / 512 + 1 = 2 universes, 1024 bytes; make_unique zeroes them,
        // which leaves the unpatched slots at 0.
        const size_t size = static_cast<size_t>((m_highestPatchedSlot + 1) / SLOTS_PER_UNIVERSE + 1) *
                            SLOTS_PER_UNIVERSE;
        m_priorityData = std::make_unique<uint8_t[]>(size);
        for (int j = 1; j <= m_highestPatchedSlot; ++j) {
            if (bytes[j] != 0)
                m_priorityData[static_cast<size_t>(j - 1)] = m_priority;
        }
    }
    // The old streams are closed before the early return, so an empty patch ends with no streams
    // at all.
    CloseUniverses();
    if (m_highestPatchedSlot < 0)
        return true;

    // Rounds up: highest slot 512 gives 1023 / 512 = 1 universe, 513 gives 1024 / 512 = 2.
    m_universeCount = static_cast<unsigned>(m_highestPatchedSlot + SLOTS_PER_UNIVERSE - 1) / SLOTS_PER_UNIVERSE;
    m_universes = std::make_unique<UniverseC[]>(m_universeCount);
    for (int i = 0; i < m_highestPatchedSlot; ++i) {
        const unsigned b = static_cast<unsigned>(i) / SLOTS_PER_UNIVERSE;
        // The first patched slot opens its universe and later ones find it active. A universe
        // without patched slots keeps an inactive entry, so that index b always stands for
        // universe b + 1.
        if (m_priorityData[static_cast<size_t>(i)] == 0 || m_universes[b].active)
            continue;
        if (!Activate(b))
            return false;
    }
    return true;
}

bool StreamingUniverseOutputC::Activate(unsigned b)
{
    UniverseC& universe = m_universes[b];
    // Set before the streams exist, so that CloseUniverses still closes the level stream when the
    // priority stream fails.
    universe.active = true;
    const uint16_t number = static_cast<uint16_t>(b + 1);
    if (!m_sender->CreateStream({.cid = m_cid,
                                 .interfaces = m_interfaceIds,
                                 .interfaceCount = m_interfaceCount,
                                 .sourceName = SOURCE_NAME,
                                 .priority = m_priority,
                                 .startCode = STREAM_START_CODE_LEVELS,
                                 .universe = number,
                                 .slotCount = SLOTS_PER_UNIVERSE,
                                 .periodMs = LEVEL_PERIOD_MS,
                                 .layout = m_layout},
                                universe.levels, universe.levelHandle)) {
        // Puts back the null and -1 that the other methods test for, whatever the failed call left
        // in them.
        universe.levels = nullptr;
        universe.levelHandle = -1;
        return false;
    }
    if (!m_sender->CreateStream({.cid = m_cid,
                                 .interfaces = m_interfaceIds,
                                 .interfaceCount = m_interfaceCount,
                                 .sourceName = SOURCE_NAME,
                                 .priority = 0,
                                 .startCode = STREAM_START_CODE_PRIORITY,
                                 .universe = number,
                                 .slotCount = SLOTS_PER_UNIVERSE,
                                 .periodMs = PRIORITY_PERIOD_MS,
                                 .layout = m_layout},
                                universe.priorities, universe.priorityHandle)) {
        universe.priorities = nullptr;
        universe.priorityHandle = -1;
        return false;
    }
    std::memcpy(universe.priorities, &m_priorityData[static_cast<size_t>(b) * SLOTS_PER_UNIVERSE], SLOTS_PER_UNIVERSE);
    m_sender->MarkChanged(&universe.priorityHandle, 1);
    return true;
}

void StreamingUniverseOutputC::CloseUniverses()
{
    for (unsigned b = 0; b < m_universeCount; ++b) {
        const UniverseC& universe = m_universes[b];
        // An active universe implies a sender: Rebuild creates none without one, and Release drops
        // both together.
        if (!universe.active)
            continue;
        if (universe.levelHandle != -1)
            m_sender->DestroyStream(universe.levelHandle);
        if (universe.priorityHandle != -1)
            m_sender->DestroyStream(universe.priorityHandle);
    }
    m_universes.reset();
    m_universeCount = 0;
}

void StreamingUniverseOutputC::SendChanged()
{
    if (m_sender == nullptr)
        return;
    int32_t handles[MAX_SENT_PER_PASS];
    int32_t count = 0;
    // Universes beyond the limit keep their flag and are considered again on the next call.
    for (unsigned b = 0; b < m_universeCount && count < MAX_SENT_PER_PASS; ++b) {
        UniverseC& universe = m_universes[b];
        if (!universe.changed)
            continue;
        universe.changed = false;
        handles[count++] = universe.levelHandle;
    }
    m_sender->SendStreams(handles, count);
}

void StreamingUniverseOutputC::Release()
{
    // The universes go together with the sender because their pointers and handles belong to it.
    // The CID, interface ids and layout stay until the next Start.
    m_priorityData.reset();
    m_universes.reset();
    m_universeCount = 0;
    m_sender = nullptr;
    m_highestPatchedSlot = -1;
    m_priority = DEFAULT_PRIORITY;
}

const StreamingUniverseOutputC::UniverseC* StreamingUniverseOutputC::Universe(unsigned index) const
{
    return index < m_universeCount ? &m_universes[index] : nullptr;
}
