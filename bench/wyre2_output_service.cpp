// One fade tick of the older line's output service: the framework hands it
// all 32767 addresses (SendSlots) and polls it (Poll: change scan, refresh,
// adverts, level packets and the receive of its own levels), with every
// level changed and with none changed. The console claims every address and
// has heard its own claim, so changed levels are encoded and sent. Goals:
// under 2 ms per tick with every level changed, under 0.2 ms with none.

#include <benchmark/benchmark.h>

#include "Wyre2/Node/WdmxOutputService.h"
#include "Wyre2/Node/Wyre2Node.h"
#include "Wyre2/Transport/InProcessXPortHubC.h"

#include "Platform/Clock.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Wyre2;

constexpr int32_t ALL = WdmxOutputService::INDEX_COUNT;

struct ServiceRig {
    ServiceRig()
    {
        record.Set(1, 0, 0, 0, 0, 0, "date", "notice", "bench");
        Wyre2NodeSetupC setup;
        setup.server = hub.Factory();
        node = CreateWyre2Node(APPLICATION_CONSOLE, &record, setup);
        node->Start();
        WdmxOutputOptionsC options;
        options.tickThread = WdmxTickThread::NONE;
        service = std::make_unique<WdmxOutputService>(10, options);
        service->Start(0, "bench", *node);
        node->AddService(service.get());
        service->MarkInUse(0, ALL);
        service->Commit();
        // Until the claim is heard back (the engine sends only then).
        for (int round = 0; round < 200 && service->Engine()->Sources().Self() == nullptr; ++round) {
            node->Poll();
            Platform::SleepMilliseconds(5);
        }
    }
    ~ServiceRig()
    {
        node->RemoveService(service.get());
        service->Stop();
        node->Stop();
    }

    InProcessXPortHubC hub;
    VersionInfoC record;
    std::unique_ptr<Wyre2Node> node;
    std::unique_ptr<WdmxOutputService> service;
};

void BM_OutputTickEveryLevelChanged(benchmark::State& state)
{
    ServiceRig rig;
    std::vector<uint8_t> frames[2] = {std::vector<uint8_t>(ALL), std::vector<uint8_t>(ALL)};
    for (int32_t i = 0; i < ALL; ++i) {
        frames[0][i] = uint8_t(i * 13);
        frames[1][i] = uint8_t(i * 13 + 1);
    }
    size_t tick = 0;
    for (auto _ : state) {
        rig.service->SendSlots(0, ALL, frames[tick++ % 2].data());
        rig.node->Poll();
    }
}
BENCHMARK(BM_OutputTickEveryLevelChanged)->Unit(benchmark::kMicrosecond);

void BM_OutputTickNothingChanged(benchmark::State& state)
{
    ServiceRig rig;
    std::vector<uint8_t> frame(ALL, 7);
    rig.service->SendSlots(0, ALL, frame.data());
    for (int pass = 0; pass < 12; ++pass) { // the change and its repeat have gone
        rig.service->SendSlots(0, ALL, frame.data());
        rig.node->Poll();
    }
    for (auto _ : state) {
        rig.service->SendSlots(0, ALL, frame.data());
        rig.node->Poll();
    }
}
BENCHMARK(BM_OutputTickNothingChanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
