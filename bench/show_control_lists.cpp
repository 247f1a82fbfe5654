// The show-control lists on the main pass: a time-code list's tick while
// its clock runs through a list of N events (each pass looks only at the
// next event, so the cost must not grow with N), loading such a list (the
// events are sorted at every change of the list), and a clock list's tick
// within a minute (a wall-clock reading per pass).

#include "BrenixFramework/ShowControl/ClockHandlerC.h"
#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "BrenixFramework/ShowControl/TimeCodeHandlerC.h"
#include "Platform/FakeClockC.h"
#include "Platform/LocalClock.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"

#include <benchmark/benchmark.h>

namespace {

class CountingSinkC : public IShowControlSinkC {
public:
    void Fire(const ShowControlAction&) override { ++fired; }
    void SendMidi(const std::uint8_t*, int, std::int32_t) override {}
    bool IsMidiTimeCodeEnabled() override { return true; }
    bool IsSmpteEnabled() override { return true; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char*) override {}
    ShowControlListC* ShowControlLists() override { return &lists; }
    ShowControlListC lists;
    long fired = 0;
};

// A time-code list on its own clock with an event on every frame, stored in
// the reverse order of their times.
EventListC& MakeTimeCodeList(CountingSinkC& sink, int events)
{
    EventListC& list = *sink.lists.FindOrCreate(1, true, nullptr, true);
    list.SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    list.SetInternalClock(true);
    list.SetLastTime(events + 1);
    for (int i = 1; i <= events; ++i) {
        ShowEventC& event = *list.Events().FindOrCreate(i, true, nullptr, true);
        event.SetTime(events + 1 - i);
        event.SetTargetType(13);
        event.SetTarget(TObjectId(i, -1, -1));
    }
    return list;
}

void BM_TimeCodeTick(benchmark::State& state)
{
    CountingSinkC sink;
    EventListC& list = MakeTimeCodeList(sink, static_cast<int>(state.range(0)));
    Platform::FakeClockC clock(0);
    TimeCodeHandlerC handler(sink, 1, nullptr, clock);
    handler.Load(list);
    for (auto _ : state) {
        clock.Advance(33); // one frame a pass
        handler.Tick();
    }
    state.counters["fired"] = benchmark::Counter(static_cast<double>(sink.fired), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimeCodeTick)->Arg(1000)->Arg(99999);

void BM_TimeCodeLoad(benchmark::State& state)
{
    CountingSinkC sink;
    EventListC& list = MakeTimeCodeList(sink, static_cast<int>(state.range(0)));
    Platform::FakeClockC clock(0);
    TimeCodeHandlerC handler(sink, 1, nullptr, clock);
    for (auto _ : state)
        handler.Load(list);
}
BENCHMARK(BM_TimeCodeLoad)->Arg(1000)->Arg(10000)->Arg(99999)->Unit(benchmark::kMicrosecond);

void BM_ClockTickWithinAMinute(benchmark::State& state)
{
    CountingSinkC sink;
    EventListC& list = *sink.lists.FindOrCreate(2, true, nullptr, true);
    list.SetListType(EventListC::TYPE_REAL_TIME_CLOCK);
    list.SetInternalClock(true);
    for (int i = 1; i <= 1000; ++i) {
        ShowEventC& event = *list.Events().FindOrCreate(i, true, nullptr, true);
        event.SetTime(i * 1800);
        event.SetTargetType(13);
    }
    ClockHandlerC handler(sink, 2, nullptr, Platform::SystemLocalClockC::Instance());
    handler.Load(list);
    for (auto _ : state)
        handler.Tick();
}
BENCHMARK(BM_ClockTickWithinAMinute);

} // namespace

BENCHMARK_MAIN();
