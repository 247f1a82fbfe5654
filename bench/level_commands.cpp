// "1 Thru 5000 At 50" through the action executor's token-list step, on
// 5000 channels patched with 4 parameters each. A command holds the context
// lock that the fade thread takes every 22 ms, so each run must stay well
// under one tick. Goal: each under 22 ms.
//   BM_LiveAt          in Live: 5000 manual levels written, registered and
//                      recomputed by the parameter store (a playback holds
//                      every parameter of every channel)
//   BM_BlindCueAt      in the cue kind: 5000 levels recorded into cue 500 of
//                      a 1000-cue list, with tracking into the cues after it
#include "bench/EngineBenchSupport.h"
#include "Engine/Commands/ActionExecutorC.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Context/CommandTokenListC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/TokenItemC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"
#include "tests/Support/ShowUnderTestC.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace EngineBench;

// The show, the live state and user 1 with channels 1..5000 selected.
class ConsoleC {
public:
    ConsoleC()
    {
        PatchStage(show);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {nullptr, &executors, nullptr});
        ChannelLevelListC& selection = User().GetCurrentSelection();
        for (int channel = 1; channel <= CHANNELS; ++channel)
            selection.FindChannel(channel, true);
        command = std::make_unique<ParsedCommandC>(&Context());
    }
    ~ConsoleC()
    {
        command.reset();
        users.reset();
    }

    UserC& User() { return *users->GetUser(1, true); }
    ContextC& Context() { return *User().GetContext(); }

    void FillPlayback() { EngineBench::FillPlayback(runtime); }
    void FillCueList()
    {
        EngineBench::FillCueList(show, 0);
        Context().SetCurrentTarget(TargetType::CUE, TObjectId(500 * CUE_SCALE, 1.0, -1.0), nullptr);
    }

    // "At" level on intensity for the selection.
    std::int32_t At(double level)
    {
        command->Tokens().Reset();
        TokenItemC item;
        item.SetKind(1);
        item.ParameterTypes() = {1};
        item.Level().SetLevel(level, 0);
        command->Tokens().AddItem(&item);
        return Context().GetActionExecutor().ExecuteTokens(*command);
    }

    ShowUnderTestC show;
    RuntimeDataC runtime;
    CommandExecutorFactoryC executors{&runtime};
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;
};

void RunAt(benchmark::State& state, ConsoleC& console)
{
    double level = 50;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console.At(level));
        level = level == 50 ? 60 : 50;
    }
}

void BM_LiveAt(benchmark::State& state)
{
    ConsoleC console;
    console.FillPlayback();
    RunAt(state, console);
    state.counters["manual"] = console.runtime.GetManualList()->Count();
}
BENCHMARK(BM_LiveAt)->Unit(benchmark::kMillisecond);

void BM_BlindCueAt(benchmark::State& state)
{
    ConsoleC console;
    console.FillCueList();
    RunAt(state, console);
}
BENCHMARK(BM_BlindCueAt)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
