/*
 * Turns the channels of a level list into range texts. Build collects and sorts the numbers,
 * BuildFromChannels joins consecutive ones, and Append stores each finished range with width 0,
 * left for the caller to measure.
 */
#include "ImportExport/Reports/ReportRangeListC.h"

#include "ImportExport/Reports/ReportFormat.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"

#include <algorithm>

void ReportRangeListC::Build(const ChannelLevelListC& list)
{
    std::vector<int> channels;
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next())
        channels.push_back(record->GetChannel());
    std::sort(channels.begin(), channels.end());
    BuildFromChannels(channels);
}

void ReportRangeListC::BuildFromChannels(const std::vector<int>& channels)
{
    // A start of 0 means no range is open. With 1, 2, 3, 5 the 5 is not 3 + 1, so 1 to 3 is closed
    // and 5 opens the next range.
    m_entries.clear();
    int start = 0;
    int previous = 0;
    for (const int channel : channels) {
        if (start == 0) {
            start = channel;
        } else if (channel != previous + 1) {
            Append(start, previous);
            start = channel;
        }
        previous = channel;
    }
    if (start != 0)
        Append(start, previous);
}

void ReportRangeListC::Append(int first, int last) { m_entries.push_back({0, FormatChannelRange(first, last)}); }
