// The surface managers' per-pass work. Goals: the encoder refresh under 1 ms
// with 1000 selected channels, UpdateLEDs under 20 us with nothing changed.
//   BM_EncoderRefresh  one refresh of the four encoders of a page for 1000
//                      selected channels of three fixture types (stepped,
//                      continuous and 16-bit parameters, a shared mode
//                      parameter, differing descriptions).
//   BM_UpdateLEDsIdle  one pass of the key LEDs with every module present
//                      and nothing changed: 29 values computed, none sent.

#include "Console/Surface/EncoderManagerC.h"
#include "Console/Surface/LEDManagerC.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr int CHANNELS = 1000;
constexpr int FIXTURE_TYPES = 3;
constexpr int SHOWN_CATEGORY = 5; // encoder category 3

// Every answer comes from tables the constructor fills once, so each timed refresh sees the same
// selection and values. The getters return copies, so copying the 1000 channel numbers is part of
// the measured time whenever the manager asks for the selection.
class BenchSourcesC final : public IEncoderSourcesC {
public:
    BenchSourcesC()
    {
        for (int p = 10; p < 14; ++p)
            types.push_back({p, "Param " + std::to_string(p), "P", SHOWN_CATEGORY, 0});
        const std::vector<EncoderRangeRowC> stepped = {
            {"Open", 1, 0, 63, false, true, ""}, {"Strobe", 2, 64, 191, false, true, ""}, {"Closed", 3, 192, 255, false, true, ""}};
        const std::vector<EncoderRangeRowC> single = {{"Dim", 1, 0, 255, false, true, ""}};
        const std::vector<EncoderRangeRowC> wide = {{"All", 1, 0, 65535, true, false, ""}};
        for (int f = 0; f < FIXTURE_TYPES; ++f) {
            for (int p = 10; p < 14; ++p) {
                EncoderChannelValueC value;
                // Fixture type 2 lacks parameter 13. Channels 2, 5, up to 998 map to that type, so
                // 333 of the 1000 selected channels report no value for it.
                value.has = p != 13 || f != 2;
                // Values run from 80 for parameter 10 to 83 for parameter 13. The 80 falls inside
                // the 64 to 191 row of the stepped table, so a row lookup finds a middle row, not
                // the first.
                value.value = 70 + p;
                value.modeParameter = 40;
                value.hasModeValue = true;
                value.modeValue = 1;
                value.modeRanges = single;
                // Parameters 12 and 13 both take the 16-bit table.
                value.ranges = p == 10 ? stepped : p == 11 ? single : wide;
                // Only parameter 12 differs in description between the types ("type0", "type1",
                // "type2"); the other three read "shared" on every channel.
                value.description = p == 12 ? "type" + std::to_string(f) : "shared";
                perType[f][p] = value;
            }
        }
        for (int c = 1; c <= CHANNELS; ++c)
            selection.push_back(c);
    }
    bool HasShow() override { return true; }
    std::vector<EncoderParameterTypeC> ParameterTypes() override { return types; }
    bool HasParameterGroups() override { return true; }
    std::vector<int> Selection() override { return selection; }
    // As a show would answer: the rows copied only when asked for.
    EncoderChannelValueC ChannelValue(int channel, int parameter, RowsE rows) override
    {
        // The remainder picks the fixture type: channel 3 gets type 0, channel 1000 type 1. The
        // map's operator[] would insert an empty entry for an unknown parameter, so only 10 to 13
        // should be asked for.
        const EncoderChannelValueC& stored = perType[channel % FIXTURE_TYPES][parameter];
        EncoderChannelValueC value;
        value.has = stored.has;
        value.value = stored.value;
        value.modeParameter = stored.modeParameter;
        value.hasModeValue = stored.hasModeValue;
        value.modeValue = stored.modeValue;
        value.description = stored.description;
        // Without this request both row lists stay empty in the answer, while the other fields are
        // still filled.
        if (rows == RowsE::WITH_ROWS) {
            value.ranges = stored.ranges;
            value.modeRanges = stored.modeRanges;
        }
        return value;
    }

    std::vector<EncoderParameterTypeC> types;
    std::vector<int> selection;
    std::map<int, EncoderChannelValueC> perType[FIXTURE_TYPES];
};

class NullListenerC final : public EncoderManagerC::EncoderFPActivityNotifierC {
public:
    void PageChanged() override {}
    void Activity() override {}
};

class AllModulesLinkC final : public ISurfaceLinkC {
public:
    // One handle for every location makes each module look present, so no output is left out for
    // want of a module.
    std::int32_t HandleForLocation(std::int32_t location) override { return 1; }
    bool SendHardwareCommand(const HardwareEvent&) override
    {
        // Counts every command and reports success; BM_UpdateLEDsIdle relies on this count.
        ++sent;
        return true;
    }
    long sent = 0;
};

class BenchConsoleC final : public ISurfaceConsoleC {
public:
    SurfaceFaderC Fader(int index) override
    {
        // Index 4 gives submaster 5, and index 5 gives a grand master numbered 6.
        return {index < 5 ? SurfaceFaderC::KindE::SUBMASTER : SurfaceFaderC::KindE::GRAND_MASTER, index + 1};
    }
    // The same state for every number and every call, so nothing the LEDs show can change between
    // passes.
    SurfaceSubmasterC Submaster(int number) override { return {true, false, 40, false, false, true, false}; }
    SurfaceRoleC Role() override
    {
        SurfaceRoleC role;
        role.present = true;
        role.master = true;
        role.offline = false;
        role.inControl = true;
        return role;
    }
};

void BM_EncoderRefresh(benchmark::State& state)
{
    // The manager is given the addresses of these objects, so they are declared before it and
    // destroyed after it.
    BenchSourcesC sources;
    AllModulesLinkC link;
    NullListenerC listener;
    EncoderManagerC manager({&sources, &link, nullptr});
    // The assignment is made once, outside the loop, so that only DoRefresh is timed.
    manager.Reassign();
    manager.AddListener(&listener);
    for (auto _ : state)
        manager.DoRefresh();
    state.counters["channels"] = CHANNELS;
}
BENCHMARK(BM_EncoderRefresh)->Unit(benchmark::kMicrosecond);

void BM_UpdateLEDsIdle(benchmark::State& state)
{
    AllModulesLinkC link;
    BenchConsoleC console;
    LEDManagerC leds({&link, &console, nullptr});
    // An untimed first pass, so that any initial values it sends are not charged to the idle
    // passes.
    leds.UpdateLEDs();
    const long before = link.sent;
    for (auto _ : state)
        leds.UpdateLEDs();
    // The count is compared with the one taken after the first pass, not with zero. One command
    // sent during the loop is enough to turn the run into an error instead of a misleading time.
    if (link.sent != before)
        state.SkipWithError("an idle pass sent LED values");
}
BENCHMARK(BM_UpdateLEDsIdle)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
