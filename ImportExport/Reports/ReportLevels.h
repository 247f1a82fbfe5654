#pragma once
// How the report shows a parameter level: its mark letter and its value in
// output units. No state; GUI thread with the show readable.

#include <QString>

class ChannelLevelC;
class IShowDataC;
class ParamLevelC;
class ShowData;

// The level's flag field values that the report marks.
constexpr int LEVEL_FLAG_ASSERT = 4;
constexpr int LEVEL_FLAG_BLOCK = 7;
// The report texts of the marks.
constexpr int REPORT_TEXT_MARK = 71;
constexpr int REPORT_TEXT_ASSERT = 72;
constexpr int REPORT_TEXT_BLOCK = 73;

// "m" for a marked level (whatever its flag field), else "a" for an assert
// and "b" for a block; empty otherwise.
QString LevelMarkText(const ParamLevelC& level);

// The level in output units: through the range slot of the parameter that
// holds the record's value of it, else as a percentage of 255.
double ScaleLevelToOutput(ShowData& show, const ChannelLevelC& record, int parameter, double level);

// The inverse: sets level (an entry of record) to the value whose output
// is output. The slot is found with the value in place, twice, so that a
// parameter of several ranges lands in the one that holds output.
void SetLevelFromOutput(IShowDataC& show, const ChannelLevelC& record, ParamLevelC& level, double output);

// A level in output units cut to a whole unit: the whole number the exact
// arithmetic gives, so that a level stored as 94 / 2.55 percent, which the
// floating arithmetic scales back to 93.999..., is 94. The export's level
// lines and the report's level lists all cut through here.
int CutToOutputUnits(double output);
// ScaleLevelToOutput cut to a whole unit.
int ScaleLevelToOutputUnits(ShowData& show, const ChannelLevelC& record, int parameter, double level);
// Whole 8-bit output units (0 to 255) as a percentage, half up: 255 is 100,
// 94 is 37.
int OutputUnitsToPercent(int output);
