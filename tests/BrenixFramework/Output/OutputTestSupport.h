#pragma once
// Shared by the output tests: patch maps and a log that keeps its lines.

#include "BrenixFramework/Output/DataBufferC.h"
#include "BrenixFramework/Output/FrameworkOutputC.h"
#include "BrenixFramework/Output/IFrameworkOutputLogC.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace OutputTest {

// A patch map of length slots with the given slots patched.
inline std::unique_ptr<DataBufferC> Map(std::initializer_list<int> slots, int length = FrameworkOutputC::PATCH_SLOTS)
{
    auto map = std::make_unique<DataBufferC>();
    map->Resize(length);
    for (int slot : slots)
        map->SetByte(slot, 1);
    return map;
}

class RecordingOutputLogC : public IFrameworkOutputLogC {
public:
    struct Line {
        int category;
        int severity;
        std::string text;
    };
    void OutputLog(int category, int severity, const char* text) override
    {
        lines.push_back({category, severity, text});
    }
    std::vector<Line> lines;
};

} // namespace OutputTest
