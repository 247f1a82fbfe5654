#pragma once
// A show-control engine sink for handler tests: records every fired action
// and log line, answers the enable settings it is given and holds a show's
// show-control lists. Also a command callback that records the commands
// handed back, learned or fired.

#include <string>
#include <vector>

#include "BrenixFramework/ShowControl/IShowControlSinkC.h"
#include "BrenixFramework/ShowControl/ShowControlAction.h"
#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"
#include "ShowDataObjects/Objects/ShowControlListC.h"

class RecordingShowControlSinkC : public IShowControlSinkC {
public:
    void Fire(const ShowControlAction& action) override { fired.push_back(action); }
    void SendMidi(const std::uint8_t*, int, std::int32_t) override {}
    bool IsMidiTimeCodeEnabled() override { return midiTimeCodeEnabled; }
    bool IsSmpteEnabled() override { return smpteEnabled; }
    bool IsInputEnabled() override { return true; }
    void LogMessage(const char* text) override { log.emplace_back(text); }
    ShowControlListC* ShowControlLists() override { return &lists; }

    // A list of the show, made when missing (no auto-fill).
    EventListC& List(double number) { return *lists.FindOrCreate(number, true, nullptr, true); }
    // An event of the list, made when missing (no auto-fill).
    static ShowEventC& Event(EventListC& list, double number)
    {
        return *list.Events().FindOrCreate(number, true, nullptr, true);
    }

    std::vector<ShowControlAction> fired;
    std::vector<std::string> log;
    bool midiTimeCodeEnabled = true;
    bool smpteEnabled = true;
    ShowControlListC lists;
};

class RecordingShowCtrlCallbackC : public IShowCtrlCallback {
public:
    void OnShowControlItems(const CommandItemListC& items) override { fired.push_back(items); }
    void OnLearnedItems(const CommandItemListC& items) override { learned.push_back(items); }

    std::vector<CommandItemListC> fired;
    std::vector<CommandItemListC> learned;
};
