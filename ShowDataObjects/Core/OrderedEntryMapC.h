#pragma once
// The value of level kind 7: an ordered map from a number to a parameter
// entry (not owned), with which a cue list indexes, per channel and
// parameter, the entries of its cues under their negated cue numbers. Not
// archived: the cue list rebuilds it. No lock: used under the context lock.
//
// The keys lie in one array and the entries in another beside it: an index
// map holds few keys and is read far more often than changed, and a look-up
// then touches one block of memory rather than a node per level of a tree.
// The arrays run from the greatest key down, so that keys under negated cue
// numbers arrive at their end when cues are indexed in ascending order (a
// rebuild, recording the last cue).
//
// A show's cue lists hold hundreds of thousands of keys, nearly all cue
// numbers a float holds exactly (whole numbers, halves, quarters): while
// every key of a map is such a number the key array holds floats, and once
// one is not, doubles (until the map is emptied). Either way a key reads
// back exactly as it was set.
//
// Entries() reads as an ordered map of (key, entry) pairs; its iterators
// hand out pairs by value. Changing the map invalidates them.

#include <cstddef>
#include <cstdint>
#include <iterator>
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

        class const_iterator {
        public:
            using iterator_category = std::bidirectional_iterator_tag;
            using value_type = EntryMap::value_type;
            using difference_type = std::ptrdiff_t;
            using reference = value_type;
            // What -> reads through: the pair, held by value.
            class pointer {
            public:
                explicit pointer(value_type item) : m_item(item) {}
                const value_type* operator->() const { return &m_item; }

            private:
                value_type m_item;
            };

            const_iterator() = default;
            value_type operator*() const { return m_map->ItemAt(m_position); }
            pointer operator->() const { return pointer(**this); }
            const_iterator& operator++()
            {
                ++m_position;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++m_position;
                return before;
            }
            const_iterator& operator--()
            {
                --m_position;
                return *this;
            }
            const_iterator operator--(int)
            {
                const_iterator before = *this;
                --m_position;
                return before;
            }
            bool operator==(const const_iterator& other) const { return m_position == other.m_position; }
            bool operator!=(const const_iterator& other) const { return m_position != other.m_position; }

        private:
            friend class EntryMap;
            friend class OrderedEntryMapC;
            const_iterator(const EntryMap* map, std::size_t position) : m_map(map), m_position(position) {}

            const EntryMap* m_map = nullptr;
            std::size_t m_position = 0; // ascending, from the least key
        };

        const_iterator begin() const { return const_iterator(this, 0); }
        const_iterator end() const { return const_iterator(this, size()); }
        // The first key not below the key / above the key.
        const_iterator lower_bound(double key) const;
        const_iterator upper_bound(double key) const;
        const_iterator find(double key) const;
        std::size_t size() const { return m_entries.size(); }
        bool empty() const { return m_entries.empty(); }

    private:
        friend class OrderedEntryMapC;
        using KeyWord = std::uint32_t;
        static constexpr std::size_t WORDS_PER_WIDE_KEY = sizeof(double) / sizeof(KeyWord);
        static_assert(sizeof(float) == sizeof(KeyWord));

        // Whether the key words hold doubles (else floats).
        bool IsWide() const { return m_keys.size() != m_entries.size(); }
        // The key at the index into the (descending) arrays.
        double KeyAt(std::size_t index) const;
        // The item at the ascending position.
        value_type ItemAt(std::size_t position) const
        {
            const std::size_t index = m_entries.size() - 1 - position;
            return {KeyAt(index), m_entries[index]};
        }
        // The index into the arrays of an ascending position before end().
        std::size_t IndexOf(const_iterator at) const { return m_entries.size() - 1 - at.m_position; }
        // Stores the keys as doubles.
        void Widen();
        // Puts the key before the array index (the map is wide when a float
        // does not hold it).
        void InsertKey(std::size_t index, double key);
        void EraseKey(std::size_t index);

        std::vector<KeyWord> m_keys;          // descending: one float or two words of a double per key
        std::vector<ParamLevelC*> m_entries;  // each key's entry, in the keys' order
    };

    OrderedEntryMapC() = default;

    // Puts the entry under the key (replacing what was there).
    void Set(double key, ParamLevelC* entry);
    // Removes the key; false when it was not there.
    bool Erase(double key);
    // The entry under exactly the key, or null.
    ParamLevelC* Find(double key) const;
    void Clear();
    // Lets go of the room the arrays grew beyond their keys (after a rebuild).
    void Trim();

    const EntryMap& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

private:
    EntryMap m_entries;
};
