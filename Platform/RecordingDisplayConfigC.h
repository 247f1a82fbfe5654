#pragma once
// The display outputs for tests and recorded runs: a list in memory (a
// test fills it), each commit recorded as the argv the real layer would
// run ("Display.Commit xrandr --output ... -> 0") and its changes applied
// to the list. The caller's thread.

#include "Platform/DisplayConfig.h"
#include "Platform/PlatformRecorderC.h"

#include <algorithm>

namespace Platform {

class RecordingDisplayConfigC final : public IDisplayConfigC {
public:
    explicit RecordingDisplayConfigC(PlatformRecorderC& recorder) : m_recorder(recorder) {}

    int Query(std::vector<DisplayOutputC>& outputs, std::string& why) override
    {
        outputs = queryResult == 0 ? this->outputs : std::vector<DisplayOutputC>();
        if (queryResult != 0)
            why = "recorded failure";
        return queryResult;
    }
    int Commit(const std::vector<DisplayChangeC>& changes) override
    {
        std::string line = "Display.Commit";
        for (const std::string& word : XrandrCommitArguments(changes))
            line += " " + word;
        m_recorder.Record(line + " -> " + std::to_string(commitResult));
        commits.push_back(changes);
        if (commitResult == 0) {
            for (const DisplayChangeC& change : changes)
                ApplyChange(change);
        }
        return commitResult;
    }

    std::vector<DisplayOutputC> outputs;
    std::vector<std::vector<DisplayChangeC>> commits;
    int queryResult = 0;
    int commitResult = 0;

private:
    void ApplyChange(const DisplayChangeC& change)
    {
        auto found = std::find_if(outputs.begin(), outputs.end(),
                                  [&](const DisplayOutputC& output) { return output.name == change.output; });
        if (found == outputs.end())
            return;
        found->attached = true;
        found->x = change.x;
        found->y = change.y;
        if (!change.positionOnly) {
            found->width = change.width;
            found->height = change.height;
            found->rate = change.rate;
        }
    }

    PlatformRecorderC& m_recorder;
};

} // namespace Platform
