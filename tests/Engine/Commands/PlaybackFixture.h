#pragma once
// A console for the playback tests: a show with a dimmer on channels 1..4
// (8-bit, levels 0..100) and a mover on channel 5 (intensity, a 16-bit pan
// 0..540 and an 8-bit hue 0..360), the real live state, the users with the
// real command executors, and helpers that record cues and read the
// stage-0 output. User 1 fires; user 0's context is the live state's own,
// whose cue executor the fade tick uses.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Engine/Commands/CommandExecutorFactoryC.h"
#include "Engine/Commands/TargetExecutorC.h"
#include "Engine/Context/ContextC.h"
#include "Engine/Context/ContextServicesC.h"
#include "Engine/Context/TextEventRecordC.h"
#include "Engine/Context/UserC.h"
#include "Engine/Context/UserListC.h"
#include "Engine/Live/FaderPotSetC.h"
#include "Engine/Live/FaderStateC.h"
#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/LevelDataC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Core/ParameterCategories.h"
#include "ShowDataObjects/Core/ParameterTypeC.h"
#include "ShowDataObjects/Core/ParameterTypeTableC.h"
#include "ShowDataObjects/Core/PartTimingC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Cues/TargetC.h"
#include "ShowDataObjects/Cues/TargetPartC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "ShowDataObjects/Objects/UserSettingsC.h"
#include "Support/Fakes/FakeContextCallbackC.h"
#include "Support/Fakes/FakeShowControlC.h"
#include "Support/ShowUnderTestC.h"
#include "Support/TempVekRoot.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"

namespace PlaybackTest {

constexpr int INTENSITY = 1;
constexpr int PAN = 2;
constexpr int HUE = 7;
constexpr int MOVER = 5;
constexpr int TICK = 22;
constexpr int GO_EVENT = 1;

constexpr double Cue(double typed)
{
    return typed * 10000.0;
}

// A target executor that notes each playback whose ended fades the own
// context hands it (the dispatch of a completed (7, n)).
class NotingTargetExecutorC : public TargetExecutorC {
public:
    NotingTargetExecutorC(ContextC& context, RuntimeDataC* runtime, std::vector<std::int32_t>& ended)
        : TargetExecutorC(context, runtime)
        , m_ended(ended)
    {
    }
    std::int32_t RemoveChannelsFromPlayback(ChannelLevelListC& list, std::int32_t playback) override
    {
        m_ended.push_back(playback);
        return TargetExecutorC::RemoveChannelsFromPlayback(list, playback);
    }

private:
    std::vector<std::int32_t>& m_ended;
};

class NotingFactoryC : public CommandExecutorFactoryC {
public:
    using CommandExecutorFactoryC::CommandExecutorFactoryC;
    std::unique_ptr<TargetExecutorC> MakeTarget(ContextC& context) override
    {
        return std::make_unique<NotingTargetExecutorC>(context, Runtime(), ended);
    }
    std::vector<std::int32_t> ended;
};

class PlaybackFixture : public ::testing::Test {
protected:
    PlaybackFixture()
    {
        using namespace ShowDataTest;
        show.GetSystemSettings()->SetNumberOfChannels(10);
        ParameterTypeTableC& types = *show.GetParameterTypeTable();
        types.Add(ParameterTypeC(INTENSITY, "Intens", "I", PARAMETER_CATEGORY_INTENSITY, 0, ""));
        types.Add(ParameterTypeC(PAN, "Pan", "P", PARAMETER_CATEGORY_FOCUS, 0, ""));
        types.Add(ParameterTypeC(HUE, "Hue", "H", PARAMETER_CATEGORY_COLOUR, 0, ""));
        AddFixture(show, "dimmer",
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0)})});
        AddFixture(show, "mover",
                   {Mode({Parameter(Function(INTENSITY, 0, {Group({Slot("i", 0, 255, 0, 100)})}), 0),
                          Parameter(Function(PAN, 0, {Group({Slot("p", 0, 65535, 0, 540)})}), 1),
                          Parameter(Function(HUE, 0, {Group({Slot("h", 0, 255, 0, 360)})}), 3)})});
        for (int channel = 1; channel <= 4; ++channel)
            Patch(show, channel, "dimmer", channel, channel);
        Patch(show, MOVER, "mover", 11, 14);
        runtime.SetShowControl(&showControl);
        runtime.SetInputCallback(&callback);
        users = std::make_unique<UserListC>(&show, &runtime, ContextServicesC {nullptr, &executors, nullptr});
    }
    ~PlaybackFixture() override { users.reset(); }

    ContextC& Context(std::int32_t user = 1) { return *users->GetUser(user, true)->GetContext(); }
    // Runs an input event of the kind for object n (a sub, a playback, ...)
    // with the value, as a surface or a fader sends it; the executor's code.
    std::int32_t Event(std::int32_t kind, std::int32_t n, std::int32_t value = 0)
    {
        TextEventRecordC record(&Context());
        record.SetEventKind(kind);
        record.AddNumber(n);
        record.SetValue(value);
        return Context().GetEventExecutor().ExecuteEvent(record, nullptr);
    }
    TargetExecutorC& Executor(std::int32_t user = 1)
    {
        return static_cast<TargetExecutorC&>(Context(user).GetCueExecutor());
    }
    UserSettingsC& Settings() { return *Context().GetUserSettings(); }
    FaderStateC& Playback(std::int32_t n = 0) { return *runtime.Pots().Playbacks().Get(n); }
    CueListC& List(double number = 1.0) { return *show.FindCueList(number, true); }
    TObjectId Id(double typed, double list = 1.0) const { return TObjectId(Cue(typed), list, -1.0); }

    // Records the level into the cue (made when missing).
    TargetC& Record(double typed, int channel, int parameter, double level, double list = 1.0)
    {
        CueListC& cues = List(list);
        TargetC* cue = cues.FindTarget(Cue(typed), true, -1.0);
        ParamLevelC key(LEVEL_KIND_NONE);
        key.SetChannel(channel);
        key.SetParamNumber(parameter);
        LevelDataC value;
        value.SetLevel(level, 0);
        cues.RecordLevel(Cue(typed), key, value, false, false, false, -1.0, -1.0);
        return *cue;
    }
    // Sets the cue's part timing slot (0: every slot).
    static void Time(TargetC& cue, int slot, int time, int delay = 0)
    {
        cue.GetPartTiming(-1.0).SetSlot(time, delay, slot, false);
    }

    // The stage-0 output (-1 when the parameter has none).
    double Output(int channel, int parameter = INTENSITY)
    {
        const ParamLevelC* entry = runtime.GetOutputList(0)->FindEntry(channel, parameter, false);
        return entry != nullptr ? entry->GetCurrentLevel() : -1.0;
    }
    const ParamLevelC* Owned(int channel, int parameter = INTENSITY, std::int32_t n = 0)
    {
        return runtime.GetPlaybackLevelList(n)->FindEntry(channel, parameter, false);
    }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            runtime.Tick(TICK);
    }
    // "Go" on the playback, through the event step.
    std::int32_t Go(std::int32_t n = 0)
    {
        TextEventRecordC record(&Context());
        record.SetEventKind(GO_EVENT);
        record.AddNumber(n);
        return Context().GetEventExecutor().ExecuteEvent(record, nullptr);
    }
    // Go To Cue through the cue step (time -1: none given).
    std::int32_t GoToCue(const TObjectId& cue, std::int32_t n, std::int32_t time)
    {
        TextEventRecordC record(&Context());
        record.SetCueType(TextEventRecordC::CUE_TYPE_GO_TO);
        record.SetCue(cue);
        record.AddNumber(n);
        record.SetCueTime(time);
        return Context().GetCueExecutor().ExecuteCueTarget(record);
    }

    TempVekRoot vekRoot;
    ShowUnderTestC show;
    RuntimeDataC runtime;
    FakeShowControlC showControl;
    FakeContextCallbackC callback;
    NotingFactoryC executors{&runtime};
    std::unique_ptr<UserListC> users;
};

} // namespace PlaybackTest
