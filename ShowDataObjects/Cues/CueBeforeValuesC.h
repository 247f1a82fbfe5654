#pragma once
// The values in force at the cue before a recorded cue, as the cue list's
// RecordCue found them for the levels it recorded, kept so that the states
// of the same entries at the recorded cue (CueListC::EntryStateAt with kept
// values) do not look them up a second time.
//
// When they go stale: the values hold while the list that kept them has
// noted no change at or before that previous cue. Every list operation that
// can change a level there lets go of them: recording or removing a move
// there, the range edits (assert, block, follows-previous, mark, re-track,
// delete, copy values), creating, deleting or renumbering cues, rebuilding
// the indexes, loading, a new show root. The changes a record makes at the
// recorded cue and after it do not, nor do effect assignments, nor the
// follows-previous entries a look resolves (no value kept here reads
// them). A change made to a cue's levels directly, not through the list,
// and a change of a palette, preset or the patch are not noted: the values
// serve the command that recorded them, before it makes any such change,
// and are cleared when it ends.
//
// Holds no lock: used under the context lock, as the cue list.

#include <cstddef>
#include <vector>

#include "ShowDataObjects/Core/LevelDataC.h"

class CueListC;
class TargetC;

class CueBeforeValuesC {
public:
    CueBeforeValuesC() = default;
    // Detached from the list that kept the values.
    ~CueBeforeValuesC();
    CueBeforeValuesC(const CueBeforeValuesC&) = delete;
    CueBeforeValuesC& operator=(const CueBeforeValuesC&) = delete;

    // Lets go of the values (their room stays for the next record).
    void Clear();
    // Whether the values hold for the list at a cue whose previous cue is
    // previous: kept by that list at that previous cue, no change noted
    // since.
    bool Holds(const CueListC& list, const TargetC* previous) const;
    // The values kept, held or not.
    std::size_t Count() const { return m_slots.size(); }

private:
    friend class CueListC;

    struct Slot {
        Slot(int channelIn, int parameterIn);
        Slot(const Slot& other);
        Slot& operator=(const Slot& other);
        int channel;
        int parameter;
        bool found; // false: nothing supplies a value, value is the home value
        LevelDataC value;
    };

    // Starts keeping values of the list before the cue after previous
    // (null: the cue recorded is the first).
    void Begin(CueListC* list, TargetC* previous);
    // A new slot for the channel parameter, its value to be written (it
    // stays valid until the next slot is made).
    Slot& Keep(int channel, int parameter);
    // The slot of the channel parameter, or null. Asked mostly in the order
    // the values were kept: the slots just after the last one found are
    // tried first, then (kept in ascending order) a search of all.
    const Slot* Find(int channel, int parameter) const;

    CueListC* m_list = nullptr; // null: the values hold nowhere
    TargetC* m_previous = nullptr;
    std::vector<Slot> m_slots;
    mutable std::size_t m_next = 0;
    bool m_ascending = true;
};
