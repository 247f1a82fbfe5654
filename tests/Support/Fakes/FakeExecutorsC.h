#pragma once
// Executors for the engine's tests: each step records that it ran (in one
// shared log, by step name) and answers the code a test set for it (0 by
// default). The factory hands the action executor and the three target
// executors (A, B, C in the order a context makes them) the same log and
// answers.
//
// Header only. Used under the context lock.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Context/IExecutorFactoryC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

struct FakeExecutorScriptC {
    // Answers by step name: "tokens", "wheel", "dispatch", "cue", "event".
    std::map<std::string, std::int32_t> answers;
    // The steps in the order they ran.
    std::vector<std::string> ran;
    int restoredManual = 0;
    int endedRemainderDim = 0;
    int removedAddresses = 0;
    int patchChangesApplied = 0;
    std::vector<int> releasedManual;              // channel count of each release
    std::vector<std::pair<int, int>> playbackEnds; // (playback, channel count)

    std::int32_t Run(const std::string& step)
    {
        ran.push_back(step);
        auto it = answers.find(step);
        return it == answers.end() ? 0 : it->second;
    }
};

class FakeActionExecutorC : public IActionExecutorC {
public:
    explicit FakeActionExecutorC(FakeExecutorScriptC& script)
        : m_script(script)
    {
    }
    std::int32_t ExecuteTokens(ParsedCommandC&) override { return m_script.Run("tokens"); }
    std::int32_t ExecuteWheelEvent(TextEventRecordC&) override { return m_script.Run("wheel"); }
    void ReleaseManualLevels(ChannelLevelListC& ended) override { m_script.releasedManual.push_back(ended.Count()); }
    void RestoreManualLevels() override { ++m_script.restoredManual; }
    void EndRemainderDim() override { ++m_script.endedRemainderDim; }
    void RemoveUnconfirmedAddresses(ParsedCommandC&) override { ++m_script.removedAddresses; }

private:
    FakeExecutorScriptC& m_script;
};

class FakeTargetExecutorC : public ITargetExecutorC {
public:
    explicit FakeTargetExecutorC(FakeExecutorScriptC& script)
        : m_script(script)
    {
    }
    std::int32_t Dispatch(ParsedCommandC&) override { return m_script.Run("dispatch"); }
    std::int32_t ExecuteCueTarget(TextEventRecordC&) override { return m_script.Run("cue"); }
    std::int32_t ExecuteEvent(TextEventRecordC&, ParsedCommandC*) override { return m_script.Run("event"); }
    std::int32_t BuildUpdateGroups(CommandActionC&) override { return m_script.Run("update groups"); }
    std::int32_t ApplyPatchChanges(const ChannelLevelListC*) override
    {
        ++m_script.patchChangesApplied;
        return 0;
    }
    std::int32_t RemoveChannelsFromPlayback(ChannelLevelListC& ended, std::int32_t playback) override
    {
        m_script.playbackEnds.emplace_back(playback, ended.Count());
        return 0;
    }

private:
    FakeExecutorScriptC& m_script;
};

class FakeExecutorFactoryC : public IExecutorFactoryC {
public:
    ExecutorSetC MakeExecutors(ContextC&) override
    {
        return {std::make_unique<FakeActionExecutorC>(script), std::make_unique<FakeTargetExecutorC>(script),
                std::make_unique<FakeTargetExecutorC>(script), std::make_unique<FakeTargetExecutorC>(script)};
    }

    FakeExecutorScriptC script;
};
