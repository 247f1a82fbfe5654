#include "ImportExport/Reports/ReportLevels.h"

#include "ImportExport/Reports/RangeSlotC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/ShowData.h"

namespace {
// A level without a mark reads -1.
constexpr double NO_MARK = -1.0;
// Percent to 8-bit output when the parameter has no range slot.
constexpr double PERCENT_TO_OUTPUT = 2.55;
} // namespace

QString LevelMarkText(const ParamLevelC& level)
{
    if (level.GetMark() != NO_MARK)
        return ReportText(REPORT_TEXT_MARK);
    switch (level.GetState()) {
    case LEVEL_FLAG_ASSERT:
        return ReportText(REPORT_TEXT_ASSERT);
    case LEVEL_FLAG_BLOCK:
        return ReportText(REPORT_TEXT_BLOCK);
    default:
        return {};
    }
}

double ScaleLevelToOutput(ShowData& show, const ChannelLevelC& record, int parameter, double level)
{
    const FixtureSlotC* slot = FindRangeSlot(&show, &record, record.GetChannel(), parameter, nullptr);
    if (slot == nullptr)
        return level * PERCENT_TO_OUTPUT;
    const RangeSlotC range{slot->m_outputFrom, slot->m_outputTo, slot->m_userMinimum, slot->m_userMaximum};
    return range.Map(level);
}
