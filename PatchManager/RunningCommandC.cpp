/*
 * Plays a device command into the output frame, one step at a time. Each Apply call works out the
 * current step afresh from the time since the first call, so late or missed ticks do not shift the
 * timing. Step offsets count from the start address of the patch entry.
 */
#include "PatchManager/RunningCommandC.h"

#include "PatchManager/OutputFrameC.h"
#include "ShowDataObjects/Fixtures/FixtureCommandC.h"
#include "ShowDataObjects/Patch/PatchDefC.h"

RunningCommandC::RunningCommandC(const PatchDefC& entry, const FixtureCommandC& command)
    : m_entry(std::make_unique<PatchDefC>(entry)), m_command(&command)
{
}

RunningCommandC::~RunningCommandC() = default;

bool RunningCommandC::WritesOffset(std::int32_t offset) const
{
    for (const CommandStepC& step : m_command->m_steps) {
        for (const CommandStepC::Pair& write : step.m_pairs) {
            if (write.first == offset)
                return true;
        }
    }
    return false;
}

bool RunningCommandC::Apply(std::uint32_t now, OutputFrameC& frame)
{
    if (!m_started) {
        m_started = true;
        m_startTime = now;
    }
    const auto& steps = m_command->m_steps;
    if (steps.empty()) {
        m_done = true;
        return false;
    }
    // Unsigned subtraction stays right when the millisecond clock wraps. Whole seconds count, so
    // 2999 ms is 2.
    std::uint32_t elapsed = (now - m_startTime) / 1000;
    std::size_t index = 0;
    bool ended = false;
    // With steps of 2 and 3 seconds, an elapsed 4 leaves 2 and selects the second step. Step
    // number 0 stops the search, so that step lasts.
    while (steps[index].m_number != 0 && elapsed > steps[index].m_number) {
        elapsed -= steps[index].m_number;
        if (index + 1 == steps.size()) {
            ended = true;
            break;
        }
        ++index;
    }
    const std::uint32_t start = m_entry->GetAddress();
    const std::uint32_t end = m_entry->GetEndAddress();
    for (const CommandStepC::Pair& write : steps[index].m_pairs) {
        const auto value = static_cast<std::uint8_t>(ended ? 0 : write.second);
        if (write.first == CommandStepC::ALL_PARAMETERS) {
            for (std::uint32_t address = start; address != 0 && address <= end; ++address) {
                frame.SetLevel(address, value);
                // Stops at the frame's highest address even if the entry reaches further.
                if (address == OutputFrameC::HIGHEST_ADDRESS)
                    break;
            }
        } else if (write.first >= 0 && start != 0) {
            frame.SetLevel(start + static_cast<std::uint32_t>(write.first), value);
        }
    }
    m_done = ended;
    return true;
}
