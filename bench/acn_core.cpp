// The hot paths of the ACN core: the reader path of the read/write lock
// (taken by every receive and every send; it must not block on other
// readers), packing and parsing a 512-slot streaming packet (once per
// universe per fade tick) and walking a root-layer datagram.

#include "Acn/CSemaphore.h"
#include "Acn/RootLayer.h"
#include "Acn/StreamingPacket.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

CSemaphore& SharedLock()
{
    static CSemaphore lock;
    return lock;
}

void BM_ReadLockUnlock(benchmark::State& state)
{
    CSemaphore& lock = SharedLock();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lock.ReadLock(-1));
        lock.ReadUnlock();
    }
}
BENCHMARK(BM_ReadLockUnlock)->ThreadRange(1, 8)->UseRealTime();

void BM_PackAndParseStream(benchmark::State& state)
{
    const CID source = CID::CIDFromText("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    std::vector<uint8_t> packet(STREAM_HEADER_SIZE + 512, 0x80);
    CID cid;
    char name[STREAM_SOURCE_NAME_SIZE];
    uint8_t priority = 0, startCode = 0, sequence = 0;
    uint16_t universe = 0, count = 0;
    const uint8_t* slots = nullptr;
    uint8_t next = 0;
    for (auto _ : state) {
        PackStreamHeader(packet.data(), source, "vek console", 100, 0, 1, 512);
        SetStreamSequence(packet.data(), next++);
        benchmark::DoNotOptimize(ParseStreamPacket(packet.data(), packet.size(), cid, name, priority, startCode,
                                                   sequence, universe, count, slots));
    }
}
BENCHMARK(BM_PackAndParseStream);

class CountingHandlerC : public IRootLayerHandler {
public:
    void OnRootPDU(uint32_t, const CID&, bool, const uint8_t*, uint32_t dataLength) override { bytes += dataLength; }
    uint64_t bytes = 0;
};

void BM_WalkRootLayer(benchmark::State& state)
{
    // A 1410-byte datagram of root PDUs with 20 data bytes each, the second
    // and later ones inheriting vector and header.
    std::vector<uint8_t> datagram(1410, 0);
    PackPreamble(datagram.data());
    size_t at = ACN_PREAMBLE_SIZE;
    bool first = true;
    while (at + 42 <= datagram.size()) {
        const size_t length = first ? 42 : 22;
        datagram[at] = first ? 0x70 : 0x10;
        datagram[at + 1] = static_cast<uint8_t>(length);
        if (first)
            datagram[at + 5] = 1;
        at += length;
        first = false;
    }
    datagram.resize(at);
    CountingHandlerC handler;
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkRootLayer(datagram.data(), datagram.size(), handler, nullptr, nullptr));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * datagram.size()));
}
BENCHMARK(BM_WalkRootLayer);

} // namespace

BENCHMARK_MAIN();
