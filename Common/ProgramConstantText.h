#pragma once
// Whether a text lies in the program's own read-only memory (a string
// literal of the executable, not of a library loaded later): such text can
// neither change nor go away while the program runs, so it may be kept by
// pointer where any other text has to be copied. The read-only ranges are
// looked up once, on the first call; any thread.

bool IsProgramConstantText(const char* text);
