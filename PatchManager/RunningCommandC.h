#pragma once
// One timed device command running on a patch entry: the entry's copy, the
// fixture command (owned by the fixture library, which outlives it) and when
// it started. Each step of the command holds its writes for its number of
// seconds (0: without end); a write of offset -1 covers the whole entry.
//
// No lock: the patch manager keeps its running commands under its own lock.

#include <cstdint>
#include <memory>

class FixtureCommandC;
class OutputFrameC;
class PatchDefC;

class RunningCommandC {
public:
    RunningCommandC(const PatchDefC& entry, const FixtureCommandC& command);
    ~RunningCommandC();
    RunningCommandC(const RunningCommandC&) = delete;
    RunningCommandC& operator=(const RunningCommandC&) = delete;

    // Writes the step of the tick time now into the frame (zeros on the tick
    // after the last step ran out) and marks the command done then, or at
    // once when it has no steps. The first call starts the clock. true when
    // it wrote.
    bool Apply(std::uint32_t now, OutputFrameC& frame);

    bool IsDone() const { return m_done; }
    const PatchDefC& Entry() const { return *m_entry; }
    const FixtureCommandC& Command() const { return *m_command; }
    // Whether any step writes to the slot offset.
    bool WritesOffset(std::int32_t offset) const;

private:
    std::unique_ptr<PatchDefC> m_entry;
    const FixtureCommandC* m_command;
    std::uint32_t m_startTime = 0;
    // A start time of 0 is a clock reading like any other.
    bool m_started = false;
    bool m_done = false;
};
