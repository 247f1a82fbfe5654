/*
 * Stores the arguments of each report, fired event and list time in public lists, in call order,
 * so a test can run the engine and then compare what arrived. Nothing is passed on: the callback
 * is only kept, and no call goes back through it.
 */
#pragma once
// The show-control engine for the engine's tests: it records every
// reported action and fired event.
//
// Header only. Used under the context lock.

#include <utility>
#include <vector>

#include "ShowDataObjects/ChannelData/IShowControlC.h"
#include "ShowDataObjects/Core/TObjectId.h"

class FakeShowControlC : public IShowControlC {
public:
    struct ActionC {
        std::int32_t kind;
        TObjectId identity;
        std::int32_t subEvent;
        bool inControl;
    };
    struct FiredC {
        std::int32_t kind;
        TObjectId target;
        std::int32_t mode;
        std::int32_t value;
    };

    void ReportAction(std::int32_t kind, const TObjectId& identity, std::int32_t subEvent, bool inControl) override
    {
        actions.push_back({kind, identity, subEvent, inControl});
    }
    void Fire(std::int32_t kind, double number, double list, double part, std::int32_t mode,
              std::int32_t value) override
    {
        // The three numbers become one TObjectId, so a test checks a fired target the same way as
        // an action's identity.
        fired.push_back({kind, TObjectId(number, list, part), mode, value});
    }

    // Setting one list twice leaves two rows, the later one last.
    void SetListTime(double list, std::int32_t time) override { listTimes.emplace_back(list, time); }
    void SetCallback(IShowCtrlCallback* to) override { callback = to; }
    void Tick() override { ++ticks; }

    IShowCtrlCallback* callback = nullptr;
    int ticks = 0;

    std::vector<ActionC> actions;
    std::vector<std::pair<double, std::int32_t>> listTimes;
    std::vector<FiredC> fired;
};
