#pragma once
// The entry of the USITT ASCII show import: opens the file and hands it, as
// a read stream, to the USITT ASCII reader, which builds the show. Runs on
// the GUI thread with the context lock held.

class IShowDataC;

// True when the file was opened and handed to a reader; false, with the show
// untouched, when the file cannot be opened or no reader is available.
bool ImportAsciiShowFile(const char* path, IShowDataC* showData);
