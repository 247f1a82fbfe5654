// The patch manager's timed device commands.

#include "PatchManager/PatchManagerC.h"

#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

// Queues device commands as running commands and, on each ApplyCommands pass, lets them write into
// m_current until they report done. A lone step numbered 0 that has pairs first evicts one running
// command for the same entry and offset. Every accepted command is appended, so a newer one is
// applied after the older ones.
void PatchManagerC::executeCommand(const PatchDefC& entry, const FixtureCommandC& command)
{
    LocksC locks(*this, "executeCommand", true);
    if (!locks.Held())
        return;
    const auto& steps = command.m_steps;
    if (steps.size() == 1 && steps.front().m_number == 0 && !steps.front().m_pairs.empty()) {
        // A single holding step replaces the running command on the same
        // slot of the same entry.
        const std::int32_t offset = steps.front().m_pairs.front().first;
        for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
            if ((*it)->Entry().Equals(entry) && (*it)->WritesOffset(offset)) {
                m_commands.erase(it);
                break;
            }
        }
    }
    m_commands.push_back(std::make_unique<RunningCommandC>(entry, command));
}

bool PatchManagerC::ApplyCommands(std::uint32_t now)
{
    bool wrote = false;
    // Apply stands left of the ||, so a command still runs after an earlier one has written.
    for (const auto& command : m_commands)
        wrote = command->Apply(now, m_current) || wrote;
    std::erase_if(m_commands, [](const std::unique_ptr<RunningCommandC>& command) { return command->IsDone(); });
    return wrote;
}
