#pragma once
// The patch manager for the engine's tests: it records the fixture commands
// it was asked to send (the entry's channel and the command).
//
// Header only. Used under the context lock.

#include <utility>
#include <vector>

#include "ShowDataObjects/ChannelData/IPatchManagerC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

class FakePatchManagerC : public IPatchManagerC {
public:
    void executeCommand(const PatchDefC& entry, const FixtureCommandC& command) override
    {
        sent.emplace_back(entry.GetChannel(), &command);
    }

    std::vector<std::pair<std::uint32_t, const FixtureCommandC*>> sent;
};
