#pragma once
// The commands this console wrote to its master that the master has not
// taken yet, oldest first. One is taken once the transport holds no packet
// to the master that the master has not acknowledged (allTaken), once the
// master relays it back (taken: it ran it), or once it is older than
// TAKEN_AFTER_PASSES passes on a link that still lives (a link keeps a
// packet unacknowledged no longer than its time-out before it is found
// lost; the bound keeps a link that is never idle from collecting). When
// the link is found lost, the rest go to the operator (takeAll): a command
// is never dropped without a word.
//
// Lock "MultiConsole UntakenCommands" (labels "sent", "taken", "allTaken",
// "pass", "takeAll", "count"); no other lock is taken while it is held.

#include "Common/TrackedMutexC.h"

#include <cstdint>
#include <deque>
#include <vector>

class UntakenCommandsC {
public:
    // About 10 s of main passes: twice the link's time-out.
    static constexpr std::uint32_t TAKEN_AFTER_PASSES = 160;

    // A command written to the master.
    void sent(const std::uint8_t* bytes, std::uint32_t length);
    // The master relayed a command: the oldest one equal to it is taken.
    void taken(const std::uint8_t* bytes, std::uint32_t length);
    // The master acknowledged every packet written to it.
    void allTaken();
    // One main pass of a live link: the commands older than
    // TAKEN_AFTER_PASSES passes count as taken.
    void pass();
    // The commands not taken, oldest first; none are kept.
    std::vector<std::vector<std::uint8_t>> takeAll();
    std::uint32_t count();

private:
    struct EntryC {
        std::vector<std::uint8_t> bytes;
        std::uint64_t sentAtPass = 0;
    };

    std::deque<EntryC> m_commands;
    std::uint64_t m_passes = 0;
    TrackedMutexC m_lock{"MultiConsole UntakenCommands"};
};
