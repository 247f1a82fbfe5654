#pragma once
// The show settings and lists of the gateway scenes, shared by the tests
// that run a gateway's streams through the engine: MIDI Show Control on,
// and a time-code list on SMPTE stream 3.

#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "ShowDataObjects/Objects/EventListC.h"
#include "ShowDataObjects/Objects/SelectionListC.h"
#include "ShowDataObjects/Objects/ShowEventC.h"
#include "Support/ShowUnderTestC.h"

#include <string>
#include <vector>

// MSC received from device 1 on MIDI IN stream 4 and sent as device 1.
inline void EnableGatewayMsc(ShowUnderTestC& show)
{
    SystemSettingsC& settings = *show.GetSystemSettings();
    settings.SetMscReceiveEnabled(true);
    settings.SetMscTransmitEnabled(true);
    settings.SetMscReceiveChannel(1);
    settings.SetMscTransmitChannel(1);
    settings.SetMscTransmitId(1);
    settings.GetMscReceiveIds().FindOrCreate(4, true);
    show.DispatchAllChanges();
}

// List 1 follows SMPTE stream 3 (external clock); its events 1, 2 and 3,
// at 60, 45 and 90 frames, fire macros 1, 2 and 3 (with cues: go to cues
// 1, 2 and 3 of cue list 1).
inline EventListC& AddSmpteList(ShowUnderTestC& show, bool cues = false)
{
    EventListC& list = *show.GetShowControlList()->FindOrCreate(1, true);
    list.SetListType(EventListC::TYPE_SMPTE_TIME_CODE);
    list.SetSource(3);
    list.SetExternalClock(true);
    const std::int32_t times[] = {60, 45, 90};
    for (int i = 0; i < 3; ++i) {
        ShowEventC& event = *list.Events().FindOrCreate(i + 1, true, nullptr, true);
        event.SetTime(times[i]);
        event.SetTargetType(cues ? ShowControlAction::TARGET_CUE : ShowControlAction::TARGET_MACRO);
        event.SetTarget(cues ? TObjectId((i + 1) * 10000, 1, -1) : TObjectId(i + 1, -1, -1));
    }
    show.DispatchAllChanges();
    return list;
}

// The commands the list's events give, in time order (as the fake
// callback writes them).
inline std::vector<std::vector<std::string>> SmpteListCommands(bool cues = false)
{
    if (cues)
        return {{"Go", "num:-1", "Cue", "num:1", "num:20000", "\r"},
                {"Go", "num:-1", "Cue", "num:1", "num:10000", "\r"},
                {"Go", "num:-1", "Cue", "num:1", "num:30000", "\r"}};
    return {{"key:102", "num:2", "key:38"}, {"key:102", "num:1", "key:38"}, {"key:102", "num:3", "key:38"}};
}
