#pragma once
// The value of level kind 7: an ordered map from a number to a parameter
// entry (not owned), with which a cue list indexes, per channel and
// parameter, the entries of its cues under their negated cue numbers. Not
// archived: the cue list rebuilds it. No lock: used under the context lock.
//
// The keys lie in one array: an index map holds few keys and is read far
// more often than changed, and a look-up then touches one block of memory
// rather than a node per level of a tree. The array runs from the greatest
// key down, so that keys under negated cue numbers arrive at its end when
// cues are indexed in ascending order (a rebuild, recording the last cue).
// Changing the map invalidates the iterators of Entries().

#include <cstddef>
#include <utility>
#include <vector>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class ParamLevelC;

class OrderedEntryMapC : public ChangeNotifierC {
public:
    // The keys with their entries, ascending; read as an ordered map.
    class EntryMap {
    public:
        using value_type = std::pair<double, ParamLevelC*>;
        using const_iterator = std::vector<value_type>::const_reverse_iterator;

        const_iterator begin() const { return m_items.rbegin(); }
        const_iterator end() const { return m_items.rend(); }
        // The first key not below the key / above the key.
        const_iterator lower_bound(double key) const;
        const_iterator upper_bound(double key) const;
        const_iterator find(double key) const;
        std::size_t size() const { return m_items.size(); }
        bool empty() const { return m_items.empty(); }

    private:
        friend class OrderedEntryMapC;
        std::vector<value_type> m_items; // descending

    };

    OrderedEntryMapC() = default;

    // Puts the entry under the key (replacing what was there).
    void Set(double key, ParamLevelC* entry);
    // Removes the key; false when it was not there.
    bool Erase(double key);
    // The entry under exactly the key, or null.
    ParamLevelC* Find(double key) const;
    void Clear();
    // Lets go of the room the array grew beyond its keys (after a rebuild).
    void Trim() { m_entries.m_items.shrink_to_fit(); }

    const EntryMap& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

private:
    EntryMap m_entries;
};
