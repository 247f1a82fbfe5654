// The patch manager's fade tick at full load: 5000 channels of mixed
// fixtures (dimmers, five-address LED fixtures, thirteen-address moving
// lights with 16-bit pan and tilt) filling the 64 universes, on a master,
// handing levels to a framework that only counts the calls. Goals: under
// 1 ms per tick with every level changing, under 0.3 ms with none.
//
// BM_PatchTickAllChanging changes every live value between ticks (outside
// the timed part); BM_PatchTickUnchanged ticks on the same levels, where
// each slot reads no more than its live value's progress and output stamp
// (two of the value's three cache lines) and writes what it computed last.

#include "BrenixFramework/Interface/OfflineFrameworkC.h"
#include "BrenixFramework/Interface/IMultiConsoleC.h"
#include "PatchManager/PatchManagerC.h"
#include "Platform/FakeClockC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Fixtures/FixtureDescC.h"
#include "ShowDataObjects/Fixtures/FixtureModeC.h"
#include "ShowDataObjects/Fixtures/FixtureParameterC.h"
#include "tests/Support/Fakes/FakeRuntimeDataC.h"
#include "tests/Support/ShowUnderTestC.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Drives the patch manager with a simulated clock over a rig built in memory. The rig defines
// three fixture types, patches them in turn, keeps a pointer to each live value and connects the
// manager to stand-alone show, runtime, framework and master objects. Each tick advances the clock
// and lets the manager read the live values and hand levels to the framework. The two benchmarks
// differ only in whether the live values are rewritten between ticks.
constexpr int CHANNELS = 5000;

class CountingFrameworkC : public OfflineFrameworkC {
public:
    CountingFrameworkC() : OfflineFrameworkC(nullptr, "11111111-2222-3333-4444-555555555555", false) {}
    // One call serves for both locking and unlocking. The unlock kind releases the mutex and
    // returns null; any other kind returns the list with the mutex held, or null if the lock was
    // not obtained. A caller that got the list must therefore call again with the unlock kind.
    ServiceDefListC* lockServiceList(int kind, const char* ownerLabel) override
    {
        if (kind == UNLOCK_SERVICE_LIST) {
            m_lock.Unlock();
            return nullptr;
        }
        return m_lock.Lock(ownerLabel) ? &m_list : nullptr;
    }
    bool setStreamingPatch(const DataBufferC*, std::uint8_t) override { return false; }
    bool setWyre2Patch(const DataBufferC*, std::uint8_t) override { return false; }
    int setStreamingLevels(int, int count, const std::uint8_t*) override
    {
        // Adds the number of levels, not 1 per call: a call with a count of 512 adds 512.
        streamingLevels += count;
        return 0;
    }
    int setWyre2Levels(int, int count, const std::uint8_t*) override
    {
        wyre2Levels += count;
        return 0;
    }
    long streamingLevels = 0;
    long wyre2Levels = 0;

private:
    TrackedMutexC m_lock{"BrenixFramework"};
    ServiceDefListC m_list;
};

class MasterC : public IMultiConsoleC {
public:
    bool isMaster() const override { return true; }
    bool isOffline() const override { return false; }
    bool isInControl() const override { return true; }
    bool sendCommand(bool, int, const unsigned char*) override { return true; }
};

// A fixture type of slots (parameter types, offsets from the start).
FixtureDescC Fixture(const char* key, const std::vector<std::pair<std::vector<std::uint32_t>, std::vector<int>>>& slots)
{
    FixtureDescC description;
    const CUUID uuid = CUUID::CUUIDFromText(key);
    description.SetKey(&uuid);
    FixtureModeC mode;
    // Each slot becomes one parameter, with a function for each type and an entry for each offset.
    // The slot {{2}, {1, 2}} is parameter type 2 on the second and third address of the fixture.
    for (const auto& [types, offsets] : slots) {
        FixtureParameterC parameter;
        for (std::uint32_t type : types) {
            FixtureFunctionC function;
            function.m_parameterType = type;
            parameter.m_functions.AddFunction(function);
        }
        std::vector<OffsetEntryC> entries;
        for (int offset : offsets)
            entries.emplace_back(offset);
        parameter.SetOffsets(entries);
        mode.m_parameters.push_back(parameter);
    }
    description.SetModes({mode});
    return description;
}

struct RigC {
    RigC()
    {
        const char* dimmer = "0A000000-0000-0000-0000-0000000000D1";
        const char* led = "0A000000-0000-0000-0000-0000000000D2";
        const char* mover = "0A000000-0000-0000-0000-0000000000D3";
        FixtureDescC d = Fixture(dimmer, {{{1}, {0}}});
        FixtureDescC l = Fixture(led, {{{1}, {0}}, {{12}, {1}}, {{13}, {2}}, {{14}, {3}}, {{51}, {4}}});
        FixtureDescC m = Fixture(mover, {{{1}, {0}}, {{2}, {1, 2}}, {{3}, {3, 4}}, {{20}, {5}}, {{21}, {6}},
                                         {{22}, {7}}, {{23}, {8}}, {{24}, {9}}, {{25}, {10}}, {{26}, {11}},
                                         {{27}, {12}}});
        show.library.AddDesc(d);
        show.library.AddDesc(l);
        show.library.AddDesc(m);
        // The next three tables share the index kind and must agree with the fixtures above: a
        // span is the highest offset plus one, and the parameter list names the types of the
        // slots.
        const char* types[] = {dimmer, led, mover};
        const std::uint32_t spans[] = {1, 5, 13};
        const std::vector<std::vector<int>> parameters{{1}, {1, 12, 13, 14, 51}, {1, 2, 3, 20, 21, 22, 23, 24, 25, 26, 27}};
        std::uint32_t address = 1;
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            // The remainder puts LED fixtures on channels 1, 4, 7, movers on 2, 5, 8 and dimmers
            // on 3, 6, 9.
            const int kind = channel % 3;
            // Three channels take 1 + 5 + 13 = 19 addresses, so 5000 channels end at address
            // 31672. With many more channels the loop would stop here and leave the rest
            // unpatched.
            if (address + spans[kind] - 1 > 32768)
                break;
            PatchDefC entry;
            entry.SetChannel(static_cast<std::uint32_t>(channel));
            entry.SetFixtureType(CUUID::CUUIDFromText(types[kind]));
            entry.SetAddress(address);
            // The end address is inclusive: channel 1 holds 1 to 5, channel 2 holds 6 to 18,
            // channel 3 holds 19.
            entry.SetEndAddress(address + spans[kind] - 1);
            show.GetPatch()->AddEntry(entry);
            address += spans[kind];
            for (int parameter : parameters[static_cast<std::size_t>(kind)]) {
                ParamValueC* value = live.outputs[0].FindEntry(channel, parameter, true)->GetValue();
                // These are the two parameters with two offsets, and 65535 is the largest value
                // that two bytes hold.
                if (parameter == 2 || parameter == 3)
                    value->SetRange(0, 0, 100, 65535);
                // The raw pointers are kept while later channels add entries, so a value must stay
                // at its address once created.
                values.push_back(value);
            }
        }
        show.GetPatch()->NotifyObservers();
        manager.setMultiConsole(&master);
        manager.setShowData(&show);
        manager.setFramework(&framework);
        manager.setRuntimeData(&live);
        // Comes after all four setters, so that the manager finds every source in place when it is
        // notified.
        manager.Notify();
        // These ticks keep first-time work out of the timing. They also hand levels to the
        // framework, which the per-tick counter has to allow for.
        for (int i = 0; i < 6; ++i)
            Tick();
    }

    void Tick()
    {
        // Simulated time moves by the same step on every tick, however fast the loop runs.
        clock.Advance(22);
        manager.updateInputs();
    }

    void SetAll(double level)
    {
        for (ParamValueC* value : values)
            value->SetValue(level);
    }

    Platform::FakeClockC clock{1000};
    ShowUnderTestC show;
    FakeRuntimeDataC live;
    CountingFrameworkC framework;
    MasterC master;
    // Declared after the objects it is given pointers to, so it is destroyed before them.
    PatchManagerC manager{nullptr, &clock};
    std::vector<ParamValueC*> values;
};

void BM_PatchTickAllChanging(benchmark::State& state)
{
    RigC rig;
    double level = 10.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Runs from 10 to 90 in steps of 1 and then returns to 10, so no two successive ticks see
        // the same level.
        level = level >= 90.0 ? 10.0 : level + 1.0;
        rig.SetAll(level);
        state.ResumeTiming();
        rig.Tick();
    }
    // The framework's total includes the 6 ticks of the rig's constructor: after 100 iterations it
    // covers 106 ticks.
    state.counters["streaming_per_tick"] =
        static_cast<double>(rig.framework.streamingLevels) / static_cast<double>(state.iterations() + 6);
}
BENCHMARK(BM_PatchTickAllChanging)->Unit(benchmark::kMicrosecond);

void BM_PatchTickUnchanged(benchmark::State& state)
{
    RigC rig;
    for (auto _ : state)
        rig.Tick();
}
BENCHMARK(BM_PatchTickUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
