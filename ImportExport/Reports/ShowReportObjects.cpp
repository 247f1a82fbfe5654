// What the submaster and group listings write under their headings; the
// preset and palette listings write their level lists.

#include "ImportExport/Reports/ReportBackendC.h"
#include "ImportExport/Reports/ReportRangeListC.h"
#include "ImportExport/Reports/ShowReportC.h"

#include "ShowDataObjects/Core/ChannelLevelListC.h"
#include "ShowDataObjects/Objects/SubMasterC.h"
#include "ShowDataObjects/ShowData.h"

#include <cmath>
#include <vector>

namespace {

constexpr int OBJECT_TEXT_INHIBITIVE = 37;
// The space after each range of a group, in unit widths.
constexpr double RANGE_GAP_UNITS = 0.5;

} // namespace

void ShowReportC::WriteSubmasterContents(SubMasterC& submaster)
{
    if (submaster.IsInhibitive()) {
        m_output->NewLine();
        WriteReportText(OBJECT_TEXT_INHIBITIVE);
    }
    ChannelLevelListC& levels = submaster.GetLevels();
    m_show->UpdateChannelTimestamps(&levels);
    const std::vector<int> channels = CollectChannels(levels, 0, true);
    if (channels.front() != 0)
        WriteIntensityLevels(levels, LEVELS_SUBMASTER, channels.data(), ALL_PARTS);
}

void ShowReportC::WriteGroupChannels(const ChannelLevelListC& channels)
{
    ReportRangeListC ranges;
    BuildRangeWidths(ranges, channels, m_unitWidth * RANGE_GAP_UNITS);
    m_output->NewLine();
    // The printed run steps by whole units.
    FlowRanges(ranges, m_unitWidth, m_run == RUN_PDF ? STEPS_EXACT : STEPS_WHOLE);
}

void ShowReportC::FlowRanges(const ReportRangeListC& ranges, double indent, RangeSteps steps)
{
    double x = indent;
    for (const ReportRangeListC::EntryC& range : ranges.Entries()) {
        if (x + range.width >= m_usableWidth) {
            m_output->NewLine();
            x = indent;
        }
        m_output->SetX(x);
        m_output->WriteText(range.text);
        x += steps == STEPS_WHOLE ? std::floor(range.width) : range.width;
    }
}
