#pragma once
// The value of level kind 7: an ordered map from a number to a parameter
// entry (not owned), with which a cue list indexes, per channel and
// parameter, the entries of its cues under their negated cue numbers. Not
// archived: the cue list rebuilds it. No lock: used under the context lock.

#include <cstddef>
#include <map>

#include "ShowDataObjects/Core/ChangeNotifierC.h"

class ParamLevelC;

class OrderedEntryMapC : public ChangeNotifierC {
public:
    using EntryMap = std::map<double, ParamLevelC*>;

    OrderedEntryMapC() = default;

    // Puts the entry under the key (replacing what was there).
    void Set(double key, ParamLevelC* entry);
    // Removes the key; false when it was not there.
    bool Erase(double key);
    // The entry under exactly the key, or null.
    ParamLevelC* Find(double key) const;
    void Clear();

    const EntryMap& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

private:
    EntryMap m_entries;
};
