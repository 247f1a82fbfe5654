#pragma once
// The merge map of the level protocol engine: the addresses 1 to 32767 cut
// into consecutive ranges (MergeRange), each with the same owners over all
// its addresses: none, one source, or up to 16 sources of equal priority
// whose levels are merged highest-takes-precedence address by address. A
// source of higher priority takes a range over whole; a lower one is not
// admitted. Ranges are split where a claim begins or ends and joined again
// when neighbours without owner and output have the same consumers.
//
// Invariant: the nodes, in address order, cover 1 to 32767 without gap or
// overlap; a fresh map is the one node [1, 32767] without owner.
//
// Priorities here are the claims' priority values (the greater wins).
// Addresses are the older line's output addresses 1 to 32767; the
// framework's output slot s (from 0) is the address s + 1.
//
// Runs on the level protocol engine's thread; no lock of its own. The
// owner removes every source (LevelSourceTable::RemoveAll) before the map
// goes; the map's destructor does not touch the sources.

#include "Wyre2/Ranges/MergeRange.h"

#include <cstdint>

namespace Wyre2 {

class AddressRangeList;
class LevelSource;
class MemoryBudgetC;

class RangeMergeMap {
public:
    explicit RangeMergeMap(MemoryBudgetC* budget = nullptr);
    ~RangeMergeMap();
    RangeMergeMap(const RangeMergeMap&) = delete;
    RangeMergeMap& operator=(const RangeMergeMap&) = delete;

    MergeRange* First() const { return m_first; }
    // The node holding the address (1 to 32767), else null.
    MergeRange* NodeAt(uint32_t address) const;
    size_t NodeCount() const { return m_nodeCount; }

    // Moves the cursor forward to the node holding the request's start and
    // returns true, advancing the request past that node (count 0 when the
    // node reaches the request's end); false for an empty request or when
    // the cursor runs past the last node. A null cursor starts at the first.
    bool NextOverlap(uint32_t& start, uint32_t& count, MergeRange*& cursor) const;
    // A new node from the address (after the node's start, not after its
    // end) to the node's end, carrying owners, slots, levels, winners,
    // consumers and output along; returns it.
    MergeRange* SplitNode(MergeRange& node, uint32_t address);
    // Enters a source's claim (each range's second attribute its priority);
    // true when a node it reached has consumers.
    bool ApplySourceRanges(const AddressRangeList& claim, LevelSource& source);
    // Takes the source out of the ranges.
    void RemoveSourceRanges(const AddressRangeList& ranges, LevelSource& source);
    // Joins the node with neighbours that are alike (no owner, no output,
    // the same consumers).
    void JoinNode(MergeRange& node);
    // One more owner; false when not admitted.
    bool AddSourceToNode(MergeRange& node, LevelSource& source, uint32_t priority);

private:
    // The part of the node inside [first, last], split off as needed.
    MergeRange& Isolate(MergeRange& node, uint32_t first, uint32_t last);
    static bool Joinable(const MergeRange& a, const MergeRange& b);
    void Unlink(MergeRange& node);
    // Charges the change of a node's cost when the part [first, last] gets
    // the given owner count.
    void ChargeStep(const MergeRange& node, uint32_t first, uint32_t last, uint32_t ownersAfter);

    MergeRange* m_first = nullptr;
    size_t m_nodeCount = 0;
    MemoryBudgetC* m_budget;
};

} // namespace Wyre2
