#pragma once
// A table of keywords of one dialect: ids with their texts, each text kept
// to the table's significant length (10 for every table of the import), in
// the order they were added. Lookup compares exactly, so callers pass text
// already upper-cased and cut. No lock: filled once, then only read.

#include <array>
#include <cstdint>
#include <vector>

class UsittKeywordTableC {
public:
    static constexpr int TEXT_CAPACITY = 20;
    static constexpr int GROWTH = 50;

    explicit UsittKeywordTableC(int significantLength);

    // Stores id with the first significant-length characters of text.
    void Add(int id, const char* text);
    // The id of the first entry whose text equals text, else 0.
    int Find(const char* text) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int GetSignificantLength() const { return m_significantLength; }

private:
    struct EntryC {
        std::uint32_t id = 0;
        std::array<char, TEXT_CAPACITY + 1> text{};
    };
    int m_significantLength;
    std::vector<EntryC> m_entries;
};
