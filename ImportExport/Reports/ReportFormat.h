#pragma once
// The report's texts and number forms. Object numbers arrive as fixed-point
// integers, the number times 10000 (cue 12.5 is 125000). No state; any
// thread (the texts need the text catalogue).

#include <QString>

#include <string>

// Text catalogue category of the printed report's texts.
constexpr int REPORT_TEXT_CATEGORY = 24;
// Report text ids run 1..166; from 15 on the catalogue index is one higher
// (index 15 is read only by its raw index).
constexpr int REPORT_TEXT_FIRST = 1;
constexpr int REPORT_TEXT_LAST = 166;
constexpr int REPORT_TEXT_SHIFT_FROM = 15;
// The fixed-point scale of object numbers.
constexpr int REPORT_NUMBER_SCALE = 10000;

// The report text of the id; "???" for an id outside 1..166.
QString ReportText(int id);
// The category-24 text at a raw catalogue index.
QString PrintCatalogueText(int index);

// The number: "%d" of value / 10000 (with "list/" before it when list > 0),
// then up to four decimals without trailing zeros; padded puts a blank on
// each side. 125000 gives "12.5", 10001 in list 2 "2/1.0001".
std::string FormatReportNumber(int value, int list, bool padded);
// The number with at most two decimals, the hundredths only when not 0:
// 12.5, 12.05, and 12 for 12.004.
std::string FormatNumber2(int value);
// "first", "first>last", or "xxxx>yyyy" when either passes 9999.
std::string FormatChannelRange(int first, int last);
// Milliseconds as "h:mm:ss", "m:ss" or "s", then "." and the tenths when
// they are not 0 (hundredths dropped; hours not limited). *length: the
// length without the tenths (may be null).
std::string FormatReportTime(int milliseconds, int* length = nullptr);
