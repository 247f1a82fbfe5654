#pragma once
// How the report shows a parameter level: its mark letter and its value in
// output units. No state; GUI thread with the show readable.

#include <QString>

class ChannelLevelC;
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
