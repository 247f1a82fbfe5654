/*
 * Maps double keys to entries in two parallel arrays, keys and pointers, both in descending key
 * order, while iterators count positions in ascending order. Keys are held as floats until one
 * does not fit exactly; then all are widened to doubles, and stay so until the map is emptied. Set
 * and Erase must change both arrays at the same index. Nothing here deletes an entry.
 */
#include "ShowDataObjects/Core/OrderedEntryMapC.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Whether a float holds the key exactly (the sign of a zero included).
bool FitsFloat(double key)
{
    // Tested before the cast, because converting a double beyond a float's range is undefined.
    // Written as a negated comparison so that NaN fails too.
    if (!(std::fabs(key) <= static_cast<double>(FLT_MAX)))
        return false; // NaN, or beyond a float's range
    // 0.5 survives the round trip; 0.1 and 16777217 do not.
    return static_cast<double>(static_cast<float>(key)) == key;
}

// The first of the ascending positions 0..count at which `before` no longer
// holds (it holds for a leading run of them): a binary search.
template <class Before>
std::size_t PartitionPoint(std::size_t count, Before before)
{
    // With 5 positions of which the first 3 hold: position 2 holds, so first is 3 and 2 remain;
    // positions 4 and 3 fail, and 3 is returned. A count of 0 never calls the predicate.
    std::size_t first = 0;
    while (count > 0) {
        const std::size_t half = count / 2;
        if (before(first + half)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

} // namespace

double OrderedEntryMapC::EntryMap::KeyAt(std::size_t index) const
{
    if (IsWide()) {
        double key = 0.0;
        std::memcpy(&key, &m_keys[index * WORDS_PER_WIDE_KEY], sizeof key);
        return key;
    }
    float key = 0.0F;
    std::memcpy(&key, &m_keys[index], sizeof key);
    return key;
}

void OrderedEntryMapC::EntryMap::Widen()
{
    if (IsWide() || m_entries.empty())
        return;
    // Built aside, since KeyAt still has to read the old narrow words.
    std::vector<KeyWord> wide(m_entries.size() * WORDS_PER_WIDE_KEY);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const double key = KeyAt(i);
        std::memcpy(&wide[i * WORDS_PER_WIDE_KEY], &key, sizeof key);
    }
    m_keys.swap(wide);
}

void OrderedEntryMapC::EntryMap::InsertKey(std::size_t index, double key)
{
    bool wide = false;
    if (m_entries.empty()) {
        m_keys.clear(); // an emptied map starts over with floats
        wide = !FitsFloat(key);
    } else {
        // One key that does not fit converts all the others as well; a key that fits still goes in
        // wide when the map already is.
        if (!FitsFloat(key))
            Widen();
        wide = IsWide();
    }
    if (wide) {
        KeyWord words[WORDS_PER_WIDE_KEY];
        std::memcpy(words, &key, sizeof key);
        m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(index * WORDS_PER_WIDE_KEY), std::begin(words),
                      std::end(words));
    } else {
        const float narrow = static_cast<float>(key);
        KeyWord word = 0;
        std::memcpy(&word, &narrow, sizeof word);
        m_keys.insert(m_keys.begin() + static_cast<std::ptrdiff_t>(index), word);
    }
}

void OrderedEntryMapC::EntryMap::EraseKey(std::size_t index)
{
    if (IsWide()) {
        const auto at = m_keys.begin() + static_cast<std::ptrdiff_t>(index * WORDS_PER_WIDE_KEY);
        m_keys.erase(at, at + static_cast<std::ptrdiff_t>(WORDS_PER_WIDE_KEY));
    } else {
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

OrderedEntryMapC::EntryMap::const_iterator OrderedEntryMapC::EntryMap::lower_bound(double key) const
{
    // Wraps round when the map is empty, which does no harm: the search then never uses it.
    const std::size_t last = size() - 1;
    return const_iterator(this, PartitionPoint(size(), [&](std::size_t p) { return KeyAt(last - p) < key; }));
}

OrderedEntryMapC::EntryMap::const_iterator OrderedEntryMapC::EntryMap::upper_bound(double key) const
{
    const std::size_t last = size() - 1;
    return const_iterator(this, PartitionPoint(size(), [&](std::size_t p) { return !(key < KeyAt(last - p)); }));
}

OrderedEntryMapC::EntryMap::const_iterator OrderedEntryMapC::EntryMap::find(double key) const
{
    auto it = lower_bound(key);
    // The lower bound may be a greater key, so equality is checked.
    return it != end() && it->first == key ? it : end();
}

void OrderedEntryMapC::Set(double key, ParamLevelC* entry)
{
    // In the descending arrays, after every greater key.
    auto at = m_entries.lower_bound(key);
    if (at != m_entries.end() && at->first == key) {
        m_entries.m_entries[m_entries.IndexOf(at)] = entry;
        return;
    }
    // Turns the ascending position into a descending index: for 15 in 30, 20, 10 the position is 1
    // (key 20), so the index is 3 - 1 = 2, between 20 and 10.
    const std::size_t index = m_entries.size() - at.m_position;
    // The key goes in first: InsertKey and Widen take the number of existing keys from the entry
    // array.
    m_entries.InsertKey(index, key);
    m_entries.m_entries.insert(m_entries.m_entries.begin() + static_cast<std::ptrdiff_t>(index), entry);
}

bool OrderedEntryMapC::Erase(double key)
{
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return false;
    const std::size_t index = m_entries.IndexOf(found);
    m_entries.EraseKey(index);
    m_entries.m_entries.erase(m_entries.m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

ParamLevelC* OrderedEntryMapC::Find(double key) const
{
    auto it = m_entries.find(key);
    return it != m_entries.end() ? it->second : nullptr;
}

void OrderedEntryMapC::Clear()
{
    // Clearing keeps the vectors' capacity for refilling; Trim asks for it to be given up.
    m_entries.m_keys.clear();
    m_entries.m_entries.clear();
}

void OrderedEntryMapC::Trim()
{
    m_entries.m_keys.shrink_to_fit();
    m_entries.m_entries.shrink_to_fit();
}
