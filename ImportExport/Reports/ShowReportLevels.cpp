// The channels and parameters of a level list that the report lists.

#include "ImportExport/Reports/ShowReportC.h"

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportRangeListC.h"

#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Core/SortableIntArrayC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"

#include <algorithm>
#include <cstddef>

namespace {
// Ends the channel and parameter lists.
constexpr int LIST_END = 0;

// The level's part cut to an integer (-1 for a level without one).
int PartOf(const ParamLevelC& level) { return static_cast<int>(level.GetPart()); }
} // namespace

// Rebuilds the ranges from the list and stores each width with the gap already added, so users of
// the widths must not add it again.
void ShowReportC::BuildRangeWidths(ReportRangeListC& ranges, const ChannelLevelListC& list, double gap)
{
    ranges.Build(list);
    for (ReportRangeListC::EntryC& entry : ranges.Entries())
        entry.width = m_output->TextWidth(entry.text) + gap;
}

// One entry that passes both tests is enough; a record without entries gives false.
bool ShowReportC::ChannelHasLevels(const ChannelLevelC& record, int part, bool includeIntensity)
{
    for (const ParamLevelC* level = record.FirstEntry(); level != nullptr; level = level->Next()) {
        const bool partMatches = part <= 0 || PartOf(*level) == part;
        const bool kindMatches = includeIntensity || level->GetParamNumber() != PARAMETER_TYPE_INTENSITY;
        if (partMatches && kindMatches)
            return true;
    }
    return false;
}

// Returns the channel numbers sorted and ended by 0, the form the list writers and
// CollectParameters walk. With no match the result is just the 0.
std::vector<int> ShowReportC::CollectChannels(const ChannelLevelListC& list, int part, bool includeIntensity)
{
    SortableIntArrayC channels;
    channels.Values().reserve(static_cast<std::size_t>(list.Count()) + 1);
    for (const ChannelLevelC* record = list.FirstRecord(); record != nullptr; record = record->Next()) {
        if (ChannelHasLevels(*record, part, includeIntensity))
            channels.Values().push_back(record->GetChannel());
    }
    // Sorting comes before the end mark is added, since the 0 would otherwise be sorted in among
    // the channels.
    channels.SortAll();
    channels.Values().push_back(LIST_END);
    // Values() refers into a local object, so without the move the vector would be copied.
    return std::move(channels.Values());
}

// Only sets flags, so calls for several channels add up; CollectParameters clears them beforehand.
void ShowReportC::MarkParametersOfChannel(const ChannelLevelListC& list, int channel, int part)
{
    const ChannelLevelC* record = list.FindChannel(channel);
    if (record == nullptr)
        return;
    for (const ParamLevelC* level = record->FirstEntry(); level != nullptr; level = level->Next()) {
        // A negative part takes any level, while 0 takes only those whose part cuts to 0.
        if (part >= 0 && PartOf(*level) != part)
            continue;
        const int parameter = level->GetParamNumber();
        if (parameter > 0 && parameter < GetParameterCount())
            m_parameters[static_cast<std::size_t>(parameter)].used = true;
    }
}

// Leaves its result in m_parameterScratch, in rising parameter order, until the next call replaces
// it. The maximum lets a caller pass a stretch of a longer channel list.
void ShowReportC::CollectParameters(const ChannelLevelListC& list, const int* channels, int maximum, int part,
                                    bool includeIntensity)
{
    for (ParamEntryC& entry : m_parameters)
        entry.used = false;
    for (int index = 0; channels != nullptr && index < maximum && channels[index] != LIST_END; ++index)
        MarkParametersOfChannel(list, channels[index], part);
    if (!includeIntensity && PARAMETER_TYPE_INTENSITY < GetParameterCount())
        m_parameters[PARAMETER_TYPE_INTENSITY].used = false;

    // One element more than the table, all set to the end mark, so the list stays terminated
    // however many are written. A table of 5 with 2 and 4 used gives 2, 4, 0, 0, 0, 0.
    m_parameterScratch.assign(m_parameters.size() + 1, LIST_END);
    // Entry 0 of the table is no parameter (and would end the list).
    std::size_t written = 0;
    for (std::size_t number = 1; number < m_parameters.size(); ++number) {
        if (m_parameters[number].used)
            m_parameterScratch[written++] = static_cast<int>(number);
    }
}
