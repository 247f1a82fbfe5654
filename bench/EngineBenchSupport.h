#pragma once
// The stage the engine's benchmarks work on: 5000 channels patched with 4
// parameters each, playback 1 holding every parameter of every channel, and
// a cue list of 1000 cues whose cue 1 records every parameter of every
// channel while each later cue moves the intensity of 50 channels.

#include "Engine/Live/RuntimeDataC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/ParamValueC.h"
#include "ShowDataObjects/Cues/CueListC.h"
#include "ShowDataObjects/Objects/SystemSettingsC.h"
#include "tests/ShowDataObjects/ShowDataTestSupport.h"
#include "tests/Support/ShowUnderTestC.h"

namespace EngineBench {

constexpr int CHANNELS = 5000;
constexpr int PARAMETERS = 4;
constexpr int CUES = 1000;
constexpr double CUE_SCALE = 10000.0;

// The show's channel count and the patch of every channel.
inline void PatchStage(ShowUnderTestC& show)
{
    using namespace ShowDataTest;
    show.GetSystemSettings()->SetNumberOfChannels(CHANNELS);
    FixtureModeC mode;
    for (int parameter = 1; parameter <= PARAMETERS; ++parameter)
        mode.m_parameters.push_back(
            Parameter(Function(parameter, 0, {Group({Slot("s", 0, 255, 0, 100)})}), parameter - 1));
    AddFixture(show, "four", {mode});
    for (int channel = 1; channel <= CHANNELS; ++channel)
        Patch(show, channel, "four", channel * PARAMETERS, channel * PARAMETERS + PARAMETERS - 1);
}

// Every parameter of every channel on playback 1 at channel % 100.
inline void FillPlayback(RuntimeDataC& runtime)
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

// Cue list 1: cue 1 holds every parameter of every channel at (channel +
// offset) % 100, each later cue moves 50 intensities.
inline void FillCueList(ShowUnderTestC& show, int offset)
{
    CueListC* list = show.FindCueList(1.0, true);
    for (int cue = 1; cue <= CUES; ++cue)
        list->FindTarget(cue * CUE_SCALE, true, -1.0);
    ChannelLevelListC levels(LEVEL_KIND_STORED);
    for (int channel = 1; channel <= CHANNELS; ++channel) {
        for (int parameter = 1; parameter <= PARAMETERS; ++parameter)
            levels.FindEntry(channel, parameter, true)->SetLevel((channel + offset) % 100);
    }
    list->RecordMerge(CUE_SCALE, levels, true, false, -1.0);
    for (int cue = 2; cue <= CUES; ++cue) {
        ChannelLevelListC moves(LEVEL_KIND_STORED);
        for (int i = 0; i < 50; ++i)
            moves.FindEntry(1 + (cue * 50 + i) % CHANNELS, 1, true)->SetLevel(cue % 100);
        list->RecordMerge(cue * CUE_SCALE, moves, true, false, -1.0);
    }
}

} // namespace EngineBench
