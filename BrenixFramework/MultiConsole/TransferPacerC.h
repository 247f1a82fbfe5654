#pragma once
// How many packets a show transfer sends per main-loop pass, from the
// backlog the transport reports: starts at 4, never below 4; grows by 4 each
// pass while the backlog shrinks below 20, and is cut by the excess over 20
// while it shrinks above 20. A backlog that does not shrink changes nothing.
//
// Used by the one side that runs a transfer; the members are atomics so that
// the displays may read them from another thread.

#include <atomic>
#include <cstdint>
#include <string>

class TransferPacerC {
public:
    static constexpr std::uint32_t START = 4;
    static constexpr std::uint32_t KNEE = 20;

    void reset();
    // Takes the backlog of this pass; the text of a change ("" when none):
    // "TransferSpeed: faster from 4 to 8 ppt (5 backedup)".
    std::string update(std::uint32_t backlog);
    std::uint32_t packetsPerTick() const { return m_packetsPerTick.load(); }
    std::uint32_t lastBacklog() const { return m_lastBacklog.load(); }

private:
    std::atomic<std::uint32_t> m_packetsPerTick{START};
    std::atomic<std::uint32_t> m_lastBacklog{0};
};
