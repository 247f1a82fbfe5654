#pragma once
// The console core's callback for the engine's tests: it records undo
// requests, fader levels, queued command items and snapshot requests (and frees the items).
//
// Header only. Used under the context lock.

#include <memory>
#include <tuple>
#include <vector>

#include "ShowDataObjects/ChannelData/IContextC.h"
#include "ShowDataObjects/Objects/CommandItemListC.h"

class FakeContextCallbackC : public IContextC::IContextCallbackC {
public:
    void Undo(int value) override { undos.push_back(value); }
    void SetFaderLevel(int kind, double number, int level) override { levels.emplace_back(kind, number, level); }
    void QueueCommandItems(CommandItemListC* items) override { queued.emplace_back(items); }
    void RecordSnapshot(double number) override { recordedSnapshots.push_back(number); }
    void RecallSnapshot(double number) override { recalledSnapshots.push_back(number); }

    std::vector<int> undos;
    std::vector<std::tuple<int, double, int>> levels;
    std::vector<std::unique_ptr<CommandItemListC>> queued;
    std::vector<double> recordedSnapshots;
    std::vector<double> recalledSnapshots;
};
