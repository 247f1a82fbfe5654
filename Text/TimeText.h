#pragma once
// The displays' compact duration text, shared by the workspace and the
// central information area's pages.

// Appends a duration to the terminated text in buffer (size bytes in all,
// cut to fit; without append the buffer is emptied first): -3 gives " Man"
// (catalogue 9, 27), a minute or more "m:ss", else "s", "s.t" or "s.hh"
// (1000 "1", 1200 "1.2", 1230 "1.23"). Nothing without a buffer.
void FormatTimeText(char* buffer, int ms, int size, bool append);
