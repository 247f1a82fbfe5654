/*
 * Records the callbacks of a streaming ACN listener so that a test can inspect them later. The two
 * overrides append to vectors under one mutex and then signal a condition variable; a test reads
 * the vectors, empties them or waits on that signal. Readers get copies, so receive threads may go
 * on appending meanwhile.
 */
#pragma once
// A streaming ACN listener that keeps what it is told. Thread-safe; Wait*
// wait (bounded) for receive threads. onCall (when set, before the listener
// is used) runs at the start of each call, on the calling thread.

#include "Acn/IStreamingACNListener.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class RecordingListenerC : public IStreamingACNListener {
public:
    struct Packet {
        CID cid;
        std::string name;
        CIPAddr sender;
        uint16_t universe;
        uint8_t sequence;
        uint8_t priority;
        uint8_t startCode;
        std::vector<uint8_t> slots;
        bool newSource;
    };

    void SourceLost(const StreamingSourceKey& source, uint16_t universe) override
    {
        // Runs before the mutex is taken: std::mutex is not recursive, so a callback that asks for
        // Packets() would otherwise deadlock. The event itself is not recorded yet at this point.
        if (onCall)
            onCall(universe);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lost.push_back(source);
        }
        m_changed.notify_all();
    }

    void PacketReceived(const CID& cid, const char* sourceName, const CIPAddr& sender, uint16_t universe,
                        uint8_t sequence, uint8_t priority, uint8_t startCode, uint16_t slotCount,
                        const uint8_t* slots, bool newSource) override
    {
        if (onCall)
            onCall(universe);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Name and slots are copied, so the record does not depend on the caller's buffers
            // after the call.
            m_packets.push_back({cid, sourceName, sender, universe, sequence, priority, startCode,
                                 std::vector<uint8_t>(slots, slots + slotCount), newSource});
        }
        m_changed.notify_all();
    }

    std::vector<Packet> Packets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_packets;
    }
    std::vector<StreamingSourceKey> Lost()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lost;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_packets.clear();
        m_lost.clear();
    }
    // Waits until count packets have arrived; returns them.
    std::vector<Packet> WaitForPackets(size_t count, std::chrono::seconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A timeout is not reported: the returned list then simply holds fewer than count packets.
        // Packets recorded earlier count too, unless Clear ran first.
        m_changed.wait_for(lock, limit, [&] { return m_packets.size() >= count; });
        return m_packets;
    }

    std::function<void(uint16_t universe)> onCall;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Packet> m_packets;
    std::vector<StreamingSourceKey> m_lost;
};
