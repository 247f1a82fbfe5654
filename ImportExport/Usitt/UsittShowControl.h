#pragma once
// What the importers of the maker's consoles do alike when they build the
// show's show-control lists: time codes as event times and the imported
// time-code list. No lock: used during one import on its thread.

#include <cstdint>

class EventListC;
class IShowDataC;

namespace Usitt {

// A frame count at 30 a second as an event time, the hours counted within
// one day; a negative count is 0.
std::int32_t EventTimeFromFrames(int frames);

// Show-control list number list, found or made, as the imported time-code
// list: MIDI time code from the default source, labelled "Imported Time
// Code", from firstFrame to lastFrame (frames at 30 a second), both clocks
// off, at framesPerSecond when that is 24 or 25, else 30. Null when the
// show cannot make it.
EventListC* MakeImportedTimeCodeList(IShowDataC& show, double list, int firstFrame, int lastFrame,
                                     int framesPerSecond);

} // namespace Usitt
