#include "ImportExport/Reports/ReportLevels.h"

#include "ImportExport/Reports/RangeSlotC.h"
#include "ImportExport/Reports/ReportFormat.h"
#include "ShowDataObjects/Core/ChannelLevelC.h"
#include "ShowDataObjects/Core/ParamLevelC.h"
#include "ShowDataObjects/Fixtures/FixtureSlotC.h"
#include "ShowDataObjects/Patch/ParameterDataFunctions.h"
#include "ShowDataObjects/ShowData.h"

#include <cmath>

namespace {
// A level without a mark reads -1.
constexpr double NO_MARK = -1.0;
// Percent to 8-bit output when the parameter has no range slot.
constexpr double PERCENT_TO_OUTPUT = 2.55;
// The error of the scaling arithmetic, far below a unit of the finest
// output range (0 to 65535) and above any rounding the doubles make.
constexpr double OUTPUT_EPSILON = 1e-6;
constexpr int PERCENT_FULL = 100;
constexpr int OUTPUT_FULL = 255;
constexpr int OUTPUT_HALF = 127;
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

namespace {
RangeSlotC RangeOf(const FixtureSlotC& slot)
{
    return {slot.m_outputFrom, slot.m_outputTo, slot.m_userMinimum, slot.m_userMaximum};
}
} // namespace

double ScaleLevelToOutput(ShowData& show, const ChannelLevelC& record, int parameter, double level)
{
    const FixtureSlotC* slot = FindRangeSlot(&show, &record, record.GetChannel(), parameter, nullptr);
    if (slot == nullptr)
        return level * PERCENT_TO_OUTPUT;
    return RangeOf(*slot).Map(level);
}

void SetLevelFromOutput(IShowDataC& show, const ChannelLevelC& record, ParamLevelC& level, double output)
{
    level.SetLevel(output / PERCENT_TO_OUTPUT);
    constexpr int LOOKUPS = 2;
    for (int lookup = 0; lookup < LOOKUPS; ++lookup) {
        const FixtureSlotC* slot = FindRangeSlot(&show, &record, record.GetChannel(), level.GetParamNumber(), nullptr);
        if (slot == nullptr)
            return;
        level.SetLevel(RangeOf(*slot).Unmap(output));
    }
}

int CutToOutputUnits(double output)
{
    // Towards zero, as a cut, once the arithmetic's error is taken off.
    return static_cast<int>(output < 0.0 ? std::ceil(output - OUTPUT_EPSILON) : std::floor(output + OUTPUT_EPSILON));
}

int ScaleLevelToOutputUnits(ShowData& show, const ChannelLevelC& record, int parameter, double level)
{
    return CutToOutputUnits(ScaleLevelToOutput(show, record, parameter, level));
}

int OutputUnitsToPercent(int output) { return (output * PERCENT_FULL + OUTPUT_HALF) / OUTPUT_FULL; }
