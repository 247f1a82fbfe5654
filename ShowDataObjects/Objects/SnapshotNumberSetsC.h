#pragma once
// The two ordered sets of distinct integers that a snapshot takes from the
// user's command context. A plain value; no lock.

#include <cstdint>
#include <set>

class TambFile;

class SnapshotNumberSetsC {
public:
    void Clear()
    {
        first.clear();
        second.clear();
    }

    // One object of version 0: the count of the first set, the count of the
    // second (unsigned), then the first set's ints ascending, then the
    // second's. Loading empties both sets and inserts what it reads.
    void Serialize(TambFile& archive);

    std::set<std::int32_t> first;
    std::set<std::int32_t> second;
};
