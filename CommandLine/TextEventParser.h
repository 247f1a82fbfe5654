#pragma once
// The event texts of the control surface and the on-screen playback
// controls: a keyword and one or two integers ("SubMove 5 80", "Wheel 1 -7",
// "Go Cue 2 50000", "Blackout"), parsed into a target record that the context
// executes. Keywords are compared case-blind with the command keyword
// buffers the senders used, so the texts never depend on the language.
//
// Kinds: Go 1, PlaybackMove 2, vPlaybackMove 3, PlaybackClear 4,
// PlaybackAssert 5, PlaybackHalt 6, PlaybackStopBack 8, PlaybackStop 9,
// PlaybackResume 10, PlaybackRelease 11, Freeze 13, PlaybackManualOverride
// 14, PlaybackRate 15, PlaybackTimingDisable 16, StopEffect 17, SubAssert 19,
// SubMove 20, SubBumpUp / SubBumpDown 21 (value 0 / 1), SubUnload 23, Wheel
// 24, FineWheel 25, RateWheel 26, GrandmasterMove 27, Blackout 28,
// AddFilterParam 29, RemFilterParam 30, AddFilterCat 31, RemFilterCat 32,
// AttributeWheel 33, PlaybackOff 34. LoadCue sets the cue type 1 (load) and
// leaves the kind at 0. The direct keywords (ClearFilters, Reset_System,
// Clear_Show, Clear_Targets, Reset_Patch, Clear_Patch, Reset_Show_Settings,
// Reset_Desk_Settings) run at once and leave the record as it was.
//
// Forms of the arguments: wheel (target, step count), value (value), move
// (target, level clamped to 0..100), target (target), list (every number
// word a target; "Cue" list number takes the cue: a list of 0 or less is
// list 1, a number of exactly 0 means -4.0, any other number is taken as
// it stands: in units of 1/10000, as the show data holds cue numbers, so
// cue 5.25 is "52500"). Numbers read as C's
// atoi does (sign and leading digits; anything else 0), saturated to
// 32 bits.
//
// Runs under the context lock.

#include <cstdint>

class TextEventRecordC;

// Parses the text (changed in place: split into words) into the record,
// which the caller has reset. 0 when taken (also for no text); 1 after an
// unknown keyword or a missing argument: the event is logged as unknown and
// the record reset.
std::int32_t TextEventParser(TextEventRecordC& record, char* text);

// Logs "Unknown Event: " and the text (cut to 100 characters) to the
// record's context with code 422; nothing without a context.
void LogUnknownEvent(const TextEventRecordC& record, const char* text);
