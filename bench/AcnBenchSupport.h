#pragma once
// Shared by the streaming ACN benchmarks: the console's output load, a socket
// library that only counts, and a private network to send it into.

#include "Acn/CSocketLib.h"
#include "Acn/CStreamingACNServer.h"
#include "Acn/StreamingPacket.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace AcnBench {

constexpr int UNIVERSES = 64;
const CID SOURCE = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// A socket library whose sends only count (for the sender's own share).
class CountingSocketLibC : public CSocketLib {
public:
    int32_t GetInterfaceCount() override { return 1; }
    void GetInterfaces(CNetworkInterfaceInfo* entries) override
    {
        entries[0] = CNetworkInterfaceInfo();
        entries[0].index = 0;
        entries[0].address = CIPAddr(-1, 0, 0xA9FE0101);
    }
    bool CreateSocket(CSocketReceiver*, int32_t, int32_t& socketId, uint16_t&, uint32_t, bool) override
    {
        socketId = 1;
        return true;
    }
    void DestroySocket(int32_t) override {}
    SendCountsC SendMany(int32_t, const DatagramC* datagrams, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(datagrams[i].data);
            bytes += datagrams[i].length;
        }
        SendCountsC counts;
        counts.sent = count;
        return counts;
    }
    uint64_t bytes = 0;
};

// The console's streams: for each of the 64 universes its levels (850 ms
// keep-alive) and its per-slot priorities (1000 ms). False, with the
// benchmark skipped, when one could not be created.
inline bool CreateConsoleStreams(benchmark::State& state, CStreamingACNServer& server,
                                 std::vector<int32_t>& handles, std::vector<uint8_t*>& slots)
{
    for (int universe = 1; universe <= UNIVERSES; ++universe) {
        for (uint8_t startCode : {STREAM_START_CODE_LEVELS, STREAM_START_CODE_PRIORITY}) {
            uint8_t* data = nullptr;
            int32_t handle = -1;
            if (!server.CreateStream({.cid = SOURCE,
                                      .sourceName = "vek console",
                                      .startCode = startCode,
                                      .universe = static_cast<uint16_t>(universe),
                                      .periodMs = startCode == STREAM_START_CODE_LEVELS ? 850u : 1000u},
                                     data, handle)) {
                state.SkipWithError("a stream could not be created");
                return false;
            }
            handles.push_back(handle);
            slots.push_back(data);
        }
    }
    return true;
}

// Changes every slot of every stream.
inline void WriteFrame(const std::vector<uint8_t*>& slots, uint8_t frame)
{
    for (uint8_t* data : slots) {
        for (int slot = 0; slot < 512; ++slot)
            data[slot] = static_cast<uint8_t>(frame + slot);
    }
}

// Puts the benchmark process into a network namespace of its own (once):
// loopback up and a veth pair veth0/veth1 with 169.254.90.1/16 on veth0,
// multicast routed over veth0. Nothing sent there leaves the process's
// namespace. Needs root; false otherwise.
inline bool EnterPrivateNetwork()
{
    static const bool entered = [] {
        if (unshare(CLONE_NEWNET) != 0)
            return false;
        return std::system("{ ip link set lo up && ip link add veth0 type veth peer name veth1 && "
                           "ip addr add 169.254.90.1/16 dev veth0 && ip link set veth0 up && "
                           "ip link set veth1 up && ip route add 224.0.0.0/4 dev veth0; } >/dev/null 2>&1") == 0;
    }();
    return entered;
}

} // namespace AcnBench
