#pragma once
// The console's universe output over streaming ACN: one pair of streams per
// 512-slot universe that holds a patched slot, levels (start code 0, at the
// output's priority, 850 ms keep-alive) and per-slot priorities (start code
// 0xDD, header priority 0, 1000 ms keep-alive), both with the source name
// "Qel", in the layout given at Start (draft, ratified or both; a ratified
// universe that stops being sent is ended on the wire by the sender).
// Levels are written straight into the level stream's packet and the
// universe is marked changed; SendChanged hands the changed universes to the
// sender in one call.
//
// No lock of its own: the caller serialises every call (the framework holds
// its lock "BrenixFramework" around them). The sender serialises its own
// calls (CStreamingACNServer); the stream buffers are the sender's and are
// written here only between its calls.

#include "Acn/CStreamingACNServer.h"
#include "Acn/Ids/CID.h"
#include "Acn/StreamLayoutE.h"

#include <cstdint>
#include <memory>

class DataBufferC;

class StreamingUniverseOutputC {
public:
    static constexpr int SLOTS_PER_UNIVERSE = 512;
    static constexpr uint8_t LOWEST_PRIORITY = 1;
    static constexpr uint8_t HIGHEST_PRIORITY = 200;
    static constexpr uint8_t DEFAULT_PRIORITY = 100;
    static constexpr uint32_t LEVEL_PERIOD_MS = 850;
    static constexpr uint32_t PRIORITY_PERIOD_MS = 1000;
    // At most this many universes are handed to the sender in one pass.
    static constexpr int MAX_SENT_PER_PASS = 256;
    static constexpr const char* SOURCE_NAME = "Qel";

    // One universe, from universe 1 upward.
    struct UniverseC {
        bool active = false;
        int32_t levelHandle = -1;
        uint8_t* levels = nullptr;  // the level stream's 512 slots (the sender's)
        bool changed = false;
        int32_t priorityHandle = -1;
        uint8_t* priorities = nullptr;  // the priority stream's 512 slots (the sender's)
    };

    // No data, no universes, no sender, highest patched slot -1, priority 100.
    StreamingUniverseOutputC();
    // Frees what Release frees; closes no stream.
    ~StreamingUniverseOutputC();
    StreamingUniverseOutputC(const StreamingUniverseOutputC&) = delete;
    StreamingUniverseOutputC& operator=(const StreamingUniverseOutputC&) = delete;

    // Stores the sender (not owned), the source CID and the interface ids
    // (not owned: they must outlive the output; null or count 0: every
    // interface) and the layout of the streams. Always true.
    bool Start(CStreamingACNServer* sender, const CID& cid, const int32_t* interfaceIds, int32_t interfaceCount,
               StreamLayoutE layout = StreamLayoutE::DRAFT);

    // Priority 1 to 200 (0 stores 1, above 200 stores 200). Every patched
    // slot's priority byte takes it, and the priority stream of every active
    // universe is refreshed and marked changed.
    void SetPriority(uint8_t priority);

    // Copies count levels into the level stream of the universe of
    // firstSlot (from 1), from that slot up to the end of that universe at
    // most, and marks the universe changed (also for count 0). Dropped when
    // firstSlot is below 1 or beyond the universes, or the universe is
    // inactive.
    void WriteLevels(int firstSlot, int count, const uint8_t* levels);

    // Closes every stream and creates the streams of the universes that hold
    // a patched slot of map (null: none). A stream creation that fails ends
    // the rebuild there (the universes made so far stay). Nothing without a
    // sender. Returns false when a creation failed.
    bool Rebuild(const DataBufferC* map);

    // Hands the level streams of the changed universes (in universe order,
    // at most MAX_SENT_PER_PASS) to the sender's SendStreams, clearing their
    // flags; the call is made also when none changed, so that the sender's
    // keep-alives run on every pass. Nothing without a sender.
    void SendChanged();

    // Frees the priority data and the universes and forgets the sender;
    // highest patched slot -1, priority 100. Closes no stream: the sender's
    // own stop frees them.
    void Release();

    uint8_t Priority() const { return m_priority; }
    StreamLayoutE Layout() const { return m_layout; }
    int HighestPatchedSlot() const { return m_highestPatchedSlot; }
    unsigned UniverseCount() const { return m_universeCount; }
    // Universe index (0 is universe 1), or null beyond the count.
    const UniverseC* Universe(unsigned index) const;

private:
    // Creates both streams of universe index b and fills its priorities;
    // false when a creation failed.
    bool Activate(unsigned b);
    void CloseUniverses();

    int m_highestPatchedSlot = -1;
    std::unique_ptr<uint8_t[]> m_priorityData;
    unsigned m_universeCount = 0;
    std::unique_ptr<UniverseC[]> m_universes;
    CStreamingACNServer* m_sender = nullptr;
    uint8_t m_priority = DEFAULT_PRIORITY;
    CID m_cid;
    const int32_t* m_interfaceIds = nullptr;
    int32_t m_interfaceCount = 0;
    StreamLayoutE m_layout = StreamLayoutE::DRAFT;
};
