#pragma once
// Where the USITT ASCII writer puts its finished lines: one line at a time,
// without its end; the output adds the line end. No lock: one export.

#include <cstddef>

class UsittAsciiOutputC {
public:
    virtual ~UsittAsciiOutputC() = default;
    // Writes the length characters of text as one line; false when the line
    // could not be written.
    virtual bool WriteLine(const char* text, std::size_t length) = 0;
};
