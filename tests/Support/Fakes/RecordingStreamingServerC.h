#pragma once
// A streaming ACN sender that sends nothing: it records every stream it is
// asked to create (with a 512-byte slot buffer of its own per stream), every
// stream destroyed or marked changed, and the handles of every send pass.
// failCreateAt makes the creation with that number (0 = the first) fail.
//
// Header only; one thread at a time (the output under test is serialised).

#include "Acn/CStreamingACNServer.h"
#include "Acn/Ids/CID.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RecordingStreamingServerC : public CStreamingACNServer {
public:
    struct StreamC {
        CID cid;
        std::vector<int32_t> interfaces;
        std::string sourceName;
        int priority = 0;
        int startCode = 0;
        int universe = 0;
        int slotCount = 0;
        bool periodOnly = false;
        uint32_t periodMs = 0;
        int32_t handle = -1;
    };

    bool CreateStream(const StreamOptionsC& options, uint8_t*& slotData, int32_t& handle) override
    {
        if (creations++ == failCreateAt)
            return false;
        const int32_t* interfaces = options.interfaces;
        StreamC stream{options.cid,
                       std::vector<int32_t>(interfaces, interfaces + (interfaces ? options.interfaceCount : 0)),
                       options.sourceName,
                       options.priority,
                       options.startCode,
                       options.universe,
                       options.slotCount,
                       options.periodOnly,
                       options.periodMs,
                       m_nextHandle++};
        created.push_back(stream);
        m_slots[stream.handle] = std::make_unique<uint8_t[]>(options.slotCount);
        slotData = m_slots[stream.handle].get();
        handle = stream.handle;
        return true;
    }
    void DestroyStream(int32_t handle) override
    {
        destroyed.push_back(handle);
        m_slots.erase(handle);
    }
    int32_t MarkChanged(const int32_t* handles, int32_t count) override
    {
        marked.insert(marked.end(), handles, handles + count);
        return count;
    }
    void SendStreams(const int32_t* handles, int32_t count) override
    {
        passes.emplace_back(handles, handles + count);
    }

    // The slots of a live stream (null once destroyed or never made).
    const uint8_t* Slots(int32_t handle) const
    {
        auto found = m_slots.find(handle);
        return found == m_slots.end() ? nullptr : found->second.get();
    }
    // The handles of the streams that exist now, in creation order.
    std::vector<int32_t> Live() const
    {
        std::vector<int32_t> live;
        for (const auto& [handle, slots] : m_slots)
            live.push_back(handle);
        return live;
    }
    // The creation record of a handle (null when unknown).
    const StreamC* Stream(int32_t handle) const
    {
        for (const StreamC& stream : created) {
            if (stream.handle == handle)
                return &stream;
        }
        return nullptr;
    }

    int failCreateAt = -1;
    int creations = 0;
    std::vector<StreamC> created;
    std::vector<int32_t> destroyed;
    std::vector<int32_t> marked;
    std::vector<std::vector<int32_t>> passes;

private:
    int32_t m_nextHandle = 0;
    std::map<int32_t, std::unique_ptr<uint8_t[]>> m_slots;
};
