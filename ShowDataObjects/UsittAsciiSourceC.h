#pragma once
// Where the USITT ASCII reader takes its bytes from and where it reports
// what it met: an error code with the number of the line it concerns, and
// plain notes (objects dropped at a change of dialect and the like). The
// caller provides it; the reader never owns it. No lock: one thread.

class UsittAsciiSourceC {
public:
    virtual ~UsittAsciiSourceC() = default;

    // One error of the text: its code and the line it belongs to (0 before
    // the first line).
    virtual void ReportError(int code, int line) = 0;
    // On entry length is the room in buffer; on return the number of bytes
    // placed there (0 at the end of the input). False when the source cannot
    // be read at all.
    virtual bool Read(char* buffer, int* length) = 0;
    // A note about the run for the log; nothing by default.
    virtual void ReportNote(const char* text) { (void)text; }
};
