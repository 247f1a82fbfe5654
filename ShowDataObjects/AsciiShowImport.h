#pragma once
// The entry of the USITT ASCII show import: opens the file and hands it, as
// a source, to the USITT ASCII reader, which reads it whole and only then
// builds the show. Runs on the GUI thread with the context lock held.

class IShowDataC;

// True when the reader replaced the show. False, with the show untouched,
// when the file cannot be opened, no reader is available, or the reader
// refused the file. The errors the reader reported (code and line; the
// first 200 and a count of the rest) and its notes go to the show's message
// log.
bool ImportAsciiShowFile(const char* path, IShowDataC* showData);
