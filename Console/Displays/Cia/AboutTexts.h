#pragma once
// What the About pages share when they build their texts from the show:
// object numbers as the command line writes them, the pages' own time text,
// parameter names from the show's table and the walk over every cue of the
// show in list and cue order. The callers hold the context lock while they
// hand in show data. GUI thread.

#include <functional>

#include <QString>

class IShowDataC;
class TargetC;

namespace AboutTexts {
// A show-object number held in ten-thousandths, with up to three decimals
// (50000 "5", 45000 "4.5").
QString ObjectNumber(double number);
// A plain number (a list, a channel) in its shortest form.
QString PlainNumber(double number);
// A time in milliseconds as the Cue page writes it: -3 "Man", a minute or
// more "m:ss", else seconds with the hundredths or tenths that are not 0
// (2000 "2", 1500 "1.5", 1050 "1.05", 65000 "1:05").
QString CueTime(int ms);
// The name of the parameter type in the show's table; empty when the show
// or the table lacks it.
QString ParameterName(IShowDataC* show, int parameterType);
// Calls visit for every cue of every cue list, lists and cues ascending,
// with the cue list's number.
void ForEachCue(IShowDataC& show, const std::function<void(double list, TargetC& cue)>& visit);
} // namespace AboutTexts
