// The target step of "Record" in Live on a stage of 5000 channels patched
// with 4 parameters each, every parameter of every channel held by playback
// 1. A command holds the context lock that the fade thread takes every
// 22 ms, so each run must stay well under one tick. Goal: each under 22 ms.
//   BM_RecordCueLive     "Record Cue 500" into a 1000-cue list (cue 1 holds
//                        every parameter, each later cue moves 50
//                        intensities): the stage collected and frozen,
//                        completed against the cue's tracked levels and
//                        recorded whole, replacing the cue
//   BM_RecordGroupLive   "Record Group 1" with no channels named: the stage
//                        collected, the group made of its 5000 channels
//   BM_CollectCueLive    the part of BM_RecordCueLive before the cue list
//                        records: the follows-previous entries that reach
//                        cue 500 refreshed, the stage collected and
//                        completed against cue 500's tracked levels of the
//                        channels whose colour systems read them
#include "bench/EngineBenchSupport.h"
#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/CommandActionC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/ParsedCommandC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/TargetTypeCodes.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/GroupC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"
#include "tests/Support/ShowUnderTestC.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

using namespace EngineBench;

// The show with its patch and cue list, the live stage and user 1 in Live.
class StageC {
public:
    StageC()
    {
        PatchStage(show);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {nullptr, &executors, nullptr});
        Context().GetUserSettings()->SetRecordConfirm(false);
        FillPlayback(runtime);
        FillCueList(show, 1);
    }
    ~StageC()
    {
        command.reset();
        users.reset();
    }

    ContextC& Context() { return *users->GetUser(1, true)->GetContext(); }

    // "Record" of the target type and number, without channels named.
    std::int32_t Record(std::int32_t type, double number, double list)
    {
        command = std::make_unique<ParsedCommandC>(&Context());
        command->Action().Fields().operation = CommandActionC::OP_RECORD;
        command->Action().Fields().targetType = type;
        command->Action().SetTarget(TObjectId(number, list, -1.0));
        return Context().GetTargetExecutor().Dispatch(*command);
    }

    ShowUnderTestC show;
    RuntimeDataC runtime;
    CommandExecutorFactoryC executors{&runtime};
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;
};

void Report(benchmark::State& state)
{
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

void BM_RecordCueLive(benchmark::State& state)
{
    StageC stage;
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.Record(TargetType::CUE, 500 * CUE_SCALE, 1.0));
    const ChannelLevelListC* levels = stage.show.GetTargetLevelList(TargetType::CUE, TObjectId(500 * CUE_SCALE, 1.0, -1.0), false);
    state.counters["entries"] = levels != nullptr ? levels->Count() : 0;
    Report(state);
}
BENCHMARK(BM_RecordCueLive)->Unit(benchmark::kMillisecond);

void BM_RecordGroupLive(benchmark::State& state)
{
    StageC stage;
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.Record(TargetType::GROUP, CUE_SCALE, -1.0));
    const GroupC* group = stage.show.FindGroup(CUE_SCALE, false);
    state.counters["channels"] = group != nullptr ? group->GetChannels().Count() : 0;
    Report(state);
}
BENCHMARK(BM_RecordGroupLive)->Unit(benchmark::kMillisecond);

void BM_CollectCueLive(benchmark::State& state)
{
    StageC stage;
    auto& executor = static_cast<TargetExecutorC&>(stage.Context().GetTargetExecutor());
    const double cue = 500 * CUE_SCALE;
    CueListC* list = stage.show.FindCueList(1.0, false);
    ChannelLevelListC tracked(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    ChannelLevelListC collected(LEVEL_KIND_DISPLAY, LEVEL_INDEX_ARRAY);
    for (auto _ : state) {
        tracked.Clear();
        list->RefreshFollowsPreviousAt(cue);
        TargetExecutorC::CollectArgsC args;
        args.baseOf = [&](int channel) { return list->ComputeChannelLookAt(cue, channel, tracked); };
        benchmark::DoNotOptimize(executor.CollectStoreLevels(collected, args));
    }
    state.counters["entries"] = collected.Count();
    Report(state);
}
BENCHMARK(BM_CollectCueLive)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
