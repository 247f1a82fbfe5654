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

using namespace ShowDataTest;

constexpr int CHANNELS = 5000;
constexpr int PARAMETERS = 4;
constexpr int CUES = 1000;
constexpr double CUE_SCALE = 10000.0;

// The show with its patch and cue list, the live stage and user 1 in Live.
class StageC {
public:
    StageC()
    {
        show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
        FixtureModeC mode;
        for (int parameter = 1; parameter <= PARAMETERS; ++parameter)
            mode.m_parameters.push_back(
                Parameter(Function(parameter, 0, {Group({Slot("s", 0, 255, 0, 100)})}), parameter - 1));
        AddFixture(show, "four", {mode});
        for (int channel = 1; channel <= CHANNELS; ++channel)
            Patch(show, channel, "four", channel * PARAMETERS, channel * PARAMETERS + PARAMETERS - 1);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {nullptr, &executors, nullptr});
        Context().GetUserSettings()->SetRecordConfirm(false);
        FillPlayback();
        FillCueList();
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
    CommandExecutorFactoryC executors;
    std::unique_ptr<UserListC> users;
    std::unique_ptr<ParsedCommandC> command;

private:
    void FillPlayback()
    {
        ChannelLevelListC* list = runtime.GetPlaybackLevelList(1);
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            for (int parameter = 1; parameter <= PARAMETERS; ++parameter) {
                ParamValueC* value = list->FindEntry(channel, parameter, true)->GetValue();
                value->SetValueB(7);
                value->SetValueA(1);
                value->SetValue(channel % 100);
            }
        }
        runtime.RegisterList(list, 7, 1);
        runtime.Tick(0);
    }
    void FillCueList()
    {
        CueListC* list = show.FindCueList(1.0, true);
        for (int cue = 1; cue <= CUES; ++cue)
            list->FindTarget(cue * CUE_SCALE, true, -1.0);
        ChannelLevelListC levels(LEVEL_KIND_STORED);
        for (int channel = 1; channel <= CHANNELS; ++channel) {
            for (int parameter = 1; parameter <= PARAMETERS; ++parameter)
                levels.FindEntry(channel, parameter, true)->SetLevel((channel + 1) % 100);
        }
        list->RecordMerge(CUE_SCALE, levels, true, false, -1.0);
        for (int cue = 2; cue <= CUES; ++cue) {
            ChannelLevelListC moves(LEVEL_KIND_STORED);
            for (int i = 0; i < 50; ++i)
                moves.FindEntry(1 + (cue * 50 + i) % CHANNELS, 1, true)->SetLevel(cue % 100);
            list->RecordMerge(cue * CUE_SCALE, moves, true, false, -1.0);
        }
    }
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

} // namespace

BENCHMARK_MAIN();
