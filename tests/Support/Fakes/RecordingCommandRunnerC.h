#pragma once
// A command runner that runs nothing: it keeps each command asked for and
// answers with `status`.

#include "Platform/CommandRunner.h"

#include <string>
#include <vector>

class RecordingCommandRunnerC final : public Platform::ICommandRunnerC {
public:
    int Run(const std::vector<std::string>& argv) override
    {
        commands.push_back(argv);
        return status;
    }
    std::vector<std::vector<std::string>> commands;
    int status = 0;
};
