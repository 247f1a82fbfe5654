#pragma once
// The fields of a live value that a running fade changes on every tick (its
// elapsed time and state), with a count of the value's other changes. A
// value keeps its own; a holder that advances many values together (the
// parameter store's output stages) may lend one of its own instead, so that
// a tick writes one dense block rather than a cache line of every value
// (ParamValueC::ShareProgress).
//
// No lock: used under the context lock like the value.

#include <cstdint>

struct ParamProgressC {
    // Bit 0 of changes: a lent block that a value uses; the count is kept
    // in the bits above it.
    static constexpr std::uint32_t IN_USE = 1;
    static constexpr std::uint32_t ONE_CHANGE = 2;

    std::int32_t elapsed = 100;
    std::int32_t state = 1;
    // Moves on with every change of the value beside elapsed and state (its
    // level data included), and when a lent block is taken back or its value
    // is destroyed. A holder compares or clears the count; it says nothing
    // else.
    std::uint32_t changes = 0;

    void CountChange() { changes += ONE_CHANGE; }
    bool InUse() const { return (changes & IN_USE) != 0; }
    void SetInUse(bool inUse) { changes = inUse ? changes | IN_USE : changes & ~IN_USE; }
    // No change counted since the count was last cleared.
    bool Unchanged() const { return (changes & ~IN_USE) == 0; }
    void ClearChanges() { changes &= IN_USE; }
};

static_assert(sizeof(ParamProgressC) == 12, "four blocks and their holder's fields share a cache line");
