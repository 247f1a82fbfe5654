#pragma once
// The channels of a level list compressed into ranges ("1>3", "5",
// "7>8"), each with the width a section printer measured for it. Lives in
// one section printer's call; no lock.

#include <string>
#include <vector>

class ChannelLevelListC;

class ReportRangeListC {
public:
    struct EntryC {
        double width = 0;
        std::string text;
    };

    // Replaces the entries by the ranges of the list's channels (channel 0
    // never opens a range).
    void Build(const ChannelLevelListC& list);
    // The same from channel numbers in ascending order.
    void BuildFromChannels(const std::vector<int>& channels);

    std::vector<EntryC>& Entries() { return m_entries; }
    const std::vector<EntryC>& Entries() const { return m_entries; }

private:
    void Append(int first, int last);

    std::vector<EntryC> m_entries;
};
