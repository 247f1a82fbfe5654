// The show-control engine's two sides. The gateway clients' network threads
// only queue what arrives and must never wait: BM_MidiBatch queues 512 raw
// MIDI messages (each logged as one line to a sink that drops it) and one
// tick drains them through the MIDI Show Control receiver into 512 fired
// macro commands; goal: under 5 us per message. BM_IdleTick is the engine's
// share of a main pass with 50 lists and nothing arriving; goal: under
// 50 us.

#include "BrenixFramework/ShowControl/IShowMessageSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "Text/CommandKeywords.h"
#include "tests/Support/ShowUnderTestC.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

class DropMessagesC : public IShowMessageSinkC {
public:
    void ShowMessage(const char*, bool) override {}
};

class CountCommandsC : public IShowCtrlCallback {
public:
    void OnShowControlItems(const CommandItemListC& items) override { count += items.Count(); }
    std::size_t count = 0;
};

struct EngineUnderTestC {
    EngineUnderTestC()
    {
        FillCommandKeywords();
        SystemSettingsC& settings = *show.GetSystemSettings();
        settings.SetMscReceiveEnabled(true);
        settings.SetMscReceiveChannel(1);
        show.DispatchAllChanges();
        engine.SetCallback(&commands);
        engine.Tick();
    }
    ShowUnderTestC show;
    DropMessagesC messages;
    CountCommandsC commands;
    ShowControlC engine{nullptr, show, &messages};
};

void BM_MidiBatch(benchmark::State& state)
{
    constexpr int BATCH = 512;
    EngineUnderTestC under;
    const std::uint8_t fire[] = {0xF0, 0x7F, 0x01, 0x02, 0x01, 0x07, 0x0C, 0xF7};
    for (auto _ : state) {
        for (int i = 0; i < BATCH; ++i)
            under.engine.MidiReceived(1, 1, ShowControlInputMask::KIND_MIDI_RAW_IN, sizeof fire, fire);
        under.engine.Tick();
    }
    state.SetItemsProcessed(state.iterations() * BATCH);
    benchmark::DoNotOptimize(under.commands.count);
}
BENCHMARK(BM_MidiBatch)->Unit(benchmark::kMicrosecond);

void BM_IdleTick(benchmark::State& state)
{
    EngineUnderTestC under;
    for (int list = 1; list <= 50; ++list) {
        EventListC* made = under.show.GetShowControlList()->FindOrCreate(list, true);
        made->SetListType(list % 4 + 1);
        made->SetSource(list % 32 + 1);
    }
    under.show.DispatchAllChanges();
    if (under.engine.FindHandler(1) == nullptr || under.engine.FindHandler(50) == nullptr) {
        state.SkipWithError("the lists have no handlers");
        return;
    }
    for (auto _ : state)
        under.engine.Tick();
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
